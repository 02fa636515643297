// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "StandinHarness.h"
#include "common/TestEnv.h"
#include "platform/TNHttpClient.h"

using namespace kurk3standin;

namespace {

TEST(Standin, RecordedRequestsSurviveTheJsonLineForm) {
  RecordedRequest r;
  r.method = "POST";
  r.path = "/a b\"c\\";
  r.query = "x=1&y=%E8";
  r.headers = {{"Cookie", "a=1; b=2"}, {"X-Bytes", std::string("\x01\x7f\xff", 3)}};
  r.body = std::string("line1\r\nline2\0\xe8\"", 15);
  r.tls = true;
  const std::string line = EncodeRequestJson(r);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << static_cast<int>(c);
  RecordedRequest back;
  ASSERT_TRUE(DecodeRequestJson(line, back));
  EXPECT_EQ(back.method, r.method);
  EXPECT_EQ(back.path, r.path);
  EXPECT_EQ(back.query, r.query);
  EXPECT_EQ(back.headers, r.headers);
  EXPECT_EQ(back.body, r.body);
  EXPECT_TRUE(back.tls);
  for (const char* broken : {"", "{", "{\"method\":1}", "{\"unknown\":\"x\"}",
                             "{\"body\":\"\\u01FF\"}", "{\"headers\":[[\"a\"]]}"}) {
    EXPECT_FALSE(DecodeRequestJson(broken, back)) << broken;
  }
}

// EncodeScript yields a name=value&... form with %XX escapes. A multimap is used because a field
// such as a header can repeat.
TEST(Standin, ScriptsTravelAsFormFields) {
  ScriptedReply s;
  s.method = "POST";
  s.path = "/x y";
  s.status = 307;
  s.headers = {{"Location", "/z?a=1&b=2"}, {"Set-Cookie", "k=v; path=/"}};
  s.body = std::string("a&b=c\0d", 7);
  s.delayMs = 20;
  s.action = ReplyAction::Drop;
  s.times = 2;
  // Decode the encoded form the way the server does.
  std::multimap<std::string, std::string> fields;
  const std::string text = EncodeScript(s);
  size_t start = 0;
  // Only %XX is decoded, and '+' is not turned into a space, so the "/x y" round trip holds only
  // if the encoder percent-escapes spaces.
  auto decode = [](const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i] == '%') {
        out += static_cast<char>(std::stoi(v.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += v[i];
      }
    }
    return out;
  };
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    const size_t eq = pair.find('=');
    fields.emplace(pair.substr(0, eq), decode(pair.substr(eq + 1)));
    start = end + 1;
  }
  ScriptedReply back;
  ASSERT_TRUE(DecodeScript(fields, back));
  EXPECT_EQ(back.method, s.method);
  EXPECT_EQ(back.path, s.path);
  EXPECT_EQ(back.status, 307);
  EXPECT_EQ(back.headers, s.headers);
  EXPECT_EQ(back.body, s.body);
  EXPECT_EQ(back.delayMs, 20);
  EXPECT_EQ(back.action, ReplyAction::Drop);
  EXPECT_EQ(back.times, 2);

  struct Bad {
    const char* label;
    std::multimap<std::string, std::string> fields;
  };
  // DecodeScript must refuse a missing or relative path, a non-numeric or out-of-range status such
  // as 42, a header without a colon, and an unknown action or field name.
  const Bad bad[] = {
      {"no path", {{"status", "200"}}},
      {"relative path", {{"path", "x"}}},
      {"status not a number", {{"path", "/x"}, {"status", "2oo"}}},
      {"status out of range", {{"path", "/x"}, {"status", "42"}}},
      {"header without a colon", {{"path", "/x"}, {"header", "Location /y"}}},
      {"unknown action", {{"path", "/x"}, {"action", "explode"}}},
      {"unknown field", {{"path", "/x"}, {"colour", "red"}}},
  };
  for (const Bad& b : bad) EXPECT_FALSE(DecodeScript(b.fields, back)) << b.label;
}

// ChildStandin is started with a CA path and a record file and must use both. Scripting /big with
// a final argument of 1 makes its reply serve a single request.
TEST(Standin, ChildProcessIsScriptedAndRecordsWhatItGets) {
  const std::string folder = kurk3test::MakeTempDir("child");
  ChildStandin child;
  Options options;
  options.caFile = folder + "ca.pem";
  options.recordFile = folder + "requests.jsonl";
  ASSERT_TRUE(child.Start(options));
  EXPECT_GT(child.HttpPort(), 0);
  EXPECT_GT(child.HttpsPort(), 0);
  EXPECT_EQ(child.CaFile(), options.caFile);

  const std::string big(20000, 'q');  // beyond the 8 KiB of a form-typed body
  ASSERT_TRUE(child.Reply("/big", 201, big, {{"X-Mark", "1"}}, 1));
  TNHttpClient client;
  ASSERT_TRUE(client.HTTPMethod("GET", child.HttpBase() + "/big?n=1"));
  EXPECT_EQ(client.ResultCode, 201);
  EXPECT_EQ(client.Document, big);
  // Used once: the next request falls through to "not found".
  ASSERT_TRUE(client.HTTPMethod("GET", child.HttpBase() + "/big"));
  EXPECT_EQ(client.ResultCode, 404);
  // A route module answers over HTTPS with the written CA.
  client.CaFile = options.caFile;
  ASSERT_TRUE(client.HTTPMethod("GET", child.HttpsBase() + "/products/sms-pigeon/app01/test.php"));
  EXPECT_EQ(client.Document, "[ServerCheck:1:]");

  auto got = child.Requests();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].path, "/big");
  EXPECT_EQ(got[0].query, "n=1");
  EXPECT_FALSE(got[0].tls);
  // got[2] is the route request made over HTTPS.
  EXPECT_TRUE(got[2].tls);
  const std::string file = kurk3test::ReadFileBytes(options.recordFile);
  // One line per recorded request gives three newlines.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 3);

  // Reset clears the recorded requests. After Stop nothing listens, so the call fails.
  ASSERT_TRUE(child.Reset());
  EXPECT_TRUE(child.Requests().empty());
  child.Stop();
  EXPECT_FALSE(client.HTTPMethod("GET", child.HttpBase() + "/big"));
}

// The CA file written by Start is removed when s goes out of scope, and ReadFileBytes then returns
// empty.
TEST(Standin, InProcessServerRemovesTheCaFileItMadeUp) {
  std::string ca;
  {
    InProcessStandin s;
    ASSERT_TRUE(s.Start());
    ca = s.CaFile();
    EXPECT_FALSE(kurk3test::ReadFileBytes(ca).empty());
    EXPECT_NE(kurk3test::ReadFileBytes(ca).find("BEGIN CERTIFICATE"), std::string::npos);
  }
  EXPECT_TRUE(kurk3test::ReadFileBytes(ca).empty());
}

// WriteDeploymentFile writes "key = value" lines that point the server keys at this server's HTTP
// and HTTPS bases and its CA file. Two external host names must not appear anywhere in the file.
TEST(Standin, DeploymentFilePointsEveryAddressAtTheStandin) {
  InProcessStandin s;
  ASSERT_TRUE(s.Start());
  const std::string path = kurk3test::MakeTempDir("dep") + "deployment.conf";
  ASSERT_TRUE(WriteDeploymentFile(s, path));
  const std::string text = kurk3test::ReadFileBytes(path);
  EXPECT_NE(text.find("home_server = " + s.HttpBase() + "\n"), std::string::npos);
  EXPECT_NE(text.find("vodafone_portal = " + s.HttpsBase() + "\n"), std::string::npos);
  EXPECT_NE(text.find("ca_file = " + s.CaFile() + "\n"), std::string::npos);
  EXPECT_EQ(text.find("quenlor"), std::string::npos);
  EXPECT_EQ(text.find("smsmanager.cz"), std::string::npos);
}

}  // namespace
