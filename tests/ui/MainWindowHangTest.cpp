// SPDX-License-Identifier: GPL-3.0-or-later
// The window against a stand-in whose home-server and account replies hang until the next test:
// every request the window can start runs off the main thread, so the event loop keeps
// running, a send does not wait for the home server, and the window closes at once.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "sending/TNComposer.h"
#include "stores/TNArchiv.h"
#include "ui/main/TNStatusBar.h"
#include "ui/main/TNView.h"

namespace kurk3uitest {
namespace {

class HideWatch : public QObject {
 public:
  explicit HideWatch(std::function<void()> onHide) : onHide_(std::move(onHide)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) onHide_();
    return false;
  }

 private:
  std::function<void()> onHide_;
};

class HangTest : public MainWindowTest {
 protected:
  void TearDown() override {
    MainWindowTest::TearDown();
    TfrmMain::SetDialogTovarna({});
    Standin().Inner().ReleaseHangs();
  }
  std::string Activity() {
    return w->View()->PanelAt(TNView::Activity)->Label()->text().toStdString();
  }
  // The main thread is free: a timer started now fires soon.
  bool TimerFires() {
    bool fired = false;
    QTimer::singleShot(10, w.get(), [&] { fired = true; });
    return WaitFor([&] { return fired; }, 1000);
  }
};

TEST_F(HangTest, TheWindowStaysResponsiveWhileEveryRequestHangs) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetText("SmsUcet_Username", "pepa.novak");
    s.SetText("SmsUcet_Pass", "heslo");
    s.SetText("SMSmanagerLogin", "jan.novak@example.cz");
    s.SetText("SMSmanagerPass", "heslo");
  }));
  const std::string home = "/products/sms-pigeon/app01/";
  for (const std::string& path :
       {home + "login.php", home + "get-failures.php", home + "get-user-account-info.php",
        home + "get-news.php", home + "test-user-account.php", std::string("/GetUserInfo")}) {
    kurk3standin::ScriptedReply hang;
    hang.path = path;
    hang.action = kurk3standin::ReplyAction::Hang;
    hang.delayMs = 0;  // until the next test
    ASSERT_TRUE(Standin().Script(hang)) << path;
  }
  // The account pages are not what this test is about: none is shown.
  TfrmMain::SetDialogTovarna([](TfrmMain&, int, const std::string&, int, int) {
    return std::unique_ptr<TNDialogStranka>();
  });

  ASSERT_NO_FATAL_FAILURE(Start());
  // The start's login hangs on the worker, and the window says so.
  ASSERT_TRUE(WaitFor([&] { return !Standin().RequestsFor(home + "login.php").empty(); }));
  ASSERT_TRUE(WaitFor([&] { return Activity() == "Přihlašuji se k serveru..."; }));
  EXPECT_TRUE(TimerFires());

  // Every command that asks a server returns to the event loop at once.
  struct Command {
    const char* name;
    std::function<void()> run;
  } commands[] = {
      {"mnuUzivatelskyUcet", [&] { Menu("mnuUzivatelskyUcet")->trigger(); }},
      {"mnuUzivatelskyUcet2", [&] { Menu("mnuUzivatelskyUcet2")->trigger(); }},
      {"mnuSMSmanagerUcet", [&] { Menu("mnuSMSmanagerUcet")->trigger(); }},
      {"label0CisloOdesilatele",
       [&] { QTest::mouseClick(Child<QLabel>("label0CisloOdesilatele"), Qt::LeftButton); }},
      {"timerLogin", [&] { Child<QTimer>("timerLogin")->start(1); }},
  };
  for (const Command& c : commands) {
    {
      // The replies hang until the next test: a command that waited for one would never return.
      kurk3test::HangGuard guard(std::chrono::seconds(60), c.name);
      c.run();
    }
    EXPECT_TRUE(TimerFires()) << c.name;
  }
  EXPECT_EQ(kontext->global->PozadavekUcet.load(), 1);  // waits behind the login, home lane
  EXPECT_TRUE(kontext->global->PozadavekUcetSMSmanager.load());
  ASSERT_TRUE(WaitFor([&] { return kontext->global->PozadavekPrihlaseni.load(); }));

  // Typing reaches the composer while the requests hang.
  QPlainTextEdit* memo = Child<QPlainTextEdit>("memo00Text");
  memo->setFocus();
  memo->clear();
  QTest::keyClicks(memo, QStringLiteral("Ahoj"));
  EXPECT_EQ(kontext->composer->Stav().text, "Ahoj");

  // The window leaves the screen before the stop begins, and the stop ends the hanging requests
  // instead of waiting for them.
  bool hidden = false;
  bool stopping = true;
  HideWatch watch([&] {
    hidden = true;
    stopping = kontext->global->Ukoncit.load();
  });
  w->installEventFilter(&watch);
  {
    kurk3test::HangGuard guard(std::chrono::seconds(60), "Closing the window");
    w->close();
    w->removeEventFilter(&watch);
    w.reset();
    kontext.reset();
  }
  EXPECT_TRUE(hidden);
  EXPECT_FALSE(stopping);
}

// The SMSmanager account is asked on the home lane after the home server's replies: its request
// hanging must not hold the close either (a start right after would find the old program
// still there, hidden, and hand over to it).
TEST_F(HangTest, AHangingAccountRequestDoesNotHoldTheClose) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetText("SMSmanagerLogin", "jan.novak@example.cz");
    s.SetText("SMSmanagerPass", "heslo");
  }));
  kurk3standin::ScriptedReply hang;
  hang.path = "/GetUserInfo";
  hang.action = kurk3standin::ReplyAction::Hang;
  hang.delayMs = 0;  // until the next test
  ASSERT_TRUE(Standin().Script(hang));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(WaitFor([&] { return !Standin().RequestsFor("/GetUserInfo").empty(); }));
  kurk3test::HangGuard guard(std::chrono::seconds(60), "Closing the window");
  w->close();
  w.reset();
  kontext.reset();
}

// The home server answers nothing at all. A send started as soon as the window is there reaches
// SMSmanager and is delivered while the stand-in still holds every home request it got
// unanswered (the results' follow-ups wait behind the login on the home lane), and the window
// closes while they still hang.
TEST_F(HangTest, ASendDoesNotWaitForTheHomeServer) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetText("SmsUcet_Username", "pepa.novak");
    s.SetText("SmsUcet_Pass", "heslo");
    s.SetText("SMSmanagerLogin", "jan.novak@example.cz");
    s.SetText("SMSmanagerPass", "heslo");
    s.SetBool("Archivovat", true);
  }));
  const std::string home = "/products/sms-pigeon/app01/";
  const std::vector<std::string> homePaths = {home + "login.php",
                                              home + "get-failures.php",
                                              home + "get-user-account-info.php",
                                              home + "get-news.php",
                                              home + "test-user-account.php",
                                              home + "get-update.php",
                                              std::string("/GetUserInfo")};
  for (const std::string& path : homePaths) {
    kurk3standin::ScriptedReply hang;
    hang.path = path;
    hang.action = kurk3standin::ReplyAction::Hang;  // until the test releases it
    ASSERT_TRUE(Standin().Script(hang)) << path;
  }
  kurk3standin::Server& server = Standin().Inner();
  // Requests the stand-in has answered (or dropped) for a path: none may be, at any check.
  auto answered = [&](const std::string& path) {
    return static_cast<int>(Standin().RequestsFor(path).size()) - server.Hanging(path);
  };

  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(WaitFor([&] { return server.Hanging(home + "login.php") == 1; }));
  Child<QComboBox>("combo0Prijemce")->lineEdit()->setFocus();
  QTest::keyClicks(Child<QComboBox>("combo0Prijemce")->lineEdit(), QStringLiteral("777123456"));
  Child<QPlainTextEdit>("memo00Text")->setFocus();
  QTest::keyClicks(Child<QPlainTextEdit>("memo00Text"), QStringLiteral("Nezdrzuj"));
  ASSERT_EQ(Child<QComboBox>("combo0Brana")->currentIndex(), 5);
  QTest::keyClick(w.get(), Qt::Key_F2);
  ASSERT_EQ(w->ActivePage(), "PrubehOdesilani");

  ASSERT_TRUE(WaitFor([&] { return !Standin().RequestsFor("/Send").empty(); }));
  EXPECT_EQ(server.Hanging(home + "login.php"), 1);
  for (const std::string& path : homePaths) EXPECT_EQ(answered(path), 0) << path;

  // Delivered: archived and the delivery sound played.
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<int> sounds = Sounds();
    return kontext->archiv->Pocet() == 1 &&
           std::find(sounds.begin(), sounds.end(), 1) != sounds.end();
  }));
  EXPECT_EQ(server.Hanging(home + "login.php"), 1);
  EXPECT_EQ(Activity(), "Přihlašuji se k serveru...");
  // Only the login has gone out: the outages and the news after the delivery, and the
  // SMSmanager account check, wait for their turn behind it.
  for (const std::string& path : homePaths) {
    EXPECT_EQ(answered(path), 0) << path;
    if (path != home + "login.php") {
      EXPECT_TRUE(Standin().RequestsFor(path).empty()) << path;
    }
  }

  w->close();
  w.reset();
  kontext.reset();
  EXPECT_EQ(server.Hanging(home + "login.php"), 1);
  EXPECT_EQ(answered(home + "login.php"), 0);
}

}  // namespace
}  // namespace kurk3uitest
