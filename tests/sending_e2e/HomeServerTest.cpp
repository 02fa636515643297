// SPDX-License-Identifier: GPL-3.0-or-later
// The home-server client against the stand-in: requests leave the main thread free and end at
// once when the program stops.
#include <atomic>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "E2EFixture.h"
#include "core/TNDeployment.h"
#include "core/TNDirs.h"
#include "core/TNText.h"
#include "online/TNDomovskyServer.h"
#include "online/TNUpdate.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"

namespace {

using kurk3standin::ReplyAction;
using kurk3standin::ScriptedReply;

// Path prefix of every home-server script; each test builds a full path as kHomeBase plus the
// script name, for example kHomeBase + "login.php", and both scripted replies and recorded
// requests are matched on that full path.
const char* const kHomeBase = "/products/sms-pigeon/app01/";

// Adds nothing to StandinTest; it gives the home-server tests their own group name and a base for
// HomeLogin.
class HomeServer : public StandinTest {};

TEST_F(HomeServer, AccountCommandRunsOnTheWorkerAndStopEndsAHangingRequest) {
  ScriptedReply hang;
  hang.path = std::string(kHomeBase) + "get-user-account-info.php";
  // A hanging reply whose 90000 ms delay is twice the guard's 45 s below, so Zastav can only
  // finish in time by ending the request rather than waiting for it.
  hang.action = ReplyAction::Hang;
  hang.delayMs = 90000;
  // The script has to be registered before UzivatelskyUcet, because the request is sent as soon as
  // the command runs.
  Standin().Script(hang);

  // The account dialog is opened at once, on the calling thread, and the request is started on the
  // worker; the dialog list is checked before any event is pumped.
  g().UzivatelskyUcet();
  EXPECT_EQ(port.dialogs, std::vector<std::string>{"SmsUcet"});
  // The request is running on the worker, the activity panel and the busy cursor show it.
  ASSERT_TRUE(
      port.RunUntil([&] { return port.activity == "Zjišťuji kredit..." && !port.cursor.empty(); }));
  // One recorded cursor change, true, means the busy cursor went on and the request has not ended
  // yet.
  EXPECT_EQ(port.cursor, std::vector<bool>{true});
  // The main thread is free: what is posted to it runs while the request hangs.
  bool ran = false;
  // Posli queues the lambda for the main thread; seeing it run within 1000 ms while the request
  // still hangs shows that the request does not hold the main thread.
  g().Hlavni().Posli([&] { ran = true; });
  ASSERT_TRUE(port.RunUntil([&] { return ran; }, std::chrono::milliseconds(1000)));
  // No reply has arrived, so the credit panel was never filled.
  EXPECT_EQ(port.credit, "");

  {
    // The reply would come only after the guard: a stop that waited for it is a hang.
    kurk3test::HangGuard guard(std::chrono::seconds(45), "The stop of a hanging request");
    // If Zastav waited for the 90 s reply, the 45 s guard around it would report a hang.
    g().Zastav();
  }
  // Clearing the activity text and turning the cursor back off are posted to the main thread, so
  // they must be drained before the checks below.
  port.RunPosted();
  EXPECT_EQ(port.activity, "");
  // Exactly two entries: the cursor went on when the request started and off when the stop ended
  // it.
  EXPECT_EQ(port.cursor, (std::vector<bool>{true, false}));
  // A request ended by the stop changes no setting.
  EXPECT_EQ(s().GetInt("Kredit"), -1);
  EXPECT_FALSE(s().GetBool("CreditOK"));
}

TEST_F(HomeServer, AccountCommandFillsTheCreditPanel) {
  // Reply fields use the bracket form [Name:Value:]; the credit 1250 is shown as "12,50 Kč", that
  // is 1250 / 100 with a decimal comma.
  Standin().Reply(std::string(kHomeBase) + "get-user-account-info.php", 200,
                  "[UserID:7:][Credit:1250:]");
  g().UzivatelskyUcet();
  ASSERT_TRUE(port.RunUntil([&] { return port.credit == "12,50 Kč"; }));
  // The UserID field of the reply is stored as SmsUcet_ID.
  EXPECT_EQ(s().GetInt("SmsUcet_ID"), 7);
  // The cursor is reset by a separate posted step, so it is waited for on its own after the credit
  // panel is already filled.
  ASSERT_TRUE(port.RunUntil([&] { return port.cursor.size() == 2; }));
  EXPECT_EQ(port.cursor, (std::vector<bool>{true, false}));
  EXPECT_EQ(port.activity, "");
  // A successful account reply opens no message box.
  EXPECT_TRUE(port.boxes.empty());
}

// The login and the update it starts show themselves through the window's one status
// interface, on the main thread.
TEST_F(HomeServer, TheLoginAndItsUpdateReachTheWindowsStatus) {
  // An unpacked copy of the user's own: the update is installed when the window closes.
  k->dirs->programFolder = kurk3test::MakeTempDir("program");
  // Keys that steer the inner server: a home version of 316 against the 315 the client sends,
  // automatic update allowed by the server, and a one-file update whose content is given under
  // update.file.novy.txt.
  const std::vector<std::pair<std::string, std::string>> values = {
      {"home.version", "316"},   {"home.canautoupdate", "1"},
      {"update.version", "316"}, {"update.files", "novy.txt;"},
      {"update.folders", "?;"},  {"update.file.novy.txt", "obsah nove verze"},
      {"home.login.fail", ""},   {"home.news.id", ""}};
  for (const auto& [key, value] : values) Standin().Inner().SetValue(key, value);
  // The user side must allow automatic updates too, otherwise the download would not start.
  s().SetBool("PovolitAutomatickouAktualizaci", true);

  // The update-ready information entry is the last thing the login and its update post, so the
  // loop waits for it.
  g().TimerLogin();
  ASSERT_TRUE(port.RunUntil([&] { return !port.information.empty(); }));
  // Every scripted key is emptied again once the login has ended, before the checks run.
  for (const auto& kv : values) Standin().Inner().SetValue(kv.first, "");
  EXPECT_EQ(port.serverPanel, std::vector<bool>{true});
  EXPECT_EQ(port.serverHints,
            std::vector<std::string>{"Aplikace je připojena k primárnímu serveru"});
  // Type 6 with contact -1: an entry that belongs to no contact, carrying the update-ready text
  // and its click hint.
  EXPECT_EQ(port.information,
            (std::vector<FakePort::Information>{
                {6, -1,
                 "Byla stažena data pro aktualizaci aplikace. Při ukončení bude program "
                 "aktualizován.",
                 "Kliknutím získáte více informací."}}));
  // The version panel: silver while the file comes, black between the requests, blue once it
  // is verified.
  using Panel = std::pair<TNBarvaVerze, std::string>;
  // Three panel states in order: the download, the black state between the requests, and the
  // verified update ready to install.
  EXPECT_EQ(port.versionPanel,
            (std::vector<Panel>{
                {TNBarvaVerze::Stribrna, "Probíhá stahování dat pro automatickou aktualizaci..."},
                {TNBarvaVerze::Cerna, ""},
                {TNBarvaVerze::Modra,
                 "Aktualizace je připravena k instalaci.\nInstalaci aktualizace zahájíte "
                 "ukončením SMS Kurýrku."}}));
  // A downloaded update replaces the separate new-version notice, so none is counted.
  EXPECT_EQ(port.newVersionNotices, 0);
}

// --- login ----------------------------------------------------------------------------------

class HomeLogin : public HomeServer {
 protected:
  void SetUp() override {
    // The base setup has to run first because it prepares the Standin() server whose inner keys
    // are set below.
    HomeServer::SetUp();
    // Each home.* key that changes the login or news replies is emptied, so every HomeLogin test
    // starts from the server's plain replies.
    for (const char* key : {"home.login.fail", "home.version", "home.canautoupdate", "home.news.id",
                            "home.news.type", "home.outage.O2"})
      Standin().Inner().SetValue(key, "");
    // News id "0" is set after the loop on purpose; the loop emptied it together with the others.
    Standin().Inner().SetValue("home.news.id", "0");
    // The update launcher is replaced by a counter that reports success, so a login that starts an
    // update only increments aktualizace.
    g().Domov().SpustitAktualizaci = [this] {
      ++aktualizace;
      return true;
    };
    // Opened links are collected in odkazy instead of being opened.
    g().Domov().OtevritOdkaz = [this](const std::string& url) { odkazy.push_back(url); };
  }
  void TearDown() override {
    HomeServer::TearDown();
    // The news id set in SetUp is emptied again after the base teardown.
    Standin().Inner().SetValue("home.news.id", "");
  }
  // Starts the login on the home lane and runs the main thread until n attempts have ended.
  void Login(size_t n = 1) {
    // The login runs on the home lane; each attempt that ends adds one entry to stavy.
    g().TimerLogin();
    // The condition needs both n panel states and an empty activity text, so it also waits for the
    // last attempt's activity to be cleared.
    ASSERT_TRUE(port.RunUntil([&] { return stavy.size() >= n && port.activity.empty(); }));
  }
  // Collects the query strings of the requests recorded for one script, in the order they arrived.
  std::vector<std::string> Queries(const char* script) {
    std::vector<std::string> q;
    for (const auto& r : Requests(std::string(kHomeBase) + script)) q.push_back(r.query);
    return q;
  }

  // Two refused logins with this reply: the update starts and the notices queued.
  void VersionCase(const char* reply, bool automatic, int started, int notices) {
    // Each case sets the user's automatic-update choice and then counts started updates and
    // new-version notices over two attempts.
    s().SetBool("PovolitAutomatickouAktualizaci", automatic);
    // A 100 ms interval lets the second attempt follow the first quickly.
    g().Domov().IntervalPrihlaseni = 100;
    // The given replies carry no Login field, so each login is refused and retried, which is what
    // lets Login(2) see two attempts.
    Standin().Reply(std::string(kHomeBase) + "login.php", 200, reply);
    Login(2);
    EXPECT_EQ(aktualizace, started);
    EXPECT_EQ(port.newVersionNotices, notices);
    // A version reply of this kind posts no information entry.
    EXPECT_TRUE(port.information.empty());
  }

  // What the window's status shows, as the scripted window records it.
  std::vector<bool>& stavy = port.serverPanel;
  std::vector<std::string>& hinty = port.serverHints;
  std::vector<FakePort::Information>& informace = port.information;
  std::vector<bool>& reklamy = port.advertisements;
  // Links passed to OtevritOdkaz by the replaced opener.
  std::vector<std::string> odkazy;
  // How many times the replaced update launcher was called.
  int aktualizace = 0;
};

TEST_F(HomeLogin, FailsTwiceThenSucceedsRetryingAtTheInterval) {
  // The inner server refuses the first two logins and accepts the third.
  Standin().Inner().SetValue("home.login.fail", "2");
  // The 300 ms retry interval between refused attempts.
  g().Domov().IntervalPrihlaseni = 300;
  // A contact whose birthday is today: the accepted login, and only that, checks the birthdays.
  ASSERT_TRUE(k->kontakty);
  // Pridej returns the new contact's index, or a negative number when it fails.
  const int32_t jana = k->kontakty->Pridej(TNText::FromUtf8("Jana Malá"));
  ASSERT_GE(jana, 0);
  TNKontakt& kontakt = (*k->kontakty)[jana];
  // A birthday of today with notices switched on; only the accepted login is expected to post a
  // type 1 entry for it.
  kontakt.narozeni.SetNow();
  kontakt.upozornovat = 1;
  // Keeps only the type 1 entries, which are the birthday notices.
  auto narozeniny = [this] {
    std::vector<FakePort::Information> r;
    for (const FakePort::Information& i : informace)
      if (i.type == 1) r.push_back(i);
    return r;
  };
  Login(3);
  // One panel state per attempt: two refusals shown as not connected, then the accepted login.
  EXPECT_EQ(stavy, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(hinty, (std::vector<std::string>{"Aplikace není připojena k žádnému serveru",
                                             "Aplikace není připojena k žádnému serveru",
                                             "Aplikace je připojena k primárnímu serveru"}));
  // The first reply brought the installation number and the advertisements.
  EXPECT_EQ(Queries("login.php"),
            (std::vector<std::string>{
                "AppID=5&AppPrefix=kurk3&InstID=0&Version=315&GetAd=1&sul=kvt",
                "AppID=5&AppPrefix=kurk3&InstID=4711&Version=315&GetAd=0&sul=kvt",
                "AppID=5&AppPrefix=kurk3&InstID=4711&Version=315&GetAd=0&sul=kvt"}));
  // Prihlasen is true after the accepted third attempt.
  EXPECT_TRUE(g().Domov().Prihlasen());
  // The birthday check is posted separately after the login, so it is waited for.
  ASSERT_TRUE(port.RunUntil([&] { return !narozeniny().empty(); }));
  EXPECT_EQ(narozeniny(),
            (std::vector<FakePort::Information>{
                {1, kontakt.cislo, "Jana Malá má dnes narozeniny.", TNGlobal::kHintNarozenin}}));
  // The installation number 4711 from the first reply is kept; the second and third queries
  // already sent it together with GetAd=0.
  EXPECT_EQ(g().InstID.load(), 4711);
  // Every answered login chains outages, account and news.
  EXPECT_EQ(Queries("get-failures.php").size(), 3u);
  EXPECT_EQ(Queries("get-user-account-info.php").size(), 3u);
  ASSERT_EQ(Queries("get-news.php").size(), 3u);
  EXPECT_EQ(Queries("get-news.php")[2],
            "AppID=5&AppPrefix=kurk3&InstID=4711&Version=315&username=pepa%2Enovak&cas=0&id=0"
            "&Type=0&Username=pepa%2Enovak&UserID=&ShowType=0&ShowAds=1");
  // No further attempt after the accepted one.
  port.RunUntil([] { return false; }, std::chrono::milliseconds(700));
  EXPECT_EQ(Queries("login.php").size(), 3u);
}

TEST_F(HomeLogin, AWindowTimerTakesTheRetry) {
  Standin().Inner().SetValue("home.login.fail", "1");
  // With loginTimer set, the window takes the retry, and each delay asked for is recorded in
  // loginRetries.
  port.loginTimer = true;
  const std::vector<int32_t>& timer = port.loginRetries;
  Login(1);
  ASSERT_TRUE(port.RunUntil([&] { return !timer.empty(); }));
  // A single retry was asked for, 15000 ms long.
  EXPECT_EQ(timer, std::vector<int32_t>{15000});
  // No retry is pending on the worker side.
  EXPECT_FALSE(g().PozadavekPrihlaseni.load());
  // During 400 ms no second login is sent, because only the window's timer would start it.
  port.RunUntil([] { return false; }, std::chrono::milliseconds(400));
  EXPECT_EQ(Queries("login.php").size(), 1u);
  // Stands for the window timer firing: the second login is started by hand and accepted.
  g().TimerLogin();
  ASSERT_TRUE(port.RunUntil([&] { return stavy.size() == 2 && port.activity.empty(); }));
  EXPECT_EQ(stavy.back(), true);
  // The accepted login asks for no further timer.
  EXPECT_EQ(timer.size(), 1u);
}

TEST_F(HomeLogin, AFailedRequestKeepsTheStateAndRetries) {
  ScriptedReply drop;
  drop.path = std::string(kHomeBase) + "login.php";
  drop.action = ReplyAction::Drop;
  // Only the first login request is dropped; the later one gets the normal reply.
  drop.times = 1;
  Standin().Script(drop);
  // A preset installation number and availability show what a failed request does: the
  // availability is cleared and the number kept.
  g().InstID.store(12);
  g().ServerDostupny.store(true);
  g().Domov().IntervalPrihlaseni = 200;
  Login(1);
  EXPECT_FALSE(g().ServerDostupny.load());
  EXPECT_EQ(g().InstID.load(), 12);
  EXPECT_EQ(stavy, std::vector<bool>{false});
  // A login that got no answer chains no outage request.
  EXPECT_TRUE(Queries("get-failures.php").empty());
  // The failure opens no message box.
  EXPECT_TRUE(port.boxes.empty());
  // The worker retries after the 200 ms interval; the retry sends the kept InstID=12 and asks for
  // advertisements again, because no reply has brought them.
  ASSERT_TRUE(port.RunUntil([&] { return stavy.size() == 2; }));
  EXPECT_EQ(Queries("login.php")[1],
            "AppID=5&AppPrefix=kurk3&InstID=12&Version=315&GetAd=1&sul=kvt");
}

TEST_F(HomeLogin, AServerGoneAfterTheLoginTurnsThePanelRedAtTheNextRequest) {
  Login(1);
  ASSERT_TRUE(g().Domov().Prihlasen());
  ASSERT_EQ(stavy, std::vector<bool>{true});
  ScriptedReply drop;
  drop.path = std::string(kHomeBase) + "get-failures.php";
  drop.action = ReplyAction::Drop;
  drop.times = 1;
  Standin().Script(drop);
  // NactiVypadky is the next request after the login; its dropped connection is enough to mark the
  // server as gone.
  g().NactiVypadky();
  ASSERT_TRUE(port.RunUntil([&] { return stavy.size() == 2; }));
  EXPECT_EQ(stavy, (std::vector<bool>{true, false}));
  EXPECT_EQ(hinty.back(), "Aplikace není připojena k žádnému serveru");
  // Prihlasen and ServerDostupny both turn false on that failure, not only the panel.
  EXPECT_FALSE(g().Domov().Prihlasen());
  EXPECT_FALSE(g().ServerDostupny.load());
}

TEST_F(HomeLogin, ReplyFieldsAreApplied) {
  const std::string path = std::string(kHomeBase) + "login.php";
  Standin().Reply(
      path, 200,
      "[CanAutoUpdate:1:][Login:1:][InstID:99:][Version:316:]"
      "[Homepage:http\\://example.invalid/:][UserWeb:http\\://example.invalid/u:]"
      "[WebPhoneAuth:http\\://example.invalid/a:][WebSupport:http\\://example.invalid/s:]"
      "[WebShop:http\\://example.invalid/shop:][SMSPayment:300:][VypadekO2:1:]");
  Standin().Reply(std::string(kHomeBase) + "get-failures.php", 200, "[VypadekVodafone:0:]");
  // The outage reply overrides nothing asked for by this test, and the ready VypadekO2 flag from
  // the login reply stays set.
  Login();
  EXPECT_EQ(g().InstID.load(), 99);
  EXPECT_TRUE(g().Domov().AktualizacePovolena());
  // A newer version with CanAutoUpdate:1 started the replaced update launcher once, with no notice
  // or information entry.
  EXPECT_EQ(aktualizace, 1);
  EXPECT_TRUE(informace.empty());
  EXPECT_EQ(port.newVersionNotices, 0);
  EXPECT_EQ(s().GetText("Homepage").Str(), "http://example.invalid/");
  EXPECT_EQ(s().GetText("UserWeb").Str(), "http://example.invalid/u");
  // The reply's WebPhoneAuth field is stored under the setting WebAutorizaceOdesilatele.
  EXPECT_EQ(s().GetText("WebAutorizaceOdesilatele").Str(), "http://example.invalid/a");
  EXPECT_EQ(s().GetText("WebSupport").Str(), "http://example.invalid/s");
  EXPECT_EQ(s().GetText("WebShop").Str(), "http://example.invalid/shop");
  // Each value is stored with a fixed setting type: web addresses as kSetupText32 and SMSPayment
  // as kSetupInt16.
  EXPECT_EQ(s().GetType("WebShop"), kSetupText32);
  EXPECT_EQ(s().GetInt("SMSPayment"), 300);
  EXPECT_EQ(s().GetType("SMSPayment"), kSetupInt16);
  EXPECT_TRUE(g().VypadekO2.load());
  EXPECT_EQ(g().Domov().AdresaWebu(TNKlice::WebSupport), "http://example.invalid/s");
  // The credit address is the stored WebShop address with "?code=qncredit" appended.
  EXPECT_EQ(g().Domov().AdresaKreditu(), "http://example.invalid/shop?code=qncredit");
  // No "xml" element: no advertisements asked for again.
  EXPECT_TRUE(g().Domov().PozadovatReklamy());
  EXPECT_TRUE(reklamy.empty());
}

// Two refused logins with the reply given; the update starts and notices seen.

TEST_F(HomeLogin, TheOwnVersionStartsNothing) {
  // Version 315 is the client's own version, sent in every query, so it starts no update and posts
  // no notice.
  VersionCase("[Version:315:][CanAutoUpdate:1:]", true, 0, 0);
}

TEST_F(HomeLogin, ANewerVersionWithAutomaticUpdateOffIsNoticedOncePerRun) {
  // A newer version with the user's automatic update off gives one notice over the two logins, not
  // one for each.
  VersionCase("[Version:316:][CanAutoUpdate:1:]", false, 0, 1);
}

TEST_F(HomeLogin, ANewerVersionTheServerWillNotUpdateIsNoticedOncePerRun) {
  // The same single notice when the server's CanAutoUpdate is 0, even with the user's automatic
  // update on.
  VersionCase("[Version:316:][CanAutoUpdate:0:]", true, 0, 1);
}

TEST_F(HomeLogin, AdvertisementsRotateAndOpenTheShownLink) {
  Login();
  // The default login reply brought advertisements, and the strip was shown once.
  ASSERT_EQ(reklamy, std::vector<bool>{true});
  // Once advertisements have arrived the next logins stop asking for them.
  EXPECT_FALSE(g().Domov().PozadovatReklamy());
  EXPECT_EQ(g().Domov().VyskaReklamnihoPruhu(), 30);
  const std::string web = Standin().HttpBase() + "/products/sms-pigeon/adver/";
  // Four calls rotate through three advertisements, so the fourth title and link are again the
  // first ones.
  const char* const titles[] = {"Adresář v telefonu", "Kurýrek Plus", "Kredit výhodněji",
                                "Adresář v telefonu"};
  const char* const links[] = {"3", "1", "2", "3"};
  for (int i = 0; i < 4; ++i) {
    TNReklama r = g().Domov().ZobrazReklamu();
    ASSERT_TRUE(r.zobrazit);
    EXPECT_EQ(r.titulek, titles[i]) << i;
    EXPECT_EQ(g().Domov().OdkazReklamy(), web + links[i]) << i;
  }
  // The fifth call returns the next advertisement's body text.
  EXPECT_EQ(g().Domov().ZobrazReklamu().text, "Posílejte SMS bez reklam a s vlastním číslem.");
  // PrepniZavritPruh toggles: the first call closes the strip and returns true with height 0, the
  // second reopens it and returns false with height 30.
  EXPECT_TRUE(g().Domov().PrepniZavritPruh());
  EXPECT_EQ(g().Domov().VyskaReklamnihoPruhu(), 0);
  EXPECT_FALSE(g().Domov().PrepniZavritPruh());
  EXPECT_EQ(g().Domov().VyskaReklamnihoPruhu(), 30);

  // A table without rows hides the strip and keeps its timer stopped.
  Standin().Reply(std::string(kHomeBase) + "login.php", 200,
                  "<xml><advertisement><table name=\"Advertisement\"><col>"
                  "<item name=\"Title\" type=\"50\">Title</item></col></table></advertisement>"
                  "</xml>[Login:1:]");
  // Login(2) because stavy already holds the first login's state.
  Login(2);
  // A table with columns but no rows hides the strip, recorded as false.
  EXPECT_EQ(reklamy, (std::vector<bool>{true, false}));
  EXPECT_EQ(g().Domov().VyskaReklamnihoPruhu(), 0);
  EXPECT_FALSE(g().Domov().ZobrazReklamu().zobrazit);
  s().SetText("ProducerWeb", "http://example.invalid/", kSetupText32);
  // With no advertisement shown, the link falls back to ProducerWeb followed by "adver/".
  EXPECT_EQ(g().Domov().OdkazReklamy(), "http://example.invalid/adver/");
}

TEST_F(HomeLogin, HelpLinksFallBackToTheProductPage) {
  // With no address from a login reply, the help links use the server's HTTP base and the product
  // page.
  EXPECT_EQ(g().Domov().AdresaWebu(TNKlice::Homepage),
            Standin().HttpBase() + "/products/sms-kuryrek/");
  // The support page is one address, the one the support panel opens.
  EXPECT_EQ(g().Domov().AdresaWebu(TNKlice::WebSupport),
            Standin().HttpBase() + "/products/sms-kuryrek/?go=support");
}

TEST_F(HomeLogin, NothingReachesADetachedWindow) {
  g().TimerLogin();
  // The login's first event waits for the main thread; the window goes before it runs.
  ASSERT_TRUE(port.hlavni->Cekej(std::chrono::milliseconds(20000)));
  // After SetPort(nullptr) nothing is recorded by the port, while its RunUntil still pumps the
  // main thread below.
  g().SetPort(nullptr);
  std::atomic<bool> done{false};
  // The queued task sets done and wakes the main thread with Probud, so RunUntil notices the
  // change without waiting for its time limit.
  ASSERT_TRUE(g().PridejDomovskouUlohu([&] {
    done = true;
    g().Hlavni().Probud();
  }));
  ASSERT_TRUE(port.RunUntil([&] { return done.load(); }));
  // The login went its whole way, and nothing of it was shown.
  EXPECT_TRUE(g().Domov().Prihlasen());
  EXPECT_EQ(Queries("get-news.php").size(), 1u);
  // Every recording of the detached port is still empty, the strip and cursor included.
  EXPECT_TRUE(stavy.empty());
  EXPECT_TRUE(reklamy.empty());
  EXPECT_TRUE(port.adStrip.empty());
  EXPECT_EQ(port.activity, "");
  EXPECT_EQ(port.credit, "");
  EXPECT_TRUE(port.cursor.empty());
}

// --- news -----------------------------------------------------------------------------------

TEST_F(HomeLogin, NewsItemsInTheirThreePresentations) {
  // Six starts, one more than the limit that keeps news hidden in the next test.
  s().SetInt("PocetSpusteni2", 6, kSetupInt32);
  Standin().Inner().SetValue("home.news.id", "5");
  const std::string path = std::string(kHomeBase) + "get-news.php";

  // Information strip: an entry of type 4, acknowledged only by its click.
  Standin().Inner().SetValue("home.news.type", "0");
  // NactiNovinky runs the request and returns; the information entry it makes is posted, so
  // RunPosted is needed before the checks.
  g().Domov().NactiNovinky(0);
  port.RunPosted();
  ASSERT_EQ(informace.size(), 1u);
  EXPECT_EQ(informace[0], (FakePort::Information{4, -1, "Nová verze adresáře",
                                                 "Adresář nově umí skupiny kontaktů."}));
  // Novinky_ID2 records the received item at once; Novinky_ID stays 0 until the item is
  // acknowledged.
  EXPECT_EQ(s().GetInt("Novinky_ID2"), 5);
  EXPECT_EQ(s().GetInt("Novinky_ID"), 0);
  // For an information-strip entry only PotvrdNovinku, the click, acknowledges it and stores its
  // time.
  g().Domov().PotvrdNovinku();
  EXPECT_EQ(s().GetInt("Novinky_ID"), 5);
  EXPECT_EQ(s().GetInt("Novinky_Cas"), 1765800000);
  g().Domov().NactiNovinky(1);
  port.RunPosted();
  // The server offers nothing after the acknowledged id, so no second entry appears.
  EXPECT_EQ(informace.size(), 1u);  // seen: the server offers nothing more
  // NactiNovinky(1) sends Type=1, and the query carries the time and id of the acknowledged item.
  EXPECT_EQ(Queries("get-news.php").back(),
            "AppID=5&AppPrefix=kurk3&InstID=0&Version=315&username=pepa%2Enovak&cas=1765800000"
            "&id=5&Type=1&Username=pepa%2Enovak&UserID=&ShowType=0&ShowAds=1");

  // Question box: Cancel asks again next time, No never again and opens nothing.
  Standin().Inner().SetValue("home.news.id", "6");
  Standin().Inner().SetValue("home.news.type", "1");
  // The scripted answers are used in order: Cancel for the first question box, No for the second.
  port.answers = {TNMsgResult::Cancel, TNMsgResult::No};
  g().Domov().NactiNovinky(0);
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].caption, "Nová verze adresáře");
  EXPECT_EQ(port.boxes[0].text,
            "Adresář nově umí skupiny kontaktů.\n\nTento typ reklamy můžete vypnout v menu "
            "Nastavení - Zakázat dialogovou reklamu.\n\nKliknutím na \"Storno\" odložíte dotaz "
            "na příště.");
  EXPECT_EQ(port.boxes[0].buttons, TNMsgButtons::YesNoCancel);
  EXPECT_EQ(port.boxes[0].icon, TNMsgIcon::Warning);
  // Cancel leaves Novinky_ID at 5, so the next NactiNovinky asks about item 6 again.
  EXPECT_EQ(s().GetInt("Novinky_ID"), 5);
  g().Domov().NactiNovinky(0);
  ASSERT_EQ(port.boxes.size(), 2u);
  // No acknowledges item 6 without opening its link.
  EXPECT_EQ(s().GetInt("Novinky_ID"), 6);
  EXPECT_TRUE(odkazy.empty());
  // A third call finds item 6 acknowledged and shows nothing.
  g().Domov().NactiNovinky(0);
  EXPECT_EQ(port.boxes.size(), 2u);

  // Yes opens the link.
  Standin().Inner().SetValue("home.news.id", "7");
  port.answers = {TNMsgResult::Yes};
  g().Domov().NactiNovinky(0);
  // Yes acknowledges item 7, opens the news link and brings the window to the front once.
  EXPECT_EQ(s().GetInt("Novinky_ID"), 7);
  ASSERT_EQ(odkazy.size(), 1u);
  EXPECT_EQ(odkazy[0], Standin().HttpBase() + "/products/sms-pigeon/news/");
  EXPECT_EQ(port.broughtToFront, 1);

  // Plain box: shown, acknowledged, link opened.
  Standin().Inner().SetValue("home.news.id", "8");
  Standin().Inner().SetValue("home.news.type", "2");
  g().Domov().NactiNovinky(0);
  // Four boxes in all: two for item 6, one for item 7 and now the plain box for item 8.
  ASSERT_EQ(port.boxes.size(), 4u);
  EXPECT_EQ(port.boxes[3].text,
            "Adresář nově umí skupiny kontaktů.\n\nTento typ reklamy můžete vypnout v menu "
            "Nastavení - Zakázat dialogovou reklamu.");
  // A plain box has only OK, and its text lacks the Cancel sentence of the question box.
  EXPECT_EQ(port.boxes[3].buttons, TNMsgButtons::Ok);
  EXPECT_EQ(s().GetInt("Novinky_ID"), 8);
  // The plain box opens its link too, the second entry in odkazy.
  EXPECT_EQ(odkazy.size(), 2u);

  // Boxes switched off: acknowledged silently.
  Standin().Inner().SetValue("home.news.id", "9");
  // PrepniDialogovouReklamu returns true here, and the item that follows is acknowledged without a
  // box.
  EXPECT_TRUE(g().Domov().PrepniDialogovouReklamu());
  g().Domov().NactiNovinky(0);
  EXPECT_EQ(port.boxes.size(), 4u);
  EXPECT_EQ(s().GetInt("Novinky_ID"), 9);
}

TEST_F(HomeLogin, NewsIsStoredButNotShownOnTheFirstFiveStartsOrWhenIncomplete) {
  Standin().Inner().SetValue("home.news.id", "3");
  Standin().Inner().SetValue("home.news.type", "2");
  // Five starts: the item is stored but not shown.
  s().SetInt("PocetSpusteni2", 5, kSetupInt32);
  g().Domov().NactiNovinky(0);
  EXPECT_TRUE(port.boxes.empty());
  EXPECT_EQ(s().GetInt("Novinky_ID2"), 3);
  // The stored title is compared through FromUtf8, in the same text form the setting holds.
  EXPECT_EQ(s().GetText("Novinky_Nadpis").Str(), TNText::FromUtf8("Nová verze adresáře").Str());

  s().SetInt("PocetSpusteni2", 6, kSetupInt32);
  // A reply with only these four fields, and a title of "N", stores its id but opens no box even
  // after six starts.
  Standin().Reply(std::string(kHomeBase) + "get-news.php", 200,
                  "[Novinky_ID:4:][Novinky_Cas:1:][Novinky_Nadpis:N:][Novinky_Typ:2:]");
  g().Domov().NactiNovinky(0);
  EXPECT_TRUE(port.boxes.empty());
  EXPECT_EQ(s().GetInt("Novinky_ID2"), 4);
  // An empty reply changes nothing.
  Standin().Reset();
  Standin().Reply(std::string(kHomeBase) + "get-news.php", 200, "");
  g().Domov().NactiNovinky(0);
  // An empty reply leaves Novinky_ID2 at 4.
  EXPECT_EQ(s().GetInt("Novinky_ID2"), 4);
}

// --- account test -----------------------------------------------------------------------------

TEST_F(HomeLogin, AccountTestTellsTheServersAnswer) {
  // The inner server accepts only this user name and password pair.
  Standin().Inner().SetValue("home.username", "pepa");
  Standin().Inner().SetValue("home.password", "tajne heslo");
  // OverUcet returns the server's verdict and also shows it in a box: a completed box for a good
  // account, an error box for a wrong password.
  EXPECT_TRUE(g().Domov().OverUcet("pepa", "tajne heslo"));
  EXPECT_FALSE(g().Domov().OverUcet("pepa", "jine"));
  Standin().Inner().SetValue("home.username", "");
  Standin().Inner().SetValue("home.password", "");
  ASSERT_EQ(port.boxes.size(), 2u);
  EXPECT_EQ(port.boxes[0].caption, "Dokončeno");
  EXPECT_EQ(port.boxes[0].text, "Účet je v pořádku.");
  EXPECT_EQ(port.boxes[1].caption, "Chyba");
  EXPECT_EQ(port.boxes[1].icon, TNMsgIcon::Error);
  // The second request sends the password that was tried, encoded in the query.
  EXPECT_EQ(Queries("test-user-account.php")[1], "Username=pepa&Password=jine");
  ScriptedReply drop;
  drop.path = std::string(kHomeBase) + "test-user-account.php";
  drop.action = ReplyAction::Drop;
  // No times field is set; the drop applies to the next OverUcet below.
  Standin().Script(drop);
  EXPECT_FALSE(g().Domov().OverUcet("pepa", "x"));
  ASSERT_EQ(port.boxes.size(), 3u);
  // A connection failure returns false with the connection-error text instead of the server's
  // verdict.
  EXPECT_EQ(port.boxes[2].text,
            "Spojení se serverem se nepodařilo navázat!\nZkontrolujte, zda jste připojeni k "
            "internetu a opakujte akci.");
}

}  // namespace
