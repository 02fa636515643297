// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the stand-in server records and how a test scripts its answers.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kurk3standin {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string query;   // raw, without "?"
  HeaderList headers;  // as the client sent them, in order
  std::string body;
  bool tls = false;

  // First header of that name (letter case ignored); empty when absent.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

enum class ReplyAction {
  Reply,  // answer with status, headers and body (after the delay)
  Drop,   // send the status line and headers, then close before the promised body
  Hang,   // accept and never answer (until the delay, when one is given, or the server stops)
};

struct ScriptedReply {
  std::string method;  // empty: any method
  std::string path;    // exact path, without the query
  int status = 200;
  HeaderList headers;  // repeated names allowed (several Set-Cookie)
  std::string body;
  std::string contentType = "text/html";
  int delayMs = 0;
  ReplyAction action = ReplyAction::Reply;
  int times = 0;  // 0: until reset; otherwise used this many times, then forgotten
};

// A script travels to POST /__script as "name=value&..." form fields (method, path, status,
// header (repeatable, "Name: value"), body, content_type, delay_ms, action reply|drop|hang,
// times), in the query or in a body of any content type (send bodies over 8 KiB as text/plain).
std::string EncodeScript(const ScriptedReply& reply);
bool DecodeScript(const std::multimap<std::string, std::string>& fields, ScriptedReply& out);
// One request as one JSON line; bytes outside printable ASCII are written as \u00XX.
std::string EncodeRequestJson(const RecordedRequest& request);
bool DecodeRequestJson(const std::string& line, RecordedRequest& out);

// One item of the home server's tagged reply, "[Name:value:]", with "\\", ":" and "]" of the
// value escaped by a backslash.
std::string ReplyItem(const std::string& name, const std::string& value);

}  // namespace kurk3standin
