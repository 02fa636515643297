// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandinTypes.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace kurk3standin {

namespace {

// Compares byte by byte after tolower, so header names match whatever their letter case; strings
// of different length never match.
bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

void FormField(std::string& out, const char* name, const std::string& value) {
  static const char* hex = "0123456789ABCDEF";
  if (!out.empty()) out += '&';
  out += name;
  out += '=';
  // Percent-encodes every byte except ASCII letters, digits and "-_.~": a space becomes "%20" and
  // a 0xC3 byte "%C3", with the high nibble indexing hex first and then the low one.
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
}

// Reply is the default branch, so any value other than Drop and Hang encodes as "reply".
const char* ActionName(ReplyAction a) {
  switch (a) {
    case ReplyAction::Drop:
      return "drop";
    case ReplyAction::Hang:
      return "hang";
    default:
      return "reply";
  }
}

bool ToInt(const std::string& text, int& out) {
  // At most nine digits, so the largest accepted text, 999999999, fits in an int and atoi cannot
  // overflow; signs, spaces and empty text are refused.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  out = std::atoi(text.c_str());
  return true;
}

void JsonString(std::string& out, const std::string& value) {
  out += '"';
  for (unsigned char c : value) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

// A reader for exactly what EncodeRequestJson writes.
struct JsonReader {
  // Refers to the parsed line, which must outlive the reader; p is the read position and only
  // moves forward.
  const std::string& s;
  size_t p = 0;
  void Space() {
    while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
  }
  // Skips whitespace first, so tokens may be separated by spaces; on a mismatch p stays past the
  // skipped spaces and nothing else is consumed.
  bool Eat(char c) {
    Space();
    if (p < s.size() && s[p] == c) {
      ++p;
      return true;
    }
    return false;
  }
  bool String(std::string& out) {
    out.clear();
    if (!Eat('"')) return false;
    while (p < s.size()) {
      char c = s[p++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (p >= s.size()) return false;
      char e = s[p++];
      if (e == 'u') {
        if (p + 4 > s.size()) return false;
        unsigned v = static_cast<unsigned>(std::strtoul(s.substr(p, 4).c_str(), nullptr, 16));
        if (v > 0xFF) return false;
        out += static_cast<char>(v);
        p += 4;
      } else if (e == 'n') {
        out += '\n';
      } else {
        out += e;
      }
    }
    // Reaching the end of the line without a closing quote fails.
    return false;
  }
  bool Bool(bool& out) {
    Space();
    if (s.compare(p, 4, "true") == 0) {
      out = true;
      p += 4;
      return true;
    }
    if (s.compare(p, 5, "false") == 0) {
      out = false;
      p += 5;
      return true;
    }
    return false;
  }
};

}  // namespace

// A linear scan in sent order, so with a repeated name only the first value is returned.
std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& h : headers)
    if (SameNoCase(h.first, name)) return h.second;
  return {};
}

bool RecordedRequest::HasHeader(const std::string& name) const {
  for (const auto& h : headers)
    if (SameNoCase(h.first, name)) return true;
  return false;
}

// Every field is written, defaults included, with one "header" field per pair, so DecodeScript can
// rebuild the same reply.
std::string EncodeScript(const ScriptedReply& reply) {
  std::string out;
  FormField(out, "method", reply.method);
  FormField(out, "path", reply.path);
  FormField(out, "status", std::to_string(reply.status));
  for (const auto& h : reply.headers) FormField(out, "header", h.first + ": " + h.second);
  FormField(out, "body", reply.body);
  FormField(out, "content_type", reply.contentType);
  FormField(out, "delay_ms", std::to_string(reply.delayMs));
  FormField(out, "action", ActionName(reply.action));
  FormField(out, "times", std::to_string(reply.times));
  return out;
}

bool DecodeScript(const std::multimap<std::string, std::string>& fields, ScriptedReply& out) {
  // Reset first so that fields absent from the form keep the ScriptedReply defaults.
  out = ScriptedReply();
  bool havePath = false;
  // A multimap iterates keys in sorted order and equal keys in insertion order, so repeated
  // headers keep the order they were sent in; any unknown field name fails the whole script.
  for (const auto& [name, value] : fields) {
    if (name == "method") {
      out.method = value;
    } else if (name == "path") {
      out.path = value;
      // Only the path decides the result: a script is refused unless its path starts with "/".
      havePath = !value.empty() && value[0] == '/';
    } else if (name == "status") {
      if (!ToInt(value, out.status) || out.status < 100 || out.status > 999) return false;
    } else if (name == "header") {
      size_t colon = value.find(':');
      // "Set-Cookie: a=1" splits into "Set-Cookie" and "a=1"; spaces after the colon are dropped
      // and a line without a name fails.
      if (colon == std::string::npos || colon == 0) return false;
      size_t start = colon + 1;
      while (start < value.size() && value[start] == ' ') ++start;
      out.headers.emplace_back(value.substr(0, colon), value.substr(start));
    } else if (name == "body") {
      out.body = value;
    } else if (name == "content_type") {
      out.contentType = value;
    } else if (name == "delay_ms") {
      if (!ToInt(value, out.delayMs)) return false;
    } else if (name == "times") {
      if (!ToInt(value, out.times)) return false;
    } else if (name == "action") {
      if (value == "reply")
        out.action = ReplyAction::Reply;
      else if (value == "drop")
        out.action = ReplyAction::Drop;
      else if (value == "hang")
        out.action = ReplyAction::Hang;
      else
        return false;
    } else {
      return false;
    }
  }
  return havePath;
}

std::string EncodeRequestJson(const RecordedRequest& r) {
  std::string out = "{\"method\":";
  JsonString(out, r.method);
  out += ",\"path\":";
  JsonString(out, r.path);
  out += ",\"query\":";
  JsonString(out, r.query);
  out += ",\"tls\":";
  out += r.tls ? "true" : "false";
  out += ",\"headers\":[";
  for (size_t i = 0; i < r.headers.size(); ++i) {
    if (i > 0) out += ',';
    out += '[';
    JsonString(out, r.headers[i].first);
    out += ',';
    JsonString(out, r.headers[i].second);
    out += ']';
  }
  out += "],\"body\":";
  JsonString(out, r.body);
  out += '}';
  return out;
}

bool DecodeRequestJson(const std::string& line, RecordedRequest& out) {
  // Keys may come in any order, but each must be one of the six known ones, otherwise the line is
  // refused.
  out = RecordedRequest();
  JsonReader j{line};
  if (!j.Eat('{')) return false;
  std::string key;
  do {
    if (!j.String(key) || !j.Eat(':')) return false;
    if (key == "method") {
      if (!j.String(out.method)) return false;
    } else if (key == "path") {
      if (!j.String(out.path)) return false;
    } else if (key == "query") {
      if (!j.String(out.query)) return false;
    } else if (key == "body") {
      if (!j.String(out.body)) return false;
    } else if (key == "tls") {
      if (!j.Bool(out.tls)) return false;
    } else if (key == "headers") {
      if (!j.Eat('[')) return false;
      // An immediate "]" means an empty header list.
      if (!j.Eat(']')) {
        do {
          std::string n, v;
          if (!j.Eat('[') || !j.String(n) || !j.Eat(',') || !j.String(v) || !j.Eat(']'))
            return false;
          out.headers.emplace_back(std::move(n), std::move(v));
        } while (j.Eat(','));
        if (!j.Eat(']')) return false;
      }
    } else {
      return false;
    }
  } while (j.Eat(','));
  return j.Eat('}');
}

std::string ReplyItem(const std::string& name, const std::string& value) {
  std::string escaped;
  for (char ch : value) {
    // Example: name "Id" and value "a:b]" give "[Id:a\:b\]:]"; the name is not escaped.
    if (ch == '\\' || ch == ':' || ch == ']') escaped += '\\';
    escaped += ch;
  }
  return "[" + name + ":" + escaped + ":]";
}

}  // namespace kurk3standin
