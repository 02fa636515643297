// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "StandinHarness.h"
#include "core/TNDeployment.h"
#include "core/TNMessageSink.h"
#include "core/TNText.h"
#include "platform/TNHttpClient.h"
#include "stores/TNSetup.h"
#include "web/TNDownload.h"
#include "web/TNWeb.h"

using kurk3standin::InProcessStandin;
using kurk3standin::RawServer;

namespace {

// One message as RecordingSink received it.
struct Shown {
  std::string text;
  std::string caption;
  TNMsgIcon icon;
};

// RecordingSink records every message the code under test shows and always answers Ok, so tests
// can check caption and text without a dialog.
class RecordingSink : public TNMessageSink {
 public:
  TNMsgResult Show(const std::string& text, const std::string& caption, TNMsgIcon icon,
                   TNMsgButtons) override {
    shown.push_back({text, caption, icon});
    return TNMsgResult::Ok;
  }
  std::vector<Shown> shown;
};

// One server serves the whole suite; each test resets it and points the current deployment's
// home_server at it.
class Web : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    standin_ = new InProcessStandin();
    ASSERT_TRUE(standin_->Start());
  }
  static void TearDownTestSuite() {
    delete standin_;
    standin_ = nullptr;
  }
  void SetUp() override {
    // Reset drops the replies and recorded requests left by the previous test.
    standin_->Reset();
    SetMessageSink(&sink_);
    TNDeployment deployment;
    ASSERT_TRUE(deployment.LoadText("home_server = " + standin_->HttpBase() + "\n"));
    TNDeployment::SetCurrent(deployment);
  }
  void TearDown() override {
    // The sink is a fixture member, so it is detached before the fixture is destroyed.
    SetMessageSink(nullptr);
    // Clearing the cursor callback matters because a test installs a lambda that captures a local
    // vector.
    TNWeb::NastavKurzor(nullptr);
  }
  // Url joins the server's base address and the given path.
  static TNString Url(const std::string& path) {
    return TNString((standin_->HttpBase() + path).c_str());
  }
  static InProcessStandin* standin_;
  RecordingSink sink_;
};
InProcessStandin* Web::standin_ = nullptr;

TEST_F(Web, PosliKeepsEveryByteAndReportsItsOutcome) {
  // The explicit length 14 keeps the NUL and 0xff bytes inside the body.
  const std::string binary("[a:1:]\0\xff[b:2:]", 14);
  standin_->Reply("/bin", 200, binary);
  standin_->Reply("/empty", 200, "");
  standin_->Reply("/error", 500, "[Kod:5:]");
  // The server is started and then stopped, so its address has nothing listening when the request
  // is sent.
  RawServer gone;
  ASSERT_TRUE(gone.Start(RawServer::Mode::Close));
  const std::string refused = gone.Base() + "/";
  gone.Stop();

  struct Case {
    const char* label;
    TNString url;
    int32_t result;
    std::string vysledek;
    int32_t items;  // parsed items, -1: no parsed reply
  };
  standin_->Reply("/odd", 999, "[Kod:1:]");
  standin_->Redirect("/moved", 302, "/bin");
  // Posli returns 1 for a 2xx reply and puts the body in Vysledek, or "OK" when the body is empty.
  // Any error status, an unknown status, an unfollowed redirect or a failed connection gives -1,
  // an empty Vysledek (the "stale" value is cleared) and a null Odpoved.
  const Case cases[] = {
      {"body with NUL bytes", Url("/bin"), 1, binary, 2},
      {"empty body reads OK", Url("/empty"), 1, "OK", 0},
      {"an HTTP error is no answer", Url("/error"), -1, "", -1},
      {"an unknown status is no answer", Url("/odd"), -1, "", -1},
      {"a redirect is not followed and no answer", Url("/moved"), -1, "", -1},
      {"no connection", TNString(refused.c_str()), -1, "", -1},
  };
  for (const Case& c : cases) {
    TNWeb web;
    web.Vysledek = "stale";
    // With the third argument true the body is parsed into Odpoved; the cookie test passes false
    // and expects Odpoved to stay null.
    EXPECT_EQ(web.Posli(c.url, "GET", true, false, false, false), c.result) << c.label;
    EXPECT_EQ(web.Vysledek.Str(), c.vysledek) << c.label;
    if (c.items < 0) {
      EXPECT_EQ(web.Odpoved, nullptr) << c.label;
    } else {
      ASSERT_NE(web.Odpoved, nullptr) << c.label;
      EXPECT_EQ(web.Odpoved->Pocet(), c.items) << c.label;
    }
  }
  auto got = standin_->RequestsFor("/bin");
  ASSERT_EQ(got.size(), 1u);
  // The request carries TNWeb::kUserAgent as its User-Agent.
  EXPECT_EQ(got[0].Header("User-Agent"), TNWeb::kUserAgent);
}

TEST_F(Web, FailuresSayWhy) {
  standin_->Reply("/error", 500, "[OdeslaniSMS:1:]");
  standin_->Reply("/big", 200, std::string(1000, 'x'));
  standin_->Reply("/fits", 200, std::string(999, 'x'));
  struct Case {
    const char* label;
    std::string path;
    size_t limit;
    int32_t result;
    std::string pricina;
  };
  // A failure fills Pricina: an error status names the status, and a body over NejvetsiOdpoved
  // names the limit. A body of exactly the limit (999 of 999) succeeds with Pricina empty, while
  // 1000 bytes fail.
  const Case cases[] = {
      {"error status", "/error", TNWeb::kNejvetsiOdpoved, -1,
       "server odpověděl stavem HTTP 500 místo úspěšné odpovědi"},
      {"reply over the bound", "/big", 999, -1, "odpověď serveru je větší než 999 bajtů"},
      {"reply at the bound", "/fits", 999, 1, ""},
  };
  for (const Case& c : cases) {
    TNWeb web;
    web.NejvetsiOdpoved = c.limit;
    EXPECT_EQ(web.Posli(Url(c.path), "GET", true, false, false, false), c.result) << c.label;
    EXPECT_EQ(web.Pricina, c.pricina) << c.label;
  }
  // The home server's bound holds an escaped update chunk of 250,000 bytes twice over.
  EXPECT_GE(TNWeb::kNejvetsiOdpoved, 2u * 250000u);
}

TEST_F(Web, PosliFlagsForCookiesAndHeaders) {
  standin_->Reply("/c", 200, "body", {{"Set-Cookie", "srv=2"}, {"X-Answer", "42"}});
  struct Case {
    bool keepCookies;
    bool keepHeaders;
    bool sendHeaders;
  };
  // The cases cover the last three flags: the fourth merges the reply's Set-Cookie into Cookies,
  // the fifth appends the reply headers to Hlavicky, and the sixth sends Hlavicky with the
  // request.
  for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, false},
                       Case{true, true, true}}) {
    // Reset and the reply set up anew each round, so RequestsFor sees only this round's request.
    standin_->Reset();
    standin_->Reply("/c", 200, "body", {{"Set-Cookie", "srv=2"}, {"X-Answer", "42"}});
    TNWeb web;
    web.Cookies = "mine=1\r\n";
    web.Hlavicky = "X-Sent: yes\r\n";
    ASSERT_EQ(web.Posli(Url("/c"), "GET", false, c.keepCookies, c.keepHeaders, c.sendHeaders), 1);
    auto got = standin_->RequestsFor("/c");
    ASSERT_EQ(got.size(), 1u);
    // The stored cookies are sent in every case, without the trailing CRLF.
    EXPECT_EQ(got[0].Header("Cookie"), "mine=1");
    EXPECT_EQ(got[0].HasHeader("X-Sent"), c.sendHeaders);
    const std::vector<std::string> cookies = c.keepCookies
                                                 ? std::vector<std::string>{"mine=1", "srv=2"}
                                                 : std::vector<std::string>{"mine=1"};
    // CookiePairs splits the stored cookie text into pairs, so order and content are compared
    // without the separators.
    EXPECT_EQ(TNHttpClient::CookiePairs(web.Cookies.Str()), cookies);
    if (c.keepHeaders) {
      EXPECT_NE(web.Hlavicky.Str().find("X-Answer: 42\r\n"), std::string::npos);
    } else {
      EXPECT_EQ(web.Hlavicky.Str(), "X-Sent: yes\r\n");
    }
    EXPECT_EQ(web.Odpoved, nullptr);
  }
}

// HttpSend returns the body. With the parse flag it fills the caller's list; with the cursor flag
// it calls the cursor callback with true before the request and false after it.
TEST_F(Web, HttpSendReturnsTheBodyAndFillsTheCallersReply) {
  standin_->Reply("/products/sms-pigeon/app01/get-failures.php", 200,
                  "[VypadekVodafone:0:][VypadekO2:1:]");
  standin_->Reply("/empty.php", 200, "");
  TNSetup setup;
  std::vector<bool> cursor;
  // Every call to the cursor callback is recorded in order.
  TNWeb::NastavKurzor([&cursor](bool busy) { cursor.push_back(busy); });

  TNWebData data;
  TNString text =
      TNWeb::HttpSend(setup, Url("/products/sms-pigeon/app01/get-failures.php"), true, &data, true);
  EXPECT_EQ(text.Str(), "[VypadekVodafone:0:][VypadekO2:1:]");
  ASSERT_EQ(data.Pocet(), 2);
  EXPECT_EQ(data[data.Najdi("VypadekO2")].Cislo, 1);
  EXPECT_EQ(cursor, (std::vector<bool>{true, false}));

  // Without the parse flag the caller's list stays as it was; no cursor without its flag.
  TNWebData untouched;
  untouched.Pridej("keep", "me", 3);
  // An empty body reads as "OK", as it does with Posli.
  EXPECT_EQ(TNWeb::HttpSend(setup, Url("/empty.php"), false, &untouched, false).Str(), "OK");
  EXPECT_EQ(untouched.Pocet(), 1);
  EXPECT_EQ(cursor.size(), 2u);

  // A failed request gives the empty text and leaves the caller's list untouched.
  RawServer gone;
  ASSERT_TRUE(gone.Start(RawServer::Mode::Close));
  const std::string refused = gone.Base() + "/";
  gone.Stop();
  // A failed request gives empty text, leaves the list alone, and still calls the cursor with true
  // and then false.
  EXPECT_TRUE(TNWeb::HttpSend(setup, TNString(refused.c_str()), true, &untouched, true).IsEmpty());
  EXPECT_EQ(untouched.Pocet(), 1);
  EXPECT_EQ(untouched[0].Nazev.Str(), "keep");
  EXPECT_EQ(cursor, (std::vector<bool>{true, false, true, false}));
}

TEST_F(Web, NoProxyUnlessTheSettingSaysSo) {
  // A stored proxy that would swallow every request: it must not be used while the use flag
  // is off; credentials are not sent while the authentication flag is off.
  RawServer trap;
  ASSERT_TRUE(trap.Start(RawServer::Mode::Answer,
                         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\ntrap!"));
  standin_->Reply("/direct", 200, "direct");
  TNSetup setup;
  // A proxy is stored with credentials, but Proxy_Pouzivat is not set, so the request goes
  // straight to the server.
  setup.SetText("Proxy_Host", "127.0.0.1", kSetupText16);
  setup.SetText("Proxy_Port", TNString(std::to_string(trap.Port()).c_str()), kSetupText16);
  setup.SetText("Proxy_User", "user", kSetupText16);
  setup.SetText("Proxy_Pass", "secret", kSetupText16);
  setup.SetBool("Proxy_Overovat", true);
  EXPECT_EQ(TNWeb::HttpSend(setup, Url("/direct"), false, nullptr, false).Str(), "direct");
  // The trap server received nothing.
  EXPECT_TRUE(trap.Received().empty());

  setup.SetBool("Proxy_Pouzivat", true);
  setup.SetBool("Proxy_Overovat", false);
  // With the use flag on, the request goes to the trap, whose fixed reply comes back as the body.
  EXPECT_EQ(TNWeb::HttpSend(setup, Url("/direct"), false, nullptr, false).Str(), "trap!");
  auto got = trap.Received();
  ASSERT_EQ(got.size(), 1u);
  // Sent through a proxy, the request line carries the absolute URL of the server.
  EXPECT_EQ(got[0].rfind("GET " + standin_->HttpBase() + "/direct HTTP/1.1\r\n", 0), 0u) << got[0];
  // With authentication off, no Proxy-Authorization header is sent.
  EXPECT_EQ(got[0].find("Proxy-Authorization"), std::string::npos) << got[0];

  setup.SetBool("Proxy_Overovat", true);
  EXPECT_EQ(TNWeb::HttpSend(setup, Url("/direct"), false, nullptr, false).Str(), "trap!");
  got = trap.Received();
  ASSERT_EQ(got.size(), 2u);
  // "user:secret" in Base64.
  EXPECT_NE(got[1].find("\r\nProxy-Authorization: Basic dXNlcjpzZWNyZXQ=\r\n"), std::string::npos)
      << got[1];

  // Blanks typed around the host and port on the proxy page do not matter.
  setup.SetText("Proxy_Host", " 127.0.0.1 ", kSetupText16);
  setup.SetText("Proxy_Port", TNString((" " + std::to_string(trap.Port()) + " ").c_str()),
                kSetupText16);
  // The values padded with blanks still reach the trap.
  EXPECT_EQ(TNWeb::HttpSend(setup, Url("/direct"), false, nullptr, false).Str(), "trap!");
  EXPECT_EQ(trap.Received().size(), 3u);
}

TEST_F(Web, TheSettingsGiveOneProxyValueThatEveryClientTakes) {
  struct Case {
    const char* label;
    bool use;
    bool authenticate;
    TNProxy expected;
  };
  // With the use flag off, FromSettings gives a default TNProxy whatever is stored. With
  // authentication off, user and password are empty while host and port are kept.
  const Case cases[] = {
      {"off, with a login stored", false, true, {}},
      {"off", false, false, {}},
      {"without authentication",
       true,
       false,
       {.use = true,
        .host = "proxy.firma.cz",
        .port = "3128",
        .authenticate = false,
        .user = "",
        .password = ""}},
      {"with authentication",
       true,
       true,
       {.use = true,
        .host = "proxy.firma.cz",
        .port = "3128",
        .authenticate = true,
        .user = "franta",
        .password = TNText::FromUtf8("tajné heslo")}},
  };
  for (const Case& c : cases) {
    TNSetup setup;
    setup.SetText("Proxy_Host", "proxy.firma.cz", kSetupText16);
    setup.SetText("Proxy_Port", "3128", kSetupText16);
    setup.SetText("Proxy_User", "franta", kSetupText16);
    setup.SetText("Proxy_Pass", TNText::FromUtf8("tajné heslo"), kSetupText16);
    setup.SetBool("Proxy_Pouzivat", c.use);
    setup.SetBool("Proxy_Overovat", c.authenticate);
    const TNProxy p = TNProxy::FromSettings(setup);
    EXPECT_EQ(p.use, c.expected.use) << c.label;
    EXPECT_EQ(p.host.Str(), c.expected.host.Str()) << c.label;
    EXPECT_EQ(p.port.Str(), c.expected.port.Str()) << c.label;
    EXPECT_EQ(p.authenticate, c.expected.authenticate) << c.label;
    EXPECT_EQ(p.user.Str(), c.expected.user.Str()) << c.label;
    EXPECT_EQ(p.password.Str(), c.expected.password.Str()) << c.label;

    // A client is given exactly what is in effect, whatever it held before.
    TNHttpClient client;
    client.ProxyHost = "stale";
    client.ProxyUser = "stale";
    // NastavKlienta overwrites the client's stale values, with empty strings where the proxy has
    // none.
    TNWeb::NastavKlienta(client, p);
    EXPECT_EQ(client.ProxyHost, c.expected.host.Str()) << c.label;
    EXPECT_EQ(client.ProxyPort, c.expected.port.Str()) << c.label;
    EXPECT_EQ(client.ProxyUser, c.expected.user.Str()) << c.label;
    EXPECT_EQ(client.ProxyPass, c.expected.password.Str()) << c.label;
  }
  // A fresh store uses none.
  TNSetup fresh;
  // A store with nothing set gives no proxy, no host and no authentication.
  const TNProxy none = TNProxy::FromSettings(fresh);
  EXPECT_FALSE(none.use);
  EXPECT_TRUE(none.host.IsEmpty());
  EXPECT_FALSE(none.authenticate);
}

TEST_F(Web, AServerThatNeverAnswersEndsInAFailureNotAHang) {
  RawServer silent;
  // A Silent server accepts a connection and reads it but never answers.
  ASSERT_TRUE(silent.Start(RawServer::Mode::Silent));
  // Short timeouts make each of the three clients give up quickly.
  TNHttpClient::SetDefaultTimeouts(500, 800);
  TNWeb web;
  const int32_t posli =
      web.Posli(TNString((silent.Base() + "/").c_str()), "GET", true, false, false, false);
  TNSetup setup;
  const TNString sent =
      TNWeb::HttpSend(setup, TNString((silent.Base() + "/x").c_str()), false, nullptr, false);
  TNDownload page;
  const bool ziskej = page.Ziskej(TNString((silent.Base() + "/y").c_str()), false);
  // The timeouts are set back before any check, so later tests run with the longer values.
  TNHttpClient::SetDefaultTimeouts(15000, 60000);
  EXPECT_EQ(posli, -1);
  EXPECT_TRUE(web.Vysledek.IsEmpty());
  EXPECT_TRUE(sent.IsEmpty());
  EXPECT_FALSE(ziskej);
  // KodVysledku stays 0 when no status line arrived.
  EXPECT_EQ(page.KodVysledku, 0);
  EXPECT_EQ(silent.Received().size(), 3u);  // each was accepted and read, never answered
}

TEST(WebEncoding, ZakodujUrl) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Only ASCII letters and digits pass unchanged, and a space becomes '+'. Every other byte,
  // including '-', '.', '_', '~', '+', '%', NUL and high bytes, becomes % followed by two
  // upper-case hex digits.
  const Case cases[] = {
      {"", ""},
      {"Ahoj svete", "Ahoj+svete"},
      {"a/b", "a%2Fb"},
      {"AZaz09", "AZaz09"},
      {"a-b.c_d~e", "a%2Db%2Ec%5Fd%7Ee"},
      {"x&y=z?", "x%26y%3Dz%3F"},
      {"\xE8\x9A", "%E8%9A"},
      {std::string("\0\x01", 2), "%00%01"},
      {"+%", "%2B%25"},
  };
  for (const Case& c : cases) {
    TNString in(c.in.data(), static_cast<int32_t>(c.in.size()));
    EXPECT_EQ(TNWeb::ZakodujUrl(in).Str(), c.out) << c.in;
  }
}

TEST_F(Web, ZjistitProxyReadsTheDesktopSetting) {
  struct Case {
    const char* label;
    const char* lower;
    const char* upper;
    int32_t result;
    std::string host;
    std::string port;
    std::string caption;
  };
  // http_proxy is read before HTTP_PROXY and wins when both are set. A scheme, credentials and
  // trailing path are dropped, and host and port are split at the last colon. Nothing set gives 0
  // with "Nenastaveno", a missing or empty port gives -1 with "Chyba", success gives 1 with
  // "Hotovo", and each call shows exactly one message.
  const Case cases[] = {
      {"nothing set", nullptr, nullptr, 0, "", "", "Nenastaveno"},
      {"host and port", "proxy.example:8080", nullptr, 1, "proxy.example", "8080", "Hotovo"},
      {"upper-case variable", nullptr, "10.0.0.1:3128", 1, "10.0.0.1", "3128", "Hotovo"},
      {"lower case wins", "a:1", "b:2", 1, "a", "1", "Hotovo"},
      {"address form", "http://user:pw@proxy.example:3128/", nullptr, 1, "proxy.example", "3128",
       "Hotovo"},
      {"several colons split at the last", "[::1]:8080", nullptr, 1, "[::1]", "8080", "Hotovo"},
      {"no port", "proxy.example", nullptr, -1, "", "", "Chyba"},
      {"empty port", "proxy.example:", nullptr, -1, "", "", "Chyba"},
  };
  for (const Case& c : cases) {
    // setenv with overwrite 1 replaces the value left by the previous case.
    if (c.lower)
      ::setenv("http_proxy", c.lower, 1);
    else
      ::unsetenv("http_proxy");
    if (c.upper)
      ::setenv("HTTP_PROXY", c.upper, 1);
    else
      ::unsetenv("HTTP_PROXY");
    // Clearing the sink lets each case count only its own message.
    sink_.shown.clear();
    TNString host = "before";
    TNString port = "before";
    EXPECT_EQ(TNWeb::ZjistitProxy(host, port), c.result) << c.label;
    if (c.result == 1) {
      EXPECT_EQ(host.Str(), c.host) << c.label;
      EXPECT_EQ(port.Str(), c.port) << c.label;
    } else {
      // Without a result of 1, the caller's host is left as it was.
      EXPECT_EQ(host.Str(), "before") << c.label;
    }
    ASSERT_EQ(sink_.shown.size(), 1u) << c.label;
    EXPECT_EQ(sink_.shown[0].caption, c.caption) << c.label;
  }
  ::unsetenv("http_proxy");
  ::unsetenv("HTTP_PROXY");
  // After the loop, the sink holds only the last case's message, the one for an empty port.
  EXPECT_EQ(sink_.shown[0].text,
            "Při zjišťování nastavení došlo k neznámé chybě!\nZkuste akci opakovat.\nV případě "
            "dalších neúspěchů kontaktujte výrobce.");
}

TEST_F(Web, OveritProxyTellsTheFourOutcomes) {
  RawServer gone;
  ASSERT_TRUE(gone.Start(RawServer::Mode::Close));
  const std::string closedPort = std::to_string(gone.Port());
  gone.Stop();
  const std::string check = "/products/sms-pigeon/app01/test.php";

  struct Case {
    const char* label;
    std::string body;  // empty: the stand-in's own test.php
    std::string host;
    std::string port;
    int32_t result;
    std::string caption;
    std::string text;
  };
  // OveritProxy requests the check path. A matching body gives 1, any other body gives 0, and an
  // unreachable proxy gives -1. Each outcome shows one message.
  const Case cases[] = {
      {"check string matches", "", "", "", 1, "Úspěšné spojení",
       "Spojení proběhlo úspěšně.\nUložte nastavení proxy serveru a pokračujte v práci."},
      {"another body", "[ServerCheck:0:]", "", "", 0, "Chyba",
       "Spojení bylo navázáno, ale kontrolní řetězec nesouhlasí.\nNastavení proxy serveru je ale "
       "pravděpodobně správné.\nV případě potíží kontaktujte výrobce programu."},
      {"proxy unreachable", "", "127.0.0.1", closedPort, -1, "Chyba",
       "Spojení se serverem se nepodařilo navázat.\nOvěřte, zda je počítač skutečně připojen k "
       "internetu, případně změňte nastavení proxy serveru."},
  };
  for (const Case& c : cases) {
    // Reset drops the custom body of the previous case, so a case without a body gets the server's
    // own reply.
    standin_->Reset();
    if (!c.body.empty()) standin_->Reply(check, 200, c.body);
    sink_.shown.clear();
    TNProxy proxy;
    // The proxy is used only when a host is given; otherwise the check goes straight to the
    // server.
    proxy.use = !c.host.empty();
    proxy.host = c.host.c_str();
    proxy.port = c.port.c_str();
    EXPECT_EQ(TNWeb::OveritProxy(proxy), c.result) << c.label;
    ASSERT_EQ(sink_.shown.size(), 1u) << c.label;
    EXPECT_EQ(sink_.shown[0].caption, c.caption) << c.label;
    EXPECT_EQ(sink_.shown[0].text, c.text) << c.label;
    // An unreachable proxy means the check request never reaches the server.
    EXPECT_EQ(standin_->RequestsFor(check).size(), c.result == -1 ? 0u : 1u) << c.label;
  }
}

}  // namespace
