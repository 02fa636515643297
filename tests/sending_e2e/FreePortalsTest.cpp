// SPDX-License-Identifier: GPL-3.0-or-later
// Gateways 1, 2 and 3 end to end: the worker, the portal flows, the picture-code hand-off
// through the window's "Captcha" page and the result handling against the stand-in portals,
// which draw real picture codes and check the code typed.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "E2EFixture.h"
#include "platform/TNFileSystem.h"
#include "platform/TNPicture.h"
#include "sending/TNCaptcha.h"
#include "sending/TNO2SMS.h"
#include "sending/TNTMobileSMS.h"

namespace {

using Lines = std::vector<std::string>;
using kurk3standin::RecordedRequest;
using kurk3standin::ScriptedReply;

// Path prefix of the home-server scripts that gateway 1 calls. The expected request paths for the
// urlid and captcha scripts are built by appending the script names to it.
const char* const kHome = "/products/sms-pigeon/app01/";

// Returns the value of cookie `name` from the request's Cookie header, up to the next ';' or the
// header's end, or an empty string when "name=" does not occur. Example: for "A=1; O2SESSION=xy;
// B=2" and name O2SESSION it returns "xy".
std::string CookieValue(const RecordedRequest& r, const std::string& name) {
  const std::string all = r.Header("Cookie");
  const size_t at = all.find(name + "=");
  if (at == std::string::npos) return std::string();
  // Skips the name and its '='. For "VFSESSION" found at 0, the value starts at 10.
  const size_t start = at + name.size() + 1;
  const size_t end = all.find(';', start);
  // A missing ';' keeps the rest of the header. Otherwise the length is the distance from start to
  // the ';'.
  return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class FreePortalSend : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    // Each key is set empty so that a refusal count, error window text or delivery record left by
    // an earlier test does not carry into this one.
    for (const char* key :
         {"captcha.code", "o2.refuse", "o2.reason", "tmobile.errors", "tmobile.error",
          "vodafone.delivered", "o2.delivered", "tmobile.delivered"})
      Standin().Inner().SetValue(key, "");
    // Gateway 1 posts this number as its sender. The delivery test expects
    // senderMsisdn=420777000111 in the form body.
    s().SetText("VodafoneSender", "420777000111");
    // Set to zero for every test in this file and put back to 1000 in TearDown, after the worker
    // has been stopped by the base TearDown.
    TNTMobileSMS::ProdlevaMs.store(0);
  }
  void TearDown() override {
    StandinTest::TearDown();
    TNTMobileSMS::ProdlevaMs.store(1000);
  }
  std::string Value(const std::string& key) { return Standin().Inner().GetValue(key); }
  void SetValue(const std::string& key, const std::string& v) {
    Standin().Inner().SetValue(key, v);
  }
  // The "Captcha" page: answers with what `typed` gives for the n-th picture (0-based), after
  // checking that the picture waits as a bitmap in the temporary folder.
  void Answer(std::function<TNDialogAnswer(int)> typed) {
    // Counted anew for each Answer, so `pictures` tells how many picture pages this send opened.
    // The lambda's post-increment makes the first page n = 0.
    pictures = 0;
    // `typed` is captured by value because the handler is called long after Answer returns.
    port.onDialog = [this, typed](const std::string& page) {
      EXPECT_EQ(page, "Captcha");
      std::string bmp;
      // The picture must already be on disk when the page opens. It must start with the bitmap
      // signature "BM" and be wider than 50 pixels.
      EXPECT_TRUE(TNFileSystem::ReadAll(TNCaptcha::CestaObrazku(), bmp));
      EXPECT_EQ(bmp.substr(0, 2), "BM");
      int w = 0, h = 0;
      EXPECT_TRUE(TNPicture::Size(bmp, w, h));
      EXPECT_GT(w, 50);
      return typed(pictures++);
    };
  }
  // Types the code the portal drew.
  void TypeRight(const std::string& portal) {
    // The code is read when each page opens, not when TypeRight is called, so every new picture is
    // answered with its own code.
    Answer([this, portal](int) { return Typed(Value(portal + ".code")); });
  }
  // An opened and confirmed page carries the typed text as the code to post.
  static TNDialogAnswer Typed(const std::string& code) {
    TNDialogAnswer a;
    a.opened = true;
    a.confirmed = true;
    a.text = code;
    return a;
  }
  // Opened but not confirmed: the page was closed. The hand-off test expects this to end the send
  // as a user cancel with result 3997.
  static TNDialogAnswer Closed() {
    TNDialogAnswer a;
    a.opened = true;
    return a;
  }
  int pictures = 0;
};

// ----- O2 -----------------------------------------------------------------------------------

TEST_F(FreePortalSend, O2DeliversWithTheFormReadFromThePage) {
  TypeRight("o2");
  // Result 1 means every part was delivered. The recipient is passed explicitly because the
  // fixture's default number is used for gateway 1.
  ASSERT_EQ(Send(2, "Příliš žluťoučký kůň", "601234567"), 1);
  EXPECT_EQ(port.progress,
            (Lines{"Zahajuji odesílání zprávy...", "Odesílám část zprávy 1 z celkových 1...",
                   "Stahuji captchu...", "Zadán kryptogram " + Value("o2.code"),
                   "Část zprávy odeslána.", "Všechny části zprávy byly úspěšně odeslány."}));
  EXPECT_EQ(pictures, 1);
  // The portal records the accepted text with its diacritics removed and a trailing newline.
  EXPECT_EQ(Value("o2.delivered"), "Prilis zlutoucky kun\n");
  const auto home = Requests("/");
  const auto picture = Requests("/captcha/show.png");
  const auto post = Requests("/sms/send");
  // Exactly one home fetch, one picture and one post: no retries happened.
  ASSERT_EQ(home.size(), 1u);
  ASSERT_EQ(picture.size(), 1u);
  ASSERT_EQ(post.size(), 1u);
  // The picture and the post must share the session cookie, or the code typed would belong to
  // another session.
  const std::string session = CookieValue(post[0], "O2SESSION");
  ASSERT_FALSE(session.empty());
  EXPECT_EQ(CookieValue(picture[0], "O2SESSION"), session);
  const std::string field = Value("o2.field." + session);
  EXPECT_EQ(post[0].method, "POST");
  // The field order is fixed. The text has spaces encoded as '+', and the code comes last.
  EXPECT_EQ(post[0].body, field + "=1&receiver_phone=601234567&text=Prilis+zlutoucky+kun&captcha=" +
                              Value("o2.code"));
  EXPECT_EQ(post[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  // Both Referer headers carry host and port without a scheme.
  const std::string host = "127.0.0.1:" + std::to_string(Standin().HttpPort());
  EXPECT_EQ(picture[0].Header("Referer"), host);
  EXPECT_EQ(post[0].Header("Referer"), host);
  // The picture file is removed once the send has ended.
  EXPECT_FALSE(TNFileSystem::CanRead(TNCaptcha::CestaObrazku()));
  // Compose ticks "archive", so one delivered message leaves one archive entry.
  ASSERT_EQ(k->archiv->Pocet(), 1);
}

TEST_F(FreePortalSend, O2ThreeRefusalsOfOnePartEndTheSend) {
  // The portal refuses the next three posts, so part 1 never gets through and part 2 is never
  // attempted.
  SetValue("o2.refuse", "3");
  TypeRight("o2");
  const std::string text(61, 'a');  // two parts: 56 and 5 characters
  // -6 is the give-up result after the third refused attempt of one part.
  EXPECT_EQ(Send(2, text, "601234567"), -6);
  const std::string reason = "Chybně opsaný kód. <b>Zkuste to znovu.</b>";
  const std::string code1 = "Zadán kryptogram ";
  Lines want = {"Zahajuji odesílání zprávy..."};
  // Each attempt adds seven lines. The first two end with a restart and the third with the give-up
  // line, giving 1 + 3 × 7 = 22 lines.
  for (int i = 0; i < 3; ++i) {
    want.push_back("Odesílám část zprávy 1 z celkových 2...");
    want.push_back("Stahuji captchu...");
    // Placeholder for the line that names the typed code, which differs per picture. Only its
    // prefix is checked below.
    want.push_back("(code)");
    want.push_back("Při pokusu o odeslání zprávy došlo k následující chybě:");
    want.push_back(reason);
    want.push_back("--------------------------------------------------------");
    want.push_back(i < 2 ? "Restartuji proces odesílání..."
                         : "Ukončuji odesílání. Odešlete SMS znovu.");
  }
  ASSERT_EQ(port.progress.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    // rfind(prefix, 0) == 0 is a starts-with test.
    if (want[i] == "(code)")
      EXPECT_EQ(port.progress[i].rfind(code1, 0), 0u) << port.progress[i];
    else
      EXPECT_EQ(port.progress[i], want[i]) << i;
  }
  // Three posts and no fourth: the give-up stops before another attempt.
  EXPECT_EQ(Requests("/sms/send").size(), 3u);
  EXPECT_EQ(k->archiv->Pocet(), 0);
  // Sound 2 is the last one played after every failed or cancelled send in this file.
  EXPECT_EQ(port.sounds.back(), 2);
}

TEST_F(FreePortalSend, O2RefusalAfterADeliveredPartCountsAnew) {
  // Two refusals of part 1, delivered at the third attempt; two more refusals of part 2 and
  // delivered at its third: five posts, no give-up.
  SetValue("o2.refuse", "2");
  // Pictures 0 and 1 are refused and picture 2 delivers part 1, which uses up the refusals.
  // Picture 3 is part 2's first, so two refusals are armed again before its post. Pictures 3 and 4
  // are refused, and picture 5 delivers: six pictures and four restarts.
  Answer([this](int n) {
    if (n == 3) SetValue("o2.refuse", "2");
    return Typed(Value("o2.code"));
  });
  // 61 characters split into 56 and the five-character "konec".
  const std::string text = std::string(56, 'x') + "konec";
  EXPECT_EQ(Send(2, text, "601234567"), 1);
  int restarts = 0;
  for (const std::string& l : port.progress) restarts += l == "Restartuji proces odesílání...";
  EXPECT_EQ(restarts, 4);
  EXPECT_EQ(pictures, 6);
  // With more than one part, each delivered text carries its "i/n " prefix.
  EXPECT_EQ(Value("o2.delivered"), "1/2 " + std::string(56, 'x') + "\n2/2 konec\n");
}

TEST_F(FreePortalSend, O2SecondPartRefusedLeavesTheFirstMarkedSent) {
  Answer([this](int n) {
    // Picture 0 delivers part 1, so picture 1 is part 2's first. From then on every post is
    // refused until the give-up.
    if (n == 1) SetValue("o2.refuse", "3");
    return Typed(Value("o2.code"));
  });
  EXPECT_EQ(Send(2, std::string(60, 'y') + "z", "601234567"), -6);
  // The per-part flags keep part 1 marked as sent even though the send failed.
  EXPECT_TRUE(k->zprava->OdeslanaCast[0].load());
  EXPECT_FALSE(k->zprava->OdeslanaCast[1].load());
  EXPECT_EQ(Value("o2.delivered"), "1/2 " + std::string(56, 'y') + "\n");
  EXPECT_EQ(port.progress.back(), "Ukončuji odesílání. Odešlete SMS znovu.");
}

TEST_F(FreePortalSend, O2PageWithoutTheScriptPostsAnEmptyFieldName) {
  // A page with no script and a fixed session cookie "pevna". The reply below it counts as
  // acceptance.
  kurk3standin::HeaderList cookie = {{"Set-Cookie", "O2SESSION=pevna; Path=/"}};
  Standin().Reply("/", 200, "<html><body><form></form></body></html>", cookie);
  Standin().Reply("/sms/send", 200, "<span class=\"message right\">OK</span>");
  TypeRight("o2");
  EXPECT_EQ(Send(2, "Ahoj", "601234567"), 1);
  const auto post = Requests("/sms/send");
  ASSERT_EQ(post.size(), 1u);
  // With no hidden name found, the form still posts "=1" as its first pair.
  EXPECT_EQ(post[0].body, "=1&receiver_phone=601234567&text=Ahoj&captcha=" + Value("o2.code"));
  EXPECT_EQ(CookieValue(post[0], "O2SESSION"), "pevna");
}

// The expected names show the rule. The value assigned in `HTMLElement.prototype.y` or `.Y` is a
// prefix. A lower-case hidden input whose name starts with it gives its id. With no such id, or
// with an upper-case tag, the prefix itself is used. With no assignment, the result is empty.
TEST_F(FreePortalSend, O2HiddenFieldNameRule) {
  struct Case {
    const char* page;
    const char* name;
  } cases[] = {
      {"<script>HTMLElement.prototype.y = 'ab';</script><input type=\"hidden\" name=\"abc\" "
       "id=\"abcd7\" value=\"\">",
       "abcd7"},
      {"HTMLElement.prototype.Y = 'ab';<input type=\"hidden\" name=\"abX\" id=\"q\">", "q"},
      {"HTMLElement.prototype.y = 'ab';<INPUT type=\"hidden\" name=\"ab\" id=\"q\">", "ab"},
      {"HTMLElement.prototype.y = 'ab';<input type=\"hidden\" name=\"ab\" value=\"1\">", "ab"},
      {"<input type=\"hidden\" name=\"ab\" id=\"q\">", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TNO2SMS::SkrytePole(c.page), c.name) << c.page;
}

TEST_F(FreePortalSend, O2UnknownReplyEndsAtOnce) {
  // A reply with neither acceptance nor a known refusal gives -1 at once, with no restart.
  Standin().Reply("/sms/send", 200, "<html>Servis</html>");
  TypeRight("o2");
  EXPECT_EQ(Send(2, "Ahoj", "601234567"), -1);
  EXPECT_EQ(Lines(port.progress.end() - 2, port.progress.end()),
            (Lines{"CHYBA! Při pokusu o odeslání došlo k neznámé chybě.",
                   "Zkuste zprávu odeslat znovu nebo zvolte jinou SMS bránu."}));
}

// ----- the hand-off ---------------------------------------------------------------------------

TEST_F(FreePortalSend, ClosingOrCancellingAtThePictureSendsNoForm) {
  struct Case {
    const char* what;
    int brana;
    const char* to;
    const char* post;  // path of the form post
    // Each case picks a gateway, its recipient and the path its form is posted to.
    bool cancel;       // the send is cancelled while the picture waits; else the page is closed
  } cases[] = {
      {"O2 closed", 2, "601234567", "/sms/send", false},
      {"O2 cancelled", 2, "601234567", "/sms/send", true},
      {"Vodafone closed", 1, "777123456", "/", false},
      {"T-Mobile cancelled", 3, "603123456", "/open.jsp", true},
  };
  for (const Case& c : cases) {
    // Clears recorded requests and scripted replies between cases.
    Standin().Reset();
    // `c` is captured by reference. That holds because the handler is only called during this
    // iteration's Send. When cancelling, the page is still confirmed afterwards, to show that the
    // cancel wins over a typed code.
    Answer([&](int) {
      if (!c.cancel) return Closed();
      g().ZrusitOdesilani();
      return Typed(Value("o2.code"));
    });
    // 3997 is the user-cancel result. It differs from the fixture's initial 3998, so a result that
    // never arrived would not pass.
    EXPECT_EQ(Send(c.brana, "Ahoj", c.to), 3997) << c.what;
    // GETs of the form path are allowed, since gateways 1 and 3 also fetch it that way. Only a
    // POST would mean a form was sent.
    for (const RecordedRequest& r : Requests(c.post)) EXPECT_NE(r.method, "POST") << c.what;
    Lines tail(port.progress.end() - 2, port.progress.end());
    EXPECT_EQ(tail, (Lines{"Odesílání SMS bylo ukončeno uživatelem.", "Přerušeno uživatelem."}))
        << c.what;
    EXPECT_EQ(port.sounds.back(), 2) << c.what;
    EXPECT_EQ(k->archiv->Pocet(), 0) << c.what;
    EXPECT_FALSE(TNFileSystem::CanRead(TNCaptcha::CestaObrazku())) << c.what;
  }
}

// ----- Vodafone -------------------------------------------------------------------------------

TEST_F(FreePortalSend, VodafoneDeliversThroughTheHomeServerScripts) {
  // The first code is posted as typed, with its space; the portal checks it without one, so it
  // asks for a new code, and the second, typed right, is accepted.
  std::string first;
  // Example: a drawn "AB123" becomes "AB 123" for the first picture. Later pictures are answered
  // with the drawn code unchanged.
  Answer([this, &first](int n) {
    const std::string drawn = Value("vodafone.code");
    if (n == 0) first = drawn.substr(0, 2) + " " + drawn.substr(2);
    return Typed(n == 0 ? first : drawn);
  });
  ASSERT_EQ(Send(1, "Dobrý den, Věro", "777123456"), 1);
  const std::string second = port.progress.at(11).substr(std::string("Zadán kryptogram ").size());
  EXPECT_EQ(
      port.progress,
      (Lines{"Zahajuji odesílání zprávy...", "Odesílám část zprávy 1 z celkových 1...",
             "Stahuji captchu...", "Zadán kryptogram " + first, "Odesílání...",
             "Při pokusu o odeslání zprávy došlo k následující chybě:", "Opsaný kód nesouhlasí.",
             "--------------------------------------------------------",
             "Restartuji proces odesílání...", "Odesílám část zprávy 1 z celkových 1...",
             "Stahuji captchu...", "Zadán kryptogram " + second, "Odesílání...",
             "Část zprávy odeslána.", "Všechny části zprávy byly úspěšně odeslány."}));
  EXPECT_EQ(Value("vodafone.delivered"), "Dobry den, Vero\n");
  const auto all = Standin().Requests();
  std::vector<std::string> seen;
  // Records every request as "METHOD path" plus " tls" when it went over TLS, to check the whole
  // order.
  for (const RecordedRequest& r : all)
    seen.push_back(r.method + " " + r.path + (r.tls ? " tls" : ""));
  const std::string urlid = std::string(kHome) + "vodafone-urlid.php";
  const std::string captcha = std::string(kHome) + "vodafone-captcha.php";
  // One round takes seven requests: home, urlid script, home again, the captcha script twice, the
  // picture from home, then the post. Two rounds were needed.
  const Lines round = {"GET / tls",      "GET " + urlid, "GET / tls", "GET " + captcha,
                       "GET " + captcha, "GET / tls",    "POST / tls"};
  Lines twice = round;
  twice.insert(twice.end(), round.begin(), round.end());
  ASSERT_EQ(seen, twice);
  // The session is read from the second home fetch, the first one sent after the cookie was set.
  const std::string session = CookieValue(all[2], "VFSESSION");
  ASSERT_FALSE(session.empty());
  // These queries are percent-encoded fragments that embed the session. Example: "form-" + session
  // is sent as "form%2D" + session.
  EXPECT_EQ(all[1].query, "urlid=class%3D%22park%22%3Evfhome%2D" + session);
  EXPECT_EQ(all[2].query, "x=form%2D" + session);
  EXPECT_EQ(
      all[3].query.rfind("data=%3Cimg+src%3D%22%3Fx%3Dcap%2D" + session + "%26amp%3Brandom%3D", 0),
      0u)
      << all[3].query;
  EXPECT_EQ(all[4].query.rfind("formpar=id%3D%22id9%22+data%2Dtarget%3D%22post%2D" + session, 0),
            0u)
      << all[4].query;
  // Unlike the script queries, the picture query is sent unencoded.
  EXPECT_EQ(all[5].query.rfind("x=cap-" + session + "&random=", 0), 0u) << all[5].query;
  EXPECT_EQ(CookieValue(all[5], "VFSESSION"), session);
  EXPECT_EQ(all[5].Header("Referer"), Standin().HttpsBase() + "/egw/.0");
  EXPECT_EQ(all[6].query, "x=post%2D" + session);
  EXPECT_EQ(CookieValue(all[6], "VFSESSION"), session);
  // The first code appears verbatim in the expected body, space included. That is why the portal
  // refused it.
  EXPECT_EQ(all[6].body,
            "recipients:recipientInput=777123456&senderMsisdn=420777000111"
            "&text=Dobry+den%2C+Vero&captcha:password=" +
                first + "&id7_hf_0=&proof:field=vf-park&sendButton=1");
  // Guards the test itself: the first code really contained a space.
  EXPECT_NE(first.find(' '), std::string::npos);
  ASSERT_EQ(k->archiv->Pocet(), 1);
}

// Only the portal's acceptance delivers: three wrong codes, a refusal and a page of no known
// form are failures, with the portal's text shown as it wrote it, and nothing is archived.
TEST_F(FreePortalSend, VodafoneFailuresAreNoDelivery) {
  // The three lines that frame a portal's error text. The middle one is replaced per case.
  const Lines wrong = {
      "Při pokusu o odeslání zprávy došlo k následující chybě:", "Opsaný kód nesouhlasí.",
      "--------------------------------------------------------"};
  struct Case {
    const char* what;
    const char* refusal;  // "vodafone.refusal"
    const char* unknown;  // the page answering the post
    int32_t result;
    int pictures;
    Lines tail;
  } cases[] = {
      {"three wrong codes",
       "",
       nullptr,
       -6,
       3,
       {wrong[0], wrong[1], wrong[2], "Ukončuji odesílání. Odešlete SMS znovu."}},
      {"refused",
       "Denní limit bezplatných zpráv je vyčerpán.",
       nullptr,
       -1,
       1,
       {wrong[0], "Denní limit bezplatných zpráv je vyčerpán.", wrong[2],
        "Zkuste zprávu odeslat znovu nebo zvolte jinou SMS bránu."}},
      {"unknown page",
       "",
       "<html><body>Údržba systému</body></html>",
       -1,
       1,
       {"Odesílání...", "CHYBA! Při pokusu o odeslání došlo k neznámé chybě.",
        "Zkuste zprávu odeslat znovu nebo zvolte jinou SMS bránu."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Standin().Reset();
    SetValue("vodafone.refusal", c.refusal);
    // Scripts the reply to the form post only, so the flow reaches the post normally.
    if (c.unknown != nullptr) {
      ScriptedReply page;
      page.method = "POST";
      page.path = "/";
      page.body = c.unknown;
      page.contentType = "text/html; charset=utf-8";
      Standin().Script(page);
    }
    // In the refused and unknown-page cases the right code is typed, so the failure comes from the
    // portal. The wrong-code case types "XXXXX" every time and uses up all three attempts.
    const bool refused = c.refusal[0] != '\0' || c.unknown != nullptr;
    Answer([this, refused](int) { return Typed(refused ? Value("vodafone.code") : "XXXXX"); });
    EXPECT_EQ(Send(1, "Ahoj", "777123456"), c.result);
    EXPECT_EQ(pictures, c.pictures);
    ASSERT_GE(port.progress.size(), c.tail.size());
    // Compares the last tail.size() lines. The cast gives the iterator arithmetic a signed count.
    EXPECT_EQ(Lines(port.progress.end() - static_cast<long>(c.tail.size()), port.progress.end()),
              c.tail);
    int restarts = 0;
    for (const std::string& l : port.progress) restarts += l == "Restartuji proces odesílání...";
    // Every picture except the last is followed by a restart: two for three wrong codes, none
    // otherwise.
    EXPECT_EQ(restarts, c.pictures - 1);
    EXPECT_FALSE(k->zprava->OdeslanaCast[0].load());
    EXPECT_EQ(Value("vodafone.delivered"), "");
    EXPECT_EQ(k->archiv->Pocet(), 0);
    EXPECT_EQ(port.sounds.back(), 2);
  }
}

TEST_F(FreePortalSend, VodafoneDeliveredWithTheRightCode) {
  TypeRight("vodafone");
  ASSERT_EQ(Send(1, "Ahoj", "777123456"), 1);
  EXPECT_EQ(Value("vodafone.delivered"), "Ahoj\n");
}

TEST_F(FreePortalSend, VodafoneMissingMarkerEndsWithItsLine) {
  const std::string urlid = std::string(kHome) + "vodafone-urlid.php";
  const std::string captcha = std::string(kHome) + "vodafone-captcha.php";
  // Minimal fragments with the fixed session "pevna". Each case replaces one reply with a body
  // that lacks the next marker the flow needs.
  const std::string home = "<div id=\"id1\" class=\"park\">vfhome-pevna</div>";
  const std::string image =
      "<div class=\"captcha-image\"><img src=\"?x=cap-pevna&amp;random=7\"></div>";
  const std::string button = "<a name=\"sendButton\" data-target=\"post-pevna\">Odeslat</a>";
  const kurk3standin::HeaderList cookie = {{"Set-Cookie", "VFSESSION=pevna; Path=/"}};
  struct Case {
    std::string path, body, line, notRequested;
  } cases[] = {
      {"/", "<div id=\"id2\">x</div>", "Chyba: UrlID nebylo nalezeno.", urlid},
      {urlid, "<url>form-pevna</url>", "Chyba: UrlID nebylo nalezeno.", captcha},
      {"/", home, "Chyba: CaptchaID nebylo nalezeno.", captcha},
      {captcha, "<captcha_part2>1</captcha_part2>", "Chyba: captcha_part1 nebylo nalezeno.", ""},
      {captcha, "<captcha_part1>cap-pevna</captcha_part1>", "Chyba: captcha_part2 nebylo nalezeno.",
       ""},
      {"/", home + image, "Chyba: form_par1 nebylo nalezeno.", ""},
      {captcha, "<captcha_part1>a</captcha_part1><captcha_part2>b</captcha_part2>",
       "Chyba: form_par1 nebylo nalezeno.", ""},
  };
  TypeRight("vodafone");
  for (const Case& c : cases) {
    Standin().Reset();
    // The cookie is sent only when the home page is replaced, so the session survives those cases.
    Standin().Reply(c.path, 200, c.body, c.path == "/" ? cookie : kurk3standin::HeaderList{});
    // A missing marker gives result 0, and its own line is the last progress line.
    EXPECT_EQ(Send(1, "Ahoj", "777123456"), 0) << c.line;
    ASSERT_GE(port.progress.size(), 1u);
    EXPECT_EQ(port.progress.back(), c.line) << c.path << " " << c.body;
    if (!c.notRequested.empty()) {
      EXPECT_TRUE(Requests(c.notRequested).empty()) << c.line;
    }
    // Only the data of the picture was asked for, unless the form fragment's own reply failed.
    if (c.notRequested.empty()) {
      // Example: the last case's captcha reply has both parts, so the flow asks the script again
      // for the form fragment, giving 2 requests. The part-missing cases stop after 1.
      EXPECT_EQ(Requests(captcha).size(),
                c.path == captcha && c.line.find("form_par1") != std::string::npos ? 2u : 1u)
          << c.line;
    }
    // No picture and no post after a missing marker.
    for (const RecordedRequest& r : Requests("/")) {
      // No home request asked for the picture (no "random=") and none posted a form.
      EXPECT_EQ(r.query.find("random="), std::string::npos) << c.line;
      EXPECT_NE(r.method, "POST") << c.line;
    }
    EXPECT_EQ(pictures, 0);
  }
}

TEST_F(FreePortalSend, ConnectionFailureHasItsLineAndItsCause) {
  struct Case {
    const char* portal;
    int gateway;
    const char* number;
    const char* path;
    bool connectionLine;  // T-Mobile's flow has no line of its own for a lost connection
  } cases[] = {
      {"o2", 2, "601234567", "/captcha/show.png", true},
      {"tmobile", 3, "603123456", "/open/captcha.jpg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.portal);
    Standin().Reset();
    pictures = 0;
    // Drop closes the connection on the picture request, so the failure happens before any page
    // opens.
    kurk3standin::ScriptedReply drop;
    drop.path = c.path;
    drop.action = kurk3standin::ReplyAction::Drop;
    Standin().Script(drop);
    TypeRight(c.portal);
    // A lost connection gives result 0 on both gateways.
    EXPECT_EQ(Send(c.gateway, "Ahoj", c.number), 0);
    // The cause follows, so that a user can tell a dead network from a refused certificate.
    const auto cause =
        std::find_if(port.progress.begin(), port.progress.end(),
                     [](const std::string& l) { return l.rfind("Příčina: ", 0) == 0; });
    ASSERT_NE(cause, port.progress.end());
    // The cause must not be the first line, so that the line before it can be checked.
    ASSERT_NE(cause, port.progress.begin());
    // Requires some text after "Příčina: ", not just the label.
    EXPECT_GT(cause->size(), std::string("Příčina: .").size());
    // Compares as booleans: gateway 2 shows its connection line right before the cause, and
    // gateway 3 does not.
    EXPECT_EQ(*(cause - 1) ==
                  "Chyba připojení k serveru. Jste připojeni k internetu? Ukončuji odesílání.",
              c.connectionLine);
    EXPECT_EQ(pictures, 0);
  }
}

// ----- T-Mobile -------------------------------------------------------------------------------

TEST_F(FreePortalSend, TMobileDeliversWithTheCounterAndTheLengths) {
  TypeRight("tmobile");
  ASSERT_EQ(Send(3, "Žlutý kůň", "603123456"), 1);
  Lines want = {"Odesílám část zprávy 1 z celkových 1...", "Stahuji homepage SMS brány...",
                "Stahuji captchu...", "Odesílám zprávu..."};
  // A delivered part shows ten waiting lines before "Část zprávy odeslána.".
  for (int i = 0; i < 10; ++i) want.push_back("Vyčkávám na odeslání...");
  want.push_back("Část zprávy odeslána.");
  want.push_back("Všechny části zprávy byly úspěšně odeslány.");
  EXPECT_EQ(port.progress, want);
  const auto open = Requests("/open.jsp");
  // The form page is fetched by GET, then posted with an empty body and every field in the query.
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0].method, "GET");
  EXPECT_EQ(open[1].method, "POST");
  EXPECT_EQ(open[1].body, "");
  const std::string session = CookieValue(open[1], "TMSESSION");
  EXPECT_EQ(CookieValue(Requests("/open/captcha.jpg").at(0), "TMSESSION"), session);
  EXPECT_EQ(open[1].query, "counter=" + Value("tmobile.counter." + session) +
                               "&recipient=603123456&mtype=0&text=Zluty+kun&cntr2=9&cntr1=151"
                               "&captcha=" +
                               Value("tmobile.code"));
  EXPECT_EQ(Value("tmobile.delivered"), "Zluty kun\n");
}

TEST_F(FreePortalSend, TMobileTwoPartsCarryTheirLengths) {
  TypeRight("tmobile");
  ASSERT_EQ(Send(3, std::string(161, 'a'), "603123456"), 1);
  const auto open = Requests("/open.jsp");
  ASSERT_EQ(open.size(), 4u);
  EXPECT_NE(open[1].query.find("&cntr2=160&cntr1=0&"), std::string::npos);
  EXPECT_NE(open[3].query.find("&cntr2=9&cntr1=151&"), std::string::npos);
}

TEST_F(FreePortalSend, TMobileErrorWindows) {
  const std::string notTmobile = "ZPRÁVU NELZE ODESLAT: Číslo příjemce není ze sítě T-Mobile.";
  // A number of another network ends at once, without a restart.
  TypeRight("tmobile");
  // A recipient outside the gateway's network ends with result 0 and no error-window header.
  EXPECT_EQ(Send(3, "Ahoj", "777123456"), 0);
  EXPECT_EQ(Lines(port.progress.end() - 2, port.progress.end()),
            (Lines{notTmobile, "Zpráva NEBYLA odeslána!"}));
  for (const std::string& l : port.progress) EXPECT_NE(l, "Při odesílání došlo k chybě:");

  // A wrong code restarts the part with a new picture.
  Standin().Reset();
  // The first picture gets a wrong code and the second the drawn one: two pictures, then delivery.
  Answer([this](int n) { return Typed(n == 0 ? "XXXXX" : Value("tmobile.code")); });
  EXPECT_EQ(Send(3, "Ahoj", "603123456"), 1);
  EXPECT_EQ(pictures, 2);
  const Lines& p = port.progress;
  // After the wrong-code line come the header, a restart and the part started again.
  const auto at = std::find(p.begin(), p.end(), "CHYBA: Chybně opsaný kód z obrázku.");
  ASSERT_NE(at, p.end());
  EXPECT_EQ(at[1], "Při odesílání došlo k chybě:");
  EXPECT_EQ(at[2], "Restartuji proces odesílání...");
  EXPECT_EQ(at[3], "Odesílám část zprávy 1 z celkových 1...");

  // An unexpected item is shown as the page has it.
  Standin().Reset();
  // One error window with markup. It is shown as written, tags included, on the line before the
  // header.
  SetValue("tmobile.errors", "1");
  SetValue("tmobile.error", "Chyba <b>č. 5</b>");
  TypeRight("tmobile");
  EXPECT_EQ(Send(3, "Ahoj", "603123456"), 1);
  const auto item =
      std::find(port.progress.begin(), port.progress.end(), "Při odesílání došlo k chybě:");
  ASSERT_NE(item, port.progress.end());
  // The page declares UTF-8: the item reads as the portal wrote it.
  EXPECT_EQ(item[-1], "Chyba <b>č. 5</b>");
  EXPECT_EQ(item[1], "Restartuji proces odesílání...");
}

TEST_F(FreePortalSend, TMobileFiftiethErrorWindowEndsTheSend) {
  // Twenty error windows for part 1, then it is delivered; thirty more for part 2: the 50th of
  // the send ends it.
  SetValue("tmobile.errors", "20");
  // Part 1 uses pictures 0–20: twenty error windows, then delivery. Picture 21 starts part 2, so
  // thirty more are armed. Twenty plus thirty reaches the 50th window of the send.
  Answer([this](int n) {
    if (n == 21) SetValue("tmobile.errors", "30");
    return Typed(Value("tmobile.code"));
  });
  EXPECT_EQ(Send(3, std::string(161, 'b'), "603123456"), -6);
  int restarts = 0, errors = 0;
  for (const std::string& l : port.progress) {
    restarts += l == "Restartuji proces odesílání...";
    errors += l == "Při odesílání došlo k chybě:";
  }
  EXPECT_EQ(errors, 50);
  // Forty-nine restarts: the 50th window ends the send instead of restarting.
  EXPECT_EQ(restarts, 49);
  EXPECT_EQ(Lines(port.progress.end() - 2, port.progress.end()),
            (Lines{"Ukončuji odesílání. Odešlete SMS znovu.", "Zpráva NEBYLA odeslána!"}));
  EXPECT_TRUE(k->zprava->OdeslanaCast[0].load());
  EXPECT_FALSE(k->zprava->OdeslanaCast[1].load());
}

// A notice that is not the acceptance starts the part again, three attempts; the third ends the
// send with the notice shown.
TEST_F(FreePortalSend, TMobileNoticeWithoutTheAcceptanceIsTriedThreeTimes) {
  ScriptedReply notice;
  notice.method = "POST";
  notice.path = "/open.jsp";
  notice.body = "<div id=\"gt-noticeWindow\"><ul><li>Zpráva čeká ve frontě.</li></ul></div>";
  notice.contentType = "text/html; charset=utf-8";
  // The notice answers three posts. Each is a new attempt with its own picture.
  notice.times = 3;
  Standin().Script(notice);
  TypeRight("tmobile");
  EXPECT_EQ(Send(3, "Ahoj", "603123456"), -6);
  EXPECT_EQ(pictures, 3);
  int shown = 0, restarts = 0;
  for (const std::string& l : port.progress) {
    shown += l == "Zpráva čeká ve frontě.";
    restarts += l == "Restartuji proces odesílání...";
  }
  EXPECT_EQ(shown, 3);
  // The notice is shown on every attempt. Only the first two are followed by a restart.
  EXPECT_EQ(restarts, 2);
  EXPECT_EQ(Lines(port.progress.end() - 3, port.progress.end()),
            (Lines{"Zpráva čeká ve frontě.", "Ukončuji odesílání. Odešlete SMS znovu.",
                   "Zpráva NEBYLA odeslána!"}));
  EXPECT_EQ(Value("tmobile.delivered"), "");
  EXPECT_EQ(k->archiv->Pocet(), 0);
}

// A picture the program does not read (too large, claiming a huge size, another format, cut)
// ends the send with its line; nobody is asked for a code and nothing is posted.
TEST_F(FreePortalSend, AnUnreadablePictureEndsTheSendBeforeThePost) {
  // A PNG header claiming 16384 x 16384 pixels.
  const std::string huge =
      std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0\x08\x02\0\0\0", 29) +
      std::string(4, '\0');
  // "BM" plus 60 zero bytes: a bitmap header where gateway 3 serves its picture as JPEG.
  const std::string bmp = "BM" + std::string(60, '\0');
  struct Case {
    const char* what;
    int gateway;
    const char* number;
    const char* picture;
    const char* post;
    std::string bytes;
  } cases[] = {
      {"O2, huge PNG", 2, "601234567", "/captcha/show.png", "/sms/send", huge},
      {"T-Mobile, bitmap", 3, "603123456", "/open/captcha.jpg", "/open.jsp", bmp},
      {"T-Mobile, cut JPEG", 3, "603123456", "/open/captcha.jpg", "/open.jsp",
       std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Standin().Reset();
    // Replaces only the picture. The rest of the portal's flow runs unchanged.
    Standin().Reply(c.picture, 200, c.bytes);
    // The page must never open here, so the code it would type does not matter.
    TypeRight("o2");
    const int32_t result = Send(c.gateway, "Ahoj", c.number);
    // An unreadable picture gives result 0 with its own line. No page opens, no form is posted and
    // nothing is archived.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(pictures, 0);
    EXPECT_NE(std::find(port.progress.begin(), port.progress.end(),
                        "Chyba: obrázek s kódem nelze načíst."),
              port.progress.end());
    for (const RecordedRequest& r : Requests(c.post)) EXPECT_NE(r.method, "POST");
    EXPECT_EQ(k->archiv->Pocet(), 0);
  }
}

}  // namespace
