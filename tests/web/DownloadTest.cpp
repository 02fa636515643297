// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "StandinHarness.h"
#include "common/TestEnv.h"
#include "core/TNText.h"
#include "platform/TNHttpClient.h"
#include "platform/TNPicture.h"
#include "web/TNDownload.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include "stb_image_write.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

using kurk3standin::InProcessStandin;
using kurk3standin::RawServer;

namespace {

// The user agent a new TNDownload carries; the header test expects this exact string on the wire.
const char* const kMsie9 = "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)";

// One InProcessStandin serves the whole suite; its CA file is made the client's default so https
// requests to it verify, and SetUp resets it so routes and recorded requests of one test do not
// reach the next.
class Download : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    standin_ = new InProcessStandin();
    ASSERT_TRUE(standin_->Start());
    TNHttpClient::SetDefaultCaFile(standin_->CaFile());
  }
  static void TearDownTestSuite() {
    // The default CA file is cleared before the server that provides it is deleted.
    TNHttpClient::SetDefaultCaFile("");
    delete standin_;
    standin_ = nullptr;
  }
  void SetUp() override { standin_->Reset(); }
  static std::string Url(const std::string& path) { return standin_->HttpBase() + path; }
  // The Host value expected after a plain-http request to the standin.
  static std::string HostPort() { return "127.0.0.1:" + std::to_string(standin_->HttpPort()); }
  static InProcessStandin* standin_;
};
InProcessStandin* Download::standin_ = nullptr;

TEST_F(Download, StartsWithTheBrowserLikeDefaults) {
  TNDownload d;
  EXPECT_TRUE(d.KeepAlive);
  EXPECT_EQ(d.UserAgent.Str(), kMsie9);
  EXPECT_EQ(d.Pripona.Str(), "htm");
  EXPECT_EQ(d.KodVysledku, 0);
  EXPECT_TRUE(d.Referer.IsEmpty());
  EXPECT_TRUE(d.Host.IsEmpty());
  EXPECT_TRUE(d.Cookies.IsEmpty());
}

TEST_F(Download, SendsTheHeadersInOrderAndTheRefererUpTo512Characters) {
  struct Case {
    const char* label;
    std::string referer;
    bool sent;
  };
  const Case cases[] = {
      {"empty referer still sent", "", true},
      {"ordinary referer", "127.0.0.1:80", true},
      {"512 characters sent", std::string(512, 'r'), true},
      {"513 characters not sent", std::string(513, 'r'), false},
  };
  for (const Case& c : cases) {
    // A RawServer per case records each request as raw text, so exact header lines and their order
    // can be checked; the boundary is 512 characters sent, 513 left out.
    RawServer raw;
    // The fixed response it answers with closes the connection and carries a 4-byte body.
    ASSERT_TRUE(raw.Start(RawServer::Mode::Answer,
                          "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\npage"));
    TNDownload d;
    d.Referer = TNString(c.referer.c_str());
    ASSERT_TRUE(d.Ziskej(TNString((raw.Base() + "/p").c_str()), false)) << c.label;
    auto got = raw.Received();
    ASSERT_EQ(got.size(), 1u) << c.label;
    const std::string& req = got[0];
    // Each header is searched with a leading CRLF so only a whole line matches, not text inside
    // another header.
    const size_t accept = req.find("\r\nAccept: text/html, application/xhtml+xml, */*\r\n");
    const size_t language = req.find("\r\nAccept-Language: cs-CZ,cs;q=0.9,en;q=0.8\r\n");
    const size_t referer = req.find("\r\nReferer:");
    ASSERT_NE(accept, std::string::npos) << c.label << req;
    ASSERT_NE(language, std::string::npos) << c.label << req;
    EXPECT_LT(accept, language) << c.label;
    EXPECT_NE(req.find(std::string("\r\nUser-Agent: ") + kMsie9 + "\r\n"), std::string::npos);
    if (c.sent) {
      ASSERT_NE(referer, std::string::npos) << c.label;
      EXPECT_LT(language, referer) << c.label;
      // An empty referer still goes out as a bare "Referer:" line with nothing after the colon.
      const std::string line =
          c.referer.empty() ? "\r\nReferer:\r\n" : "\r\nReferer: " + c.referer + "\r\n";
      EXPECT_NE(req.find(line), std::string::npos) << c.label;
    } else {
      EXPECT_EQ(referer, std::string::npos) << c.label;
    }
    // After the page the referrer is the host of the address.
    EXPECT_EQ(d.Referer.Str(), "127.0.0.1:" + std::to_string(raw.Port())) << c.label;
  }
}

TEST_F(Download, RedirectToAPathContinuesAtTheSameHost) {
  standin_->Redirect("/start", 302, "/next?x=1", {{"Set-Cookie", "sid=abc; path=/"}});
  standin_->Reply("/next", 200, "arrived");
  TNDownload d;
  // Cookies are held as CRLF-terminated lines; CookiePairs splits them into name=value pairs for
  // comparison.
  d.Cookies = "old=1\r\n";
  ASSERT_TRUE(d.Ziskej(TNString(Url("/start").c_str()), false));
  EXPECT_EQ(d.KodVysledku, 200);
  EXPECT_EQ(d.TextVysledku.Str(), "OK");
  EXPECT_EQ(d.Dokument.Str(), "arrived");
  EXPECT_EQ(d.Host.Str(), HostPort());
  auto next = standin_->RequestsFor("/next");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].query, "x=1");
  EXPECT_EQ(next[0].Header("Host"), HostPort());
  // Cookies set by the redirecting answer go with the follow-up request.
  const std::string sent = next[0].Header("Cookie");
  // The order of the two pairs in the Cookie header is not fixed, so either is accepted.
  EXPECT_TRUE(sent == "old=1; sid=abc" || sent == "sid=abc; old=1") << sent;
  // The stored cookies afterward hold both the one given and the one set by the redirecting
  // answer.
  EXPECT_EQ(TNHttpClient::CookiePairs(d.Cookies.Str()),
            (std::vector<std::string>{"old=1", "sid=abc"}));
}

TEST_F(Download, RedirectedFormIsPostedAgainWithTheSameBody) {
  for (int status : {301, 302, 303, 307}) {
    // Reset inside the loop because every status reuses the same two paths and the counts below
    // expect one request each. Even a 303 must repeat the POST with the same body and content
    // type.
    standin_->Reset();
    standin_->Redirect("/send", status, "/sent");
    standin_->Reply("/sent", 200, "thanks");
    TNDownload d;
    const std::string body = "text=Ahoj+svete&code=%2D1";
    ASSERT_TRUE(d.PosliFormular(TNString(Url("/send").c_str()), TNString(body.c_str()), false))
        << status;
    auto first = standin_->RequestsFor("/send");
    auto second = standin_->RequestsFor("/sent");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u) << status;
    EXPECT_EQ(second[0].method, "POST") << status;
    EXPECT_EQ(second[0].body, body) << status;
    EXPECT_EQ(second[0].Header("Content-Type"), "application/x-www-form-urlencoded") << status;
    EXPECT_EQ(d.Dokument.Str(), "thanks");
  }
}

TEST_F(Download, AbsoluteRedirectTargetsAreUsedAsTheyAre) {
  // A second standin on its own port; the absolute Location is followed there unchanged, and Host
  // moves to that port.
  InProcessStandin other;
  ASSERT_TRUE(other.Start());
  other.Reply("/elsewhere", 200, "other server");
  standin_->Redirect("/go", 302, other.HttpBase() + "/elsewhere");
  TNDownload d;
  ASSERT_TRUE(d.Ziskej(TNString(Url("/go").c_str()), false));
  EXPECT_EQ(d.Dokument.Str(), "other server");
  EXPECT_EQ(other.RequestsFor("/elsewhere").size(), 1u);
  EXPECT_EQ(d.Host.Str(), "127.0.0.1:" + std::to_string(other.HttpPort()));
}

TEST_F(Download, RedirectOverHttpsStaysOnTheSecureHost) {
  standin_->Reply("/plain", 200, "plain");
  standin_->Redirect("/secure-start", 302, "/secure-next");
  standin_->Reply("/secure-next", 200, "secure");
  TNDownload d;
  ASSERT_TRUE(d.Ziskej(TNString(Url("/plain").c_str()), false));  // Host of a plain request
  const std::string hostBefore = d.Host.Str();
  // The deployment's CA file is set process-wide for the client.
  ASSERT_TRUE(d.Ziskej(TNString((standin_->HttpsBase() + "/secure-start").c_str()), false))
      << d.TextVysledku.Str();
  EXPECT_EQ(d.Dokument.Str(), "secure");
  auto next = standin_->RequestsFor("/secure-next");
  ASSERT_EQ(next.size(), 1u);
  // tls confirms the follow-up went over the secure connection, not plain http on the same path.
  EXPECT_TRUE(next[0].tls);
  // An address that does not begin with http:// leaves Host as it was.
  EXPECT_EQ(d.Host.Str(), hostBefore);
}

TEST_F(Download, RedirectChainsEndAfterTenHops) {
  struct Case {
    int hops;
    bool ok;
  };
  // Hops counts redirects before the final page: 10 followed redirects still succeed, an eleventh
  // fails with the last 302 as the result.
  for (const Case c : {Case{0, true}, Case{1, true}, Case{10, true}, Case{11, false}}) {
    standin_->Reset();
    for (int i = 0; i < c.hops; ++i)
      standin_->Redirect("/r" + std::to_string(i), 302, "/r" + std::to_string(i + 1));
    standin_->Reply("/r" + std::to_string(c.hops), 200, "end");
    TNDownload d;
    EXPECT_EQ(d.Ziskej(TNString(Url("/r0").c_str()), false), c.ok) << c.hops;
    if (c.ok) {
      EXPECT_EQ(d.Dokument.Str(), "end") << c.hops;
    } else {
      EXPECT_EQ(d.KodVysledku, 302);
      EXPECT_EQ(d.TextVysledku.Str(), "Too many redirects");
      EXPECT_EQ(d.Pricina, "server přesměrovává dokola (více než 10 přesměrování)");
    }
  }
  // A redirect to itself fails instead of looping.
  standin_->Reset();
  standin_->Redirect("/loop", 302, "/loop");
  TNDownload d;
  EXPECT_FALSE(d.Ziskej(TNString(Url("/loop").c_str()), false));
  // Eleven requests reach /loop: the first and ten followed redirects; the eleventh 302 ends the
  // chain.
  EXPECT_EQ(standin_->RequestsFor("/loop").size(), 11u);
}

TEST_F(Download, RedirectStatusWithoutLocationIsAFailedAnswer) {
  // A 302 without Location fails and keeps its body in Dokument; a 308 with Location is not
  // followed either, so /elsewhere never sees a request.
  standin_->Reply("/moved", 302, "no location here");
  standin_->Reply("/notmod", 308, "permanent", {{"Location", "/elsewhere"}});
  TNDownload d;
  EXPECT_FALSE(d.Ziskej(TNString(Url("/moved").c_str()), false));
  EXPECT_EQ(d.KodVysledku, 302);
  EXPECT_EQ(d.Dokument.Str(), "no location here");
  EXPECT_EQ(d.Pricina, "server odpověděl stavem HTTP 302 místo úspěšné odpovědi");
  EXPECT_FALSE(d.Ziskej(TNString(Url("/notmod").c_str()), false));
  EXPECT_EQ(d.KodVysledku, 308);
  EXPECT_TRUE(standin_->RequestsFor("/elsewhere").empty());
}

// What was asked over https never goes on in the clear, and no cookie of the first host goes
// to another one.
TEST_F(Download, RedirectsKeepTheConnectionSafeAndTheCookiesAtHome) {
  const std::string localhost = "http://localhost:" + std::to_string(standin_->HttpPort());
  standin_->Redirect("/secure-start", 302, localhost + "/plain-next",
                     {{"Set-Cookie", "sid=secret; path=/"}});
  standin_->Reply("/plain-next", 200, "answer of the other host");
  TNDownload secure;
  EXPECT_FALSE(secure.Ziskej(TNString((standin_->HttpsBase() + "/secure-start").c_str()), false));
  EXPECT_EQ(secure.Pricina,
            "server přesměroval zabezpečené spojení na nezabezpečenou adresu; přesměrování "
            "nebylo provedeno");
  // The refused target was never asked for, and Dokument does not hold its answer.
  EXPECT_TRUE(standin_->RequestsFor("/plain-next").empty());
  EXPECT_NE(secure.Dokument.Str(), "answer of the other host");

  // Plain http to another host: the cookie stays with the host that set it, and comes back
  // when the chain returns there.
  standin_->Reset();
  standin_->Redirect("/a", 302, localhost + "/b", {{"Set-Cookie", "sid=1; path=/"}});
  standin_->Redirect("/b", 302, Url("/c"));
  standin_->Reply("/c", 200, "home again");
  TNDownload plain;
  plain.Cookies = "mine=2\r\n";  // given by the flow: belongs to the first host
  ASSERT_TRUE(plain.Ziskej(TNString(Url("/a").c_str()), false)) << plain.Pricina;
  EXPECT_EQ(plain.Dokument.Str(), "home again");
  auto b = standin_->RequestsFor("/b");
  ASSERT_EQ(b.size(), 1u);
  // Neither the cookie given to the first host nor the one it set goes to localhost: /b gets no
  // Cookie header at all.
  EXPECT_FALSE(b[0].HasHeader("Cookie")) << b[0].Header("Cookie");
  auto c = standin_->RequestsFor("/c");
  ASSERT_EQ(c.size(), 1u);
  const std::string sent = c[0].Header("Cookie");
  EXPECT_TRUE(sent == "mine=2; sid=1" || sent == "sid=1; mine=2") << sent;
}

// kNejvetsiOdpoved is the default bound and NejvetsiOdpoved sets it per object; one byte over
// fails, while 5000 for a 5000-byte body passes, so the bound is inclusive. A success also clears
// Pricina left by the failure.
TEST_F(Download, AnswersBeyondTheBoundFail) {
  standin_->Reply("/page", 200, std::string(TNDownload::kNejvetsiOdpoved + 1, 'x'));
  standin_->Reply("/small", 200, std::string(5000, 'y'));
  TNDownload d;
  EXPECT_FALSE(d.Ziskej(TNString(Url("/page").c_str()), false));
  EXPECT_EQ(d.Pricina, "odpověď serveru je větší než " +
                           std::to_string(TNDownload::kNejvetsiOdpoved) + " bajtů");
  d.NejvetsiOdpoved = 4999;
  EXPECT_FALSE(d.Ziskej(TNString(Url("/small").c_str()), false));
  d.NejvetsiOdpoved = 5000;
  EXPECT_TRUE(d.Ziskej(TNString(Url("/small").c_str()), false));
  EXPECT_TRUE(d.Pricina.empty());
}

TEST_F(Download, HostAndExtensionComeFromPlainHttpAddresses) {
  struct Case {
    std::string url;
    std::string host;
    std::string pripona;
  };
  const std::string hp = HostPort();
  const std::string https = standin_->HttpsBase();
  // One object through the whole table: a case that changes nothing keeps the previous values.
  const Case cases[] = {
      {Url("/img/pic.jpg"), hp, "jpg"}, {Url("/script.php?file=a.png"), hp, "php"},
      {Url("/folder/page"), hp, "php"}, {Url("/a.b/c.gif?x"), hp, "gif"},
      {Url("?q=1.x"), hp, "gif"},       {https + "/other.png", hp, "gif"},
  };
  // Traced in order: "/script.php?file=a.png" takes php from the part before '?'; "/folder/page"
  // has no dot and keeps php; in "/a.b/c.gif?x" only the last path part counts; "?q=1.x" has its
  // dot after '?' and keeps gif; the https address changes neither Host nor Pripona.
  TNDownload d;
  for (const Case& c : cases) {
    // The result is not checked: only what the call leaves in Host and Pripona.
    d.Ziskej(TNString(c.url.c_str()), false);
    EXPECT_EQ(d.Host.Str(), c.host) << c.url;
    EXPECT_EQ(d.Pripona.Str(), c.pripona) << c.url;
  }
}

TEST_F(Download, SavedBodiesGoToTheTempFolderUnderTheirNames) {
  const std::string folder = kurk3test::MakeTempDir("save");
  // The length is given because the bytes hold a NUL, which would end a C string early.
  const std::string binary("GIF89a\0\x01\x02rest", 13);
  standin_->Reply("/pic.gif", 200, binary);
  standin_->Reply("/page", 200, "plain");

  // The second argument is the folder saved bodies go to; every saved path below must begin with
  // it.
  TNDownload d(nullptr, folder);
  // Pozadavek with "GET" and the save flag writes the body to a file whose path lands in Soubor.
  ASSERT_TRUE(d.Pozadavek("GET", TNString(Url("/pic.gif").c_str()), true));
  const std::string first = d.Soubor.Str();
  EXPECT_EQ(kurk3test::ReadFileBytes(first), binary);
  EXPECT_EQ(d.Dokument.Str(), "GIF89a");  // the text stops at the first NUL byte
  ASSERT_EQ(first.rfind(folder, 0), 0u) << first;
  const std::string name = first.substr(folder.size());
  unsigned seconds = 0;
  unsigned number = 0;
  char ext[8] = {0};
  // The name is decimal seconds, a dash, a five-digit number, a dot and the extension; for seconds
  // 12 and number 42 it reads "12-00042.gif", 2 + 1 + 5 + 1 + 3 = 12 characters, which the size
  // check below demands.
  ASSERT_EQ(std::sscanf(name.c_str(), "%u-%5u.%7s", &seconds, &number, ext), 3) << name;
  EXPECT_EQ(std::string(ext), "gif");
  EXPECT_LT(number, 65535u);
  EXPECT_EQ(name.size(), std::to_string(seconds).size() + 1 + 5 + 1 + 3) << name;

  // The same address saved through Ziskej gets a different name ending ".gif.php", and the first
  // file stays as it was.
  ASSERT_TRUE(d.Ziskej(TNString(Url("/pic.gif").c_str()), true));
  const std::string second = d.Soubor.Str();
  EXPECT_NE(second, first);  // within the same second too
  EXPECT_EQ(second.substr(second.size() - 8), ".gif.php");
  EXPECT_EQ(kurk3test::ReadFileBytes(first), binary);

  ASSERT_TRUE(d.PosliFormular(TNString(Url("/page").c_str()), "a=1", true));
  EXPECT_EQ(d.Soubor.Str().substr(d.Soubor.Length() - 8), ".gif.php");  // no dot: previous one
  // The saved file holds this answer's body, not the picture's.
  EXPECT_EQ(kurk3test::ReadFileBytes(d.Soubor.Str()), "plain");

  // Without the save flag nothing is written and Soubor stays.
  const std::string kept = d.Soubor.Str();
  ASSERT_TRUE(d.Ziskej(TNString(Url("/page").c_str()), false));
  EXPECT_EQ(d.Soubor.Str(), kept);
}

TEST_F(Download, AnExtensionThatIsNoPlainWordCannotMoveTheFile) {
  const std::string folder = kurk3test::MakeTempDir("safe");
  standin_->Reply("/x", 200, "body");
  TNDownload d(nullptr, folder);
  d.Pripona = "x/../../escape";
  // The address has no dot after the host, so the odd extension stays in Pripona.
  ASSERT_TRUE(d.Ziskej(TNString(Url("/x").c_str()), true));
  // Pripona keeps the odd value, yet the saved name has no '/' after the folder and ends in
  // ".htm.php", so the default extension takes its place in the name.
  EXPECT_EQ(d.Pripona.Str(), "x/../../escape");
  const std::string saved = d.Soubor.Str();
  EXPECT_EQ(saved.rfind(folder, 0), 0u);
  EXPECT_EQ(saved.find('/', folder.size()), std::string::npos) << saved;
  EXPECT_EQ(saved.substr(saved.size() - 8), ".htm.php");
  EXPECT_EQ(kurk3test::ReadFileBytes(saved), "body");
}

TEST_F(Download, FailuresAndHttpErrors) {
  RawServer gone;
  // Started and stopped at once, the server leaves an address where nothing listens, so the
  // connection is refused.
  ASSERT_TRUE(gone.Start(RawServer::Mode::Close));
  const std::string refused = gone.Base() + "/x";
  gone.Stop();
  standin_->Reply("/missing", 404, "not here");

  TNDownload d;
  // Set beforehand to show that a refused connection leaves Dokument as it was.
  d.Dokument = "earlier";
  EXPECT_FALSE(d.Ziskej(TNString(refused.c_str()), false));
  // No HTTP status was received, so the code stays 0 while TextVysledku still describes the
  // failure.
  EXPECT_EQ(d.KodVysledku, 0);
  EXPECT_FALSE(d.TextVysledku.IsEmpty());
  EXPECT_EQ(d.Dokument.Str(), "earlier");

  // Only the start of Pricina is fixed; the rest may vary.
  EXPECT_EQ(d.Pricina.rfind("server 127.0.0.1 spojení nepřijal", 0), 0u) << d.Pricina;

  // An HTTP error fails; the answer is still there to read.
  EXPECT_FALSE(d.Ziskej(TNString(Url("/missing").c_str()), false));
  EXPECT_EQ(d.KodVysledku, 404);
  EXPECT_EQ(d.TextVysledku.Str(), "Not Found");
  EXPECT_EQ(d.Dokument.Str(), "not here");
  EXPECT_EQ(d.Pricina, "server odpověděl stavem HTTP 404 místo úspěšné odpovědi");
}

TEST_F(Download, TakingOverASessionCopiesCookiesAndReferer) {
  standin_->Reply("/home", 200, "home", {{"Set-Cookie", "JSESSIONID=77"}});
  standin_->Reply("/captcha.png", 200, "png");
  TNDownload home;
  ASSERT_TRUE(home.Ziskej(TNString(Url("/home").c_str()), false));
  TNDownload picture;
  EXPECT_FALSE(picture.PrevezmiRelaci(nullptr));
  ASSERT_TRUE(picture.PrevezmiRelaci(&home));
  EXPECT_EQ(TNHttpClient::CookiePairs(picture.Cookies.Str()),
            (std::vector<std::string>{"JSESSIONID=77"}));
  EXPECT_EQ(picture.Referer.Str(), HostPort());
  ASSERT_TRUE(picture.Ziskej(TNString(Url("/captcha.png").c_str()), false));
  auto got = standin_->RequestsFor("/captcha.png");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Header("Cookie"), "JSESSIONID=77");
  EXPECT_EQ(got[0].Header("Referer"), HostPort());
}

// --- pictures ---------------------------------------------------------------------------

void AppendTo(void* context, void* data, int size) {
  // Write callback for the stb writers: appends each chunk to the std::string passed as context.
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}

// Reads a little-endian 32-bit value at offset at; each byte goes through uint8_t first so a char
// above 127 is not sign-extended.
uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// Pixel (x, y) of a bottom-up 24-bit BMP as r, g, b.
std::vector<int> BmpPixel(const std::string& bmp, int x, int y) {
  // Header offsets 10, 18 and 22 hold the pixel data start, width and height. Rows are padded to a
  // multiple of 4 bytes: width 3 gives 9 bytes, rounded to 12. Row height-1-y is used since the
  // bottom row is stored first, and bytes are read back to front because each pixel is stored
  // blue, green, red.
  const uint32_t offset = Le32(bmp, 10);
  const int width = static_cast<int>(Le32(bmp, 18));
  const int height = static_cast<int>(Le32(bmp, 22));
  const size_t row = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  const size_t at = offset + row * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x) * 3;
  return {static_cast<uint8_t>(bmp[at + 2]), static_cast<uint8_t>(bmp[at + 1]),
          static_cast<uint8_t>(bmp[at])};
}

TEST(Picture, ConvertsToA24BitBitmapAndDeletesTheSource) {
  const std::string folder = kurk3test::MakeTempDir("pic");
  // 3 x 2: red, green, blue / white, transparent, half-transparent black.
  const unsigned char rgba[] = {255, 0,   0,   255, 0,  255, 0,  255, 0, 0, 255, 255,
                                255, 255, 255, 255, 10, 20,  30, 0,   0, 0, 0,   128};
  std::string png;
  // Stride 12 is 3 pixels of 4 bytes each.
  ASSERT_NE(stbi_write_png_to_func(AppendTo, &png, 3, 2, 4, rgba, 12), 0);
  const std::string source = folder + "captcha.png";
  const std::string target = folder + "captcha.bmp";
  ASSERT_TRUE(kurk3test::WriteFileBytes(source, png));
  // The target is filled first, so the check below shows the conversion replaced it.
  ASSERT_TRUE(kurk3test::WriteFileBytes(target, "old bitmap"));

  ASSERT_TRUE(TNDownload::ObrazekNaBitmapu(source, target));
  // The source reads back empty afterward: the conversion deletes it.
  EXPECT_TRUE(kurk3test::ReadFileBytes(source).empty());
  const std::string bmp = kurk3test::ReadFileBytes(target);
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(Le32(bmp, 18), 3u);
  EXPECT_EQ(Le32(bmp, 22), 2u);
  EXPECT_EQ(static_cast<uint8_t>(bmp[28]), 24);  // bits per pixel
  EXPECT_EQ(BmpPixel(bmp, 0, 0), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(BmpPixel(bmp, 1, 0), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(BmpPixel(bmp, 2, 0), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(BmpPixel(bmp, 0, 1), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(BmpPixel(bmp, 1, 1), (std::vector<int>{255, 255, 255}));  // transparent over white
  // Black at alpha 128 over white: 255 × (255 − 128) / 255 = 127 in each channel.
  EXPECT_EQ(BmpPixel(bmp, 2, 1), (std::vector<int>{127, 127, 127}));
}

TEST(Picture, JpegIsReadToo) {
  const std::string folder = kurk3test::MakeTempDir("jpg");
  // 16 × 8 pixels of flat grey; JPEG is lossy, so the pixel is checked within 3 of 200.
  std::vector<unsigned char> grey(16 * 8 * 3, 200);
  std::string jpg;
  ASSERT_NE(stbi_write_jpg_to_func(AppendTo, &jpg, 16, 8, 3, grey.data(), 95), 0);
  ASSERT_TRUE(kurk3test::WriteFileBytes(folder + "p.jpg", jpg));
  ASSERT_TRUE(TNDownload::ObrazekNaBitmapu(folder + "p.jpg", folder + "p.bmp"));
  const std::string bmp = kurk3test::ReadFileBytes(folder + "p.bmp");
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(Le32(bmp, 18), 16u);
  EXPECT_EQ(Le32(bmp, 22), 8u);
  std::vector<int> p = BmpPixel(bmp, 5, 5);
  for (int v : p) EXPECT_NEAR(v, 200, 3);
}

// Four threads convert 15 pictures each, every one with its own shade t × 60 + i, at most 194, so
// results crossed between threads show as a wrong pixel; wrong is atomic since all threads count
// into it.
TEST(Picture, ConvertsOnSeveralThreadsAtOnce) {
  const std::string folder = kurk3test::MakeTempDir("threads");
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&folder, &wrong, t] {
      for (int i = 0; i < 15; ++i) {
        const unsigned char shade = static_cast<unsigned char>(t * 60 + i);
        std::vector<unsigned char> rgb(5 * 4 * 3, shade);
        std::string png;
        stbi_write_png_to_func(AppendTo, &png, 5, 4, 3, rgb.data(), 15);
        const std::string base = folder + std::to_string(t) + "-" + std::to_string(i);
        if (!kurk3test::WriteFileBytes(base + ".png", png) ||
            !TNDownload::ObrazekNaBitmapu(base + ".png", base + ".bmp")) {
          ++wrong;
          continue;
        }
        const std::string bmp = kurk3test::ReadFileBytes(base + ".bmp");
        // (4, 3) is the bottom-right pixel of the 5 × 4 picture.
        if (bmp.size() < 54 || BmpPixel(bmp, 4, 3) != std::vector<int>{shade, shade, shade})
          ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(Picture, MissingOrBrokenSourcesFail) {
  const std::string folder = kurk3test::MakeTempDir("bad");
  // A missing source fails and writes no target.
  EXPECT_FALSE(TNDownload::ObrazekNaBitmapu(folder + "none.gif", folder + "out.bmp"));
  EXPECT_TRUE(kurk3test::ReadFileBytes(folder + "out.bmp").empty());

  struct Case {
    const char* label;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"html error page", "<html>Service unavailable</html>"},
      {"truncated gif header", "GIF89a\x10\x00"},
      {"png signature only", "\x89PNG\r\n\x1a\n"},
  };
  for (const Case& c : cases) {
    const std::string source = folder + "in.gif";
    ASSERT_TRUE(kurk3test::WriteFileBytes(source, c.bytes));
    EXPECT_FALSE(TNDownload::ObrazekNaBitmapu(source, folder + "out.bmp")) << c.label;
    EXPECT_EQ(kurk3test::ReadFileBytes(source), c.bytes) << c.label;  // kept for a look
    EXPECT_TRUE(kurk3test::ReadFileBytes(folder + "out.bmp").empty()) << c.label;
  }
}

// Only whole PNG, JPEG and GIF pictures of a code's size are read; the size their header claims
// is checked before any pixel memory is taken.
TEST(Picture, OnlyWholePortalPicturesWithinTheBoundsAreRead) {
  // Builds an in-memory PNG of one flat shade.
  auto png = [](int w, int h, unsigned char shade) {
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, shade);
    std::string out;
    stbi_write_png_to_func(AppendTo, &out, w, h, 3, rgb.data(), w * 3);
    return out;
  };
  std::vector<unsigned char> grey(64 * 32 * 3, 90);
  std::string jpg, bmp, tga;
  stbi_write_jpg_to_func(AppendTo, &jpg, 64, 32, 3, grey.data(), 90);
  stbi_write_bmp_to_func(AppendTo, &bmp, 64, 32, 3, grey.data());
  stbi_write_tga_to_func(AppendTo, &tga, 64, 32, 3, grey.data());
  // Noise does not compress: a code-sized picture of more than 2 MiB.
  std::vector<unsigned char> noise(900 * 900 * 3);
  uint32_t r = 12345;
  for (unsigned char& b : noise)
    b = static_cast<unsigned char>((r = r * 1103515245u + 12345u) >> 24);
  std::string bigFile;
  stbi_write_png_to_func(AppendTo, &bigFile, 900, 900, 3, noise.data(), 900 * 3);
  ASSERT_GT(bigFile.size(), TNPicture::kMaxBytes);
  // A 1 x 1 GIF: header, colour table, image, LZW data, trailer.
  const std::string gif(
      "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
      ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
      35);
  // A PNG whose header claims 16384 x 16384 pixels over the data of a small one.
  std::string claims = png(4, 4, 50);
  // Offset 16 is where the PNG header keeps width and height, so only the claimed size changes.
  claims.replace(16, 8, std::string("\x00\x00\x40\x00\x00\x00\x40\x00", 8));

  // 2000 × 2000 is read while 2001 in either direction is refused, so each side is capped at 2000;
  // BMP, TGA and PNM are refused though whole, and a cut file of an accepted format is refused
  // too.
  struct Case {
    const char* what;
    std::string bytes;
    bool read;
  } cases[] = {
      {"PNG", png(40, 20, 10), true},
      {"JPEG", jpg, true},
      {"GIF", gif, true},
      {"PNG of 2000 x 2000", png(2000, 2000, 7), true},
      {"PNG of 2001 x 1", png(2001, 1, 7), false},
      {"PNG of 1 x 2001", png(1, 2001, 7), false},
      {"PNG claiming 16384 x 16384", claims, false},
      {"PNG over 2 MiB", bigFile, false},
      {"BMP", bmp, false},
      {"TGA", tga, false},
      {"PNM", "P6\n2 1\n255\n" + std::string(6, '\x40'), false},
      {"PNG without its end", png(40, 20, 10).substr(0, png(40, 20, 10).size() - 12), false},
      {"JPEG cut in half", jpg.substr(0, jpg.size() / 2), false},
      {"JPEG without its end marker", jpg.substr(0, jpg.size() - 2), false},
      {"GIF without its trailer", gif.substr(0, gif.size() - 1), false},
  };
  for (const Case& c : cases) {
    // Filled first so a refusal must leave the output exactly as it was.
    std::string out = "untouched";
    EXPECT_EQ(TNPicture::ToBmp24(c.bytes, out), c.read) << c.what;
    if (c.read)
      EXPECT_EQ(out.substr(0, 2), "BM") << c.what;
    else
      EXPECT_EQ(out, "untouched") << c.what;
  }
}

// A reply is read in the charset its Content-Type declares, into the program's Windows-1250.
TEST(Charset, RepliesAreReadInTheirDeclaredCharset) {
  // The Windows-1250 bytes are made from the UTF-8 text by the program's own converter.
  const std::string cp1250 = TNText::Utf8ToCp1250("Kód nesouhlasí: Šťastný žluťoučký kůň");
  const std::string utf8 = "Kód nesouhlasí: Šťastný žluťoučký kůň";
  // The same words in ISO-8859-2: Š ť ž ů differ from Windows-1250 in that range.
  std::string latin2 = cp1250;
  for (char& c : latin2) {
    switch (static_cast<unsigned char>(c)) {
      case 0x8A:
        c = '\xA9';
        break;  // Š
      case 0x9D:
        c = '\xBB';
        break;  // ť
      case 0x9E:
        c = '\xBE';
        break;  // ž
      default:
        break;
    }
  }
  // The substitution must have changed something, or the ISO-8859-2 case would prove nothing.
  ASSERT_NE(latin2, cp1250);
  // Charset names match in any case and with quotes, a UTF-8 byte order mark is dropped, and a
  // missing or unknown charset leaves the bytes as they are. In the last row the smiley has no
  // Windows-1250 form and the lone 0xC3 starts a cut sequence, so each turns into one '?'.
  struct Case {
    const char* headers;
    std::string body;
    std::string read;
  } cases[] = {
      {"Content-Type: text/html; charset=utf-8\r\n", utf8, cp1250},
      {"content-type: text/html;charset=\"UTF-8\"\r\n", "\xEF\xBB\xBF" + utf8, cp1250},
      {"Content-Type: text/html; charset=ISO-8859-2\r\n", latin2, cp1250},
      {"Content-Type: text/html; charset=windows-1250\r\n", cp1250, cp1250},
      {"Content-Type: text/html\r\n", cp1250, cp1250},
      {"", cp1250, cp1250},
      {"Content-Type: text/html; charset=koi8-r\r\n", cp1250, cp1250},
      {"Content-Type: text/html; charset=utf-8\r\n", "☺ \xC3", "? ?"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TNDownload::NaCp1250(c.body, c.headers), c.read) << c.headers;
}

TEST_F(Download, ThePageIsKeptInWindows1250AndTheSavedFileAsSent) {
  const std::string folder = kurk3test::MakeTempDir("charset");
  const std::string utf8 = "Opsaný kód nesouhlasí.";
  // A scripted reply, so the page can carry a Content-Type with a charset.
  kurk3standin::ScriptedReply page;
  page.path = "/page";
  page.body = utf8;
  page.contentType = "text/html; charset=utf-8";
  ASSERT_TRUE(standin_->Script(page));
  TNDownload d(nullptr, folder);
  ASSERT_TRUE(d.Ziskej(TNString(Url("/page").c_str()), true));
  // Dokument holds the text converted to Windows-1250, while the saved file keeps the bytes
  // exactly as sent.
  EXPECT_EQ(d.Dokument.Str(), TNText::Utf8ToCp1250(utf8));
  EXPECT_EQ(kurk3test::ReadFileBytes(d.Soubor.Str()), utf8);
}

}  // namespace
