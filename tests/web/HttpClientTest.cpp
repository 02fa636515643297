// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "StandinHarness.h"
#include "common/TestEnv.h"
#include "platform/TNHttpClient.h"

using kurk3standin::HeaderList;
using kurk3standin::InProcessStandin;
using kurk3standin::RawServer;
using kurk3standin::ReplyAction;
using kurk3standin::ScriptedReply;

namespace {

// Shares one InProcessStandin across the whole suite. SetUpTestSuite creates and starts it once,
// SetUp resets it before every test so earlier scripts and recorded requests do not carry over,
// and TearDownTestSuite deletes it.
class HttpClient : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    standin_ = new InProcessStandin();
    ASSERT_TRUE(standin_->Start());
  }
  static void TearDownTestSuite() {
    delete standin_;
    standin_ = nullptr;
  }
  void SetUp() override { standin_->Reset(); }
  // Owned by the suite: created in SetUpTestSuite, then deleted and set to null in
  // TearDownTestSuite.
  static InProcessStandin* standin_;
};
InProcessStandin* HttpClient::standin_ = nullptr;

// A Cookie header with its pairs in name order (the engine orders cookies of one path freely).
std::string SortedCookies(const std::string& header) {
  std::vector<std::string> pairs;
  size_t start = 0;
  // Using <= means an empty header still yields one empty pair. Worked example, "b=2; a=1": the
  // first find gives end 3 and pair "b=2", with start moving to 5; the next find returns npos, so
  // end is 8, the pair is "a=1" and start becomes 10, which ends the loop; sorting then gives
  // "a=1; b=2".
  while (start <= header.size()) {
    size_t end = header.find("; ", start);
    if (end == std::string::npos) end = header.size();
    pairs.push_back(header.substr(start, end - start));
    // Skips the two-character "; " separator.
    start = end + 2;
  }
  std::sort(pairs.begin(), pairs.end());
  std::string out;
  for (const std::string& p : pairs) out += (out.empty() ? "" : "; ") + p;
  return out;
}

// Status code, reason text and body must come back unchanged, including an empty body and the 404
// and 500 cases, for which HTTPMethod still returns true. Each case resets and rescripts /page,
// because SetUp runs once per test and not once per case.
TEST_F(HttpClient, BodyBytesAndStatusComeBackWhole) {
  // The length 15 is passed explicitly so the embedded NULs and high bytes stay in the string; a
  // plain char-pointer constructor would stop at the first NUL.
  const std::string binary("head\0mid\0\xff\x01tail", 15);
  struct Case {
    int status;
    std::string body;
    std::string statusText;
  };
  const Case cases[] = {
      {200, binary, "OK"},
      {200, "", "OK"},
      {404, "missing", "Not Found"},
      {500, "boom", "Internal Server Error"},
  };
  for (const Case& c : cases) {
    standin_->Reset();
    standin_->Reply("/page", c.status, c.body);
    TNHttpClient client;
    ASSERT_TRUE(client.HTTPMethod("GET", standin_->HttpBase() + "/page")) << c.status;
    EXPECT_EQ(client.ResultCode, c.status);
    EXPECT_EQ(client.ResultString, c.statusText);
    EXPECT_EQ(client.Document, c.body) << c.status;
  }
}

// A method given in lower case is sent in upper case, and the query arrives apart from the path.
// The body, which contains a NUL, arrives byte for byte. Headers and Cookies accept both CRLF and
// bare LF line ends: the X-Two line ends in a lone \n.
TEST_F(HttpClient, SendsMethodBodyMimeAgentHeadersAndCookies) {
  standin_->Reply("/form", 200, "done");
  TNHttpClient client;
  client.UserAgent = "Agent/1.0";
  client.Headers = "X-One: 1\r\nX-Two: two\n";
  client.Cookies = "sid=abc\r\nlang=cs\r\n";
  client.MimeType = "application/x-www-form-urlencoded";
  const std::string body("a=1&b=%E8\0z", 11);
  client.Document = body;
  ASSERT_TRUE(client.HTTPMethod("post", standin_->HttpBase() + "/form?q=1"));
  EXPECT_EQ(client.Document, "done");

  auto got = standin_->RequestsFor("/form");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].query, "q=1");
  EXPECT_EQ(got[0].body, body);
  EXPECT_EQ(got[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(got[0].Header("User-Agent"), "Agent/1.0");
  EXPECT_EQ(got[0].Header("X-One"), "1");
  EXPECT_EQ(got[0].Header("X-Two"), "two");
  EXPECT_EQ(SortedCookies(got[0].Header("Cookie")), "lang=cs; sid=abc");
  // KeepAlive is left at its default here; the header-order test sets it to false and expects
  // "close" instead.
  EXPECT_EQ(got[0].Header("Connection"), "keep-alive");
}

// A Set-Cookie in the reply edits client.Cookies. A new name is added, a known name is replaced
// (attributes such as HttpOnly are not kept in the pair), a past expiry removes the cookie,
// several headers all apply, and no header leaves the list as it was.
TEST_F(HttpClient, ResponseCookiesUpdateTheList) {
  using Pairs = std::vector<std::string>;
  struct Case {
    const char* label;
    std::string before;
    HeaderList setCookies;
    Pairs after;
  };
  const Case cases[] = {
      {"new cookie appended", "a=1\r\n", {{"Set-Cookie", "b=2; path=/"}}, {"a=1", "b=2"}},
      {"same name replaced", "a=1\r\nb=2\r\n", {{"Set-Cookie", "a=9; HttpOnly"}}, {"a=9", "b=2"}},
      {"expired drops it",
       "a=1\r\nb=2\r\n",
       {{"Set-Cookie", "a=; expires=Thu, 01 Jan 1970 00:00:00 GMT"}},
       {"b=2"}},
      {"several at once", "", {{"Set-Cookie", "x=1"}, {"Set-Cookie", "y=2"}}, {"x=1", "y=2"}},
      {"no cookies set keeps the list", "k=v\r\n", {}, {"k=v"}},
  };
  for (const Case& c : cases) {
    standin_->Reset();
    standin_->Reply("/c", 200, "x", c.setCookies);
    TNHttpClient client;
    client.Cookies = c.before;
    ASSERT_TRUE(client.HTTPMethod("GET", standin_->HttpBase() + "/c")) << c.label;
    // The stored list carries more fields per line than name=value, so CookiePairs reduces it to
    // the pairs. They are sorted because their order is not part of the check.
    Pairs got = TNHttpClient::CookiePairs(client.Cookies);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.after) << c.label << ": " << client.Cookies;
  }
}

// Each cookie goes only to the host that set it (127.0.0.1 and localhost are two hosts). One
// marked Secure is kept as such (the engine counts loopback addresses as secure, so plain http
// to 127.0.0.1 cannot show that it is held back elsewhere).
TEST_F(HttpClient, CookiesGoOnlyWhereTheyBelong) {
  standin_->Reply("/set", 200, "x", {{"Set-Cookie", "sid=1; path=/"}});
  standin_->Reply("/secure-set", 200, "x", {{"Set-Cookie", "tls=1; Secure; path=/"}});
  standin_->Reply("/get", 200, "x");
  const std::string ip = standin_->HttpBase();
  const std::string name = "http://localhost:" + std::to_string(standin_->HttpPort());
  const std::string secureIp = standin_->HttpsBase();
  std::string jar = "mine=2\r\n";  // a bare line belongs to the host it is first sent to
  // The two requests are chained through jar, so the plain-http cookie and the HTTPS Secure cookie
  // build up in one list. Each TNHttpClient starts fresh, so the list is copied back after every
  // call.
  for (const std::string& url : {ip + "/set", secureIp + "/secure-set"}) {
    TNHttpClient client;
    client.CaFile = standin_->CaFile();
    client.Cookies = jar;
    ASSERT_TRUE(client.HTTPMethod("GET", url)) << client.ResultString;
    jar = client.Cookies;
  }
  EXPECT_NE(jar.find("127.0.0.1\tFALSE\t/\tTRUE\t0\ttls\t1"), std::string::npos) << jar;
  struct Case {
    std::string url;
    std::string cookie;  // empty: no Cookie header
  };
  const Case cases[] = {
      {secureIp + "/get", "mine=2; sid=1; tls=1"},
      {name + "/get", ""},
  };
  for (const Case& c : cases) {
    standin_->Reset();
    standin_->Reply("/get", 200, "x");
    TNHttpClient client;
    client.CaFile = standin_->CaFile();
    client.Cookies = jar;
    ASSERT_TRUE(client.HTTPMethod("GET", c.url)) << c.url << ": " << client.ResultString;
    auto got = standin_->RequestsFor("/get");
    ASSERT_EQ(got.size(), 1u);
    // HasHeader is compared with whether a cookie is expected, so an empty Cookie header sent to
    // localhost would also fail.
    EXPECT_EQ(got[0].HasHeader("Cookie"), !c.cookie.empty()) << c.url;
    if (!c.cookie.empty()) {
      EXPECT_EQ(SortedCookies(got[0].Header("Cookie")), c.cookie) << c.url;
    }
  }
}

// One byte over kDefaultMaxBody fails, clears Document and sets Cause naming the limit. A MaxBody
// equal to the body size (4096) succeeds while 4095 fails, so the bound is inclusive.
TEST_F(HttpClient, RepliesBeyondTheBoundFail) {
  standin_->Reply("/big", 200, std::string(TNHttpClient::kDefaultMaxBody + 1, 'x'));
  standin_->Reply("/fits", 200, std::string(4096, 'y'));
  TNHttpClient big;
  EXPECT_FALSE(big.HTTPMethod("GET", standin_->HttpBase() + "/big"));
  EXPECT_TRUE(big.Document.empty());
  EXPECT_EQ(big.Cause, "odpověď serveru je větší než " +
                           std::to_string(TNHttpClient::kDefaultMaxBody) + " bajtů");
  TNHttpClient exact;
  exact.MaxBody = 4096;
  EXPECT_TRUE(exact.HTTPMethod("GET", standin_->HttpBase() + "/fits"));
  EXPECT_EQ(exact.Document.size(), 4096u);
  EXPECT_TRUE(exact.Cause.empty());
  exact.MaxBody = 4095;
  EXPECT_FALSE(exact.HTTPMethod("GET", standin_->HttpBase() + "/fits"));
}

// A name other than the certificate's that still reaches the stand-in: this machine's own name
// when it resolves to 127.0.0.1.
std::string OtherNameOfLoopback() {
  // The buffer is zero-filled and gethostname is given one byte less, so a truncated name still
  // ends in a NUL.
  char host[256] = {0};
  // localhost is excluded because the certificate already holds that name. Any failure returns
  // empty, and the caller then skips the mismatch case.
  if (::gethostname(host, sizeof host - 1) != 0 || std::string(host) == "localhost") return {};
  addrinfo hints{};
  // Asking for AF_INET only means every ai_addr can be read as a sockaddr_in.
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host, nullptr, &hints, &found) != 0) return {};
  bool loopback = false;
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    auto* in = reinterpret_cast<sockaddr_in*>(a->ai_addr);
    if (ntohl(in->sin_addr.s_addr) == 0x7f000001u) loopback = true;
  }
  ::freeaddrinfo(found);
  return loopback ? host : std::string();
}

// Each failure sets Cause, whose fixed opening names the kind of failure: time-out, untrusted
// certificate, unreadable CA file (with its path), refused connection (with the host) or name
// mismatch (with the name used).
TEST_F(HttpClient, FailuresNameTheirCause) {
  ScriptedReply hang;
  hang.path = "/hang";
  hang.action = ReplyAction::Hang;
  // The 3000 ms hang outlasts the 500 ms TotalTimeoutMs that the loop sets for this URL.
  hang.delayMs = 3000;
  standin_->Script(hang);
  standin_->Reply("/secure", 200, "secret");
  kurk3test::RefusingPort gone;
  // Port 0 means no refusing port could be obtained.
  ASSERT_NE(gone.Port(), 0);
  const std::string refused = gone.Base() + "/";
  struct Case {
    const char* label;
    std::string url;
    std::string caFile;
    std::string cause;  // the start of it
  };
  std::vector<Case> cases = {
      {"time-out", standin_->HttpBase() + "/hang", "", "server neodpověděl včas"},
      {"certificate not trusted", standin_->HttpsBase() + "/secure", "",
       "certifikát serveru není důvěryhodný"},
      {"CA file unreadable", standin_->HttpsBase() + "/secure", "/nonexistent/ca.pem",
       "soubor certifikačních autorit \"/nonexistent/ca.pem\" nelze přečíst"},
      {"connection refused", refused, "", "server 127.0.0.1 spojení nepřijal"},
  };
  const std::string other = OtherNameOfLoopback();
  if (!other.empty()) {
    cases.push_back({"host name mismatch",
                     "https://" + other + ":" + std::to_string(standin_->HttpsPort()) + "/secure",
                     standin_->CaFile(), "certifikát serveru nepatří jménu " + other});
  } else {
    std::printf("no second name of 127.0.0.1 here: the host name mismatch is not tried\n");
  }
  for (const Case& c : cases) {
    TNHttpClient client;
    if (c.url.find("/hang") != std::string::npos) client.TotalTimeoutMs = 500;
    client.CaFile = c.caFile;
    EXPECT_FALSE(client.HTTPMethod("GET", c.url)) << c.label;
    // rfind with position 0 is a prefix test, so only the start of Cause is compared.
    EXPECT_EQ(client.Cause.rfind(c.cause, 0), 0u) << c.label << ": " << client.Cause;
  }
  TNHttpClient fine;
  // /hang-not has no script, so it must not be caught by the /hang script; a call that returns
  // normally leaves Cause empty.
  ASSERT_TRUE(fine.HTTPMethod("GET", standin_->HttpBase() + "/hang-not"));
  EXPECT_TRUE(fine.Cause.empty());
}

// A 302 comes back as the result and is not followed. The reply headers are written into
// client.Headers, the Set-Cookie from the redirect is still applied, and /to is never requested.
TEST_F(HttpClient, RedirectsAreReportedNotFollowed) {
  standin_->Redirect("/from", 302, "/to", {{"Set-Cookie", "r=1"}});
  standin_->Reply("/to", 200, "target");
  TNHttpClient client;
  ASSERT_TRUE(client.HTTPMethod("GET", standin_->HttpBase() + "/from"));
  EXPECT_EQ(client.ResultCode, 302);
  EXPECT_NE(client.Headers.find("Location: /to\r\n"), std::string::npos) << client.Headers;
  EXPECT_EQ(TNHttpClient::CookiePairs(client.Cookies), std::vector<std::string>{"r=1"});
  EXPECT_TRUE(standin_->RequestsFor("/to").empty());
}

// RawServer keeps the raw request bytes, so header order and exact spelling can be checked. The
// empty Referer value goes out as "Referer:" with no trailing space, and KeepAlive false yields
// Connection: close.
TEST_F(HttpClient, HeaderLinesGoOutInOrderAndEmptyValuesAreSent) {
  RawServer raw;
  ASSERT_TRUE(raw.Start(RawServer::Mode::Answer,
                        "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok"));
  TNHttpClient client;
  client.KeepAlive = false;
  client.Headers = "Accept: text/html\r\nAccept-Language: cs\r\nReferer: \r\n";
  ASSERT_TRUE(client.HTTPMethod("GET", raw.Base() + "/x"));
  EXPECT_EQ(client.Document, "ok");
  auto got = raw.Received();
  ASSERT_EQ(got.size(), 1u);
  const std::string& req = got[0];
  // The request line comes first and carries only the path.
  EXPECT_EQ(req.rfind("GET /x HTTP/1.1\r\n", 0), 0u) << req;
  size_t accept = req.find("\r\nAccept: text/html\r\n");
  size_t language = req.find("\r\nAccept-Language: cs\r\n");
  size_t referer = req.find("\r\nReferer:\r\n");
  ASSERT_NE(accept, std::string::npos) << req;
  ASSERT_NE(language, std::string::npos) << req;
  ASSERT_NE(referer, std::string::npos) << req;
  EXPECT_LT(accept, language);
  EXPECT_LT(language, referer);
  EXPECT_NE(req.find("\r\nConnection: close\r\n"), std::string::npos) << req;
}

// Every incomplete exchange returns false with ResultCode 0 and a non-empty ResultString. Document
// is cleared even though "stale" was put in, so a failed call never leaves an earlier body behind.
TEST_F(HttpClient, ExchangesThatDoNotCompleteFail) {
  ScriptedReply hang;
  hang.path = "/hang";
  hang.action = ReplyAction::Hang;
  // The 5000 ms hang outlasts the 400 ms TotalTimeoutMs set in the loop.
  hang.delayMs = 5000;
  standin_->Script(hang);
  ScriptedReply drop;
  drop.path = "/drop";
  drop.action = ReplyAction::Drop;
  drop.body = "never whole";
  standin_->Script(drop);

  RawServer closing;
  ASSERT_TRUE(closing.Start(RawServer::Mode::Close));
  RawServer silent;
  ASSERT_TRUE(silent.Start(RawServer::Mode::Silent));
  kurk3test::RefusingPort gone;
  ASSERT_NE(gone.Port(), 0);
  const std::string refused = gone.Base() + "/";

  struct Case {
    const char* label;
    std::string url;
    std::string proxyHost;
    std::string proxyPort;
  };
  const Case cases[] = {
      {"server never answers", standin_->HttpBase() + "/hang", "", ""},
      {"accepted, never answered", silent.Base() + "/", "", ""},
      {"connection dropped mid-reply", standin_->HttpBase() + "/drop", "", ""},
      {"connection closed before any reply", closing.Base() + "/", "", ""},
      {"connection refused", refused, "", ""},
      {"local file scheme refused", "file:///etc/hostname", "", ""},
      {"malformed address", "http://", "", ""},
      {"proxy port not a number", standin_->HttpBase() + "/x", "127.0.0.1", "80a"},
      {"proxy port empty", standin_->HttpBase() + "/x", "127.0.0.1", ""},
  };
  for (const Case& c : cases) {
    TNHttpClient client;
    client.TotalTimeoutMs = 400;
    client.ProxyHost = c.proxyHost;
    client.ProxyPort = c.proxyPort;
    client.Document = "stale";
    EXPECT_FALSE(client.HTTPMethod("GET", c.url)) << c.label;
    EXPECT_EQ(client.ResultCode, 0) << c.label;
    EXPECT_FALSE(client.ResultString.empty()) << c.label;
    EXPECT_TRUE(client.Document.empty()) << c.label;
  }
}

// SetDefaultTimeouts affects only clients built afterwards, because the values are taken at
// construction. The defaults are restored at once so other tests see 15000/60000, while shortened
// keeps 100/300.
TEST_F(HttpClient, DefaultTimeoutsApplyToNewClients) {
  TNHttpClient standard;
  EXPECT_EQ(standard.ConnectTimeoutMs, 15000);
  EXPECT_EQ(standard.TotalTimeoutMs, 60000);
  TNHttpClient::SetDefaultTimeouts(100, 300);
  TNHttpClient shortened;
  TNHttpClient::SetDefaultTimeouts(15000, 60000);
  EXPECT_EQ(shortened.ConnectTimeoutMs, 100);
  EXPECT_EQ(shortened.TotalTimeoutMs, 300);

  ScriptedReply hang;
  hang.path = "/slow";
  hang.action = ReplyAction::Hang;
  hang.delayMs = 5000;
  standin_->Script(hang);
  // A 300 ms total against a 5000 ms hang fails.
  EXPECT_FALSE(shortened.HTTPMethod("GET", standin_->HttpBase() + "/slow"));
}

// A Cancel flag set to true fails the call. Clearing it lets the same client succeed, so the flag
// is read on each call.
TEST_F(HttpClient, CancelFlagEndsTheRequest) {
  ScriptedReply hang;
  hang.path = "/hang";
  hang.action = ReplyAction::Hang;
  hang.delayMs = 5000;
  standin_->Script(hang);
  std::atomic<bool> cancel{true};
  TNHttpClient client;
  client.Cancel = &cancel;
  EXPECT_FALSE(client.HTTPMethod("GET", standin_->HttpBase() + "/hang"));
  cancel = false;
  standin_->Reply("/ok", 200, "fine");
  EXPECT_TRUE(client.HTTPMethod("GET", standin_->HttpBase() + "/ok"));
}

// Trust comes only from CaFile: no file, another server's CA or a missing path all fail. The right
// CA works both for the address in HttpsBase and for localhost.
TEST_F(HttpClient, TlsIsVerifiedAgainstTheExtraCaFile) {
  standin_->Reply("/secure", 200, "secret");
  InProcessStandin other;
  ASSERT_TRUE(other.Start());
  struct Case {
    const char* label;
    std::string url;
    std::string caFile;
    bool ok;
  };
  const Case cases[] = {
      {"unknown issuer refused", standin_->HttpsBase() + "/secure", "", false},
      {"another CA refused", standin_->HttpsBase() + "/secure", other.CaFile(), false},
      {"missing CA file refused", standin_->HttpsBase() + "/secure", "/nonexistent/ca.pem", false},
      {"our CA trusted", standin_->HttpsBase() + "/secure", standin_->CaFile(), true},
      {"name in the certificate",
       "https://localhost:" + std::to_string(standin_->HttpsPort()) + "/secure", standin_->CaFile(),
       true},
  };
  for (const Case& c : cases) {
    TNHttpClient client;
    client.CaFile = c.caFile;
    EXPECT_EQ(client.HTTPMethod("GET", c.url), c.ok) << c.label << ": " << client.ResultString;
    if (c.ok) {
      EXPECT_EQ(client.Document, "secret") << c.label;
    }
  }
  // A CA file replaced under the same name is read again.
  const std::string swapped = kurk3test::MakeTempDir("ca") + "ca.pem";
  kurk3test::WriteFileBytes(swapped, kurk3test::ReadFileBytes(other.CaFile()));
  TNHttpClient before;
  before.CaFile = swapped;
  EXPECT_FALSE(before.HTTPMethod("GET", standin_->HttpsBase() + "/secure"));
  kurk3test::WriteFileBytes(swapped, kurk3test::ReadFileBytes(standin_->CaFile()));
  TNHttpClient after;
  after.CaFile = swapped;
  EXPECT_TRUE(after.HTTPMethod("GET", standin_->HttpsBase() + "/secure")) << after.ResultString;
  auto got = standin_->RequestsFor("/secure");
  // Exactly three /secure requests are recorded: the two accepted cases and "after". Handshakes
  // that were refused never show up as requests.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(got[0].tls);
}

// trap closes every connection it gets. The proxy variables are removed right after the call,
// before any check, so they cannot stay set for later tests; an empty trap record shows the client
// went direct.
TEST_F(HttpClient, EnvironmentProxiesAreIgnored) {
  RawServer trap;
  ASSERT_TRUE(trap.Start(RawServer::Mode::Close));
  ::setenv("http_proxy", trap.Base().c_str(), 1);
  ::setenv("HTTP_PROXY", trap.Base().c_str(), 1);
  ::setenv("ALL_PROXY", trap.Base().c_str(), 1);
  standin_->Reply("/direct", 200, "direct");
  TNHttpClient client;
  bool ok = client.HTTPMethod("GET", standin_->HttpBase() + "/direct");
  ::unsetenv("http_proxy");
  ::unsetenv("HTTP_PROXY");
  ::unsetenv("ALL_PROXY");
  EXPECT_TRUE(ok) << client.ResultString;
  EXPECT_EQ(client.Document, "direct");
  EXPECT_TRUE(trap.Received().empty());
}

}  // namespace
