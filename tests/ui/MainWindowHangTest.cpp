// The window against a stand-in whose home-server and account replies hang until the next test:
// every request the window can start runs off the main thread, so the event loop keeps
// running and the window closes at once.
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include <chrono>
#include <string>

#include "MainWindowFixture.h"
#include "sending/TNComposer.h"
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
  EXPECT_EQ(kontext->global->PozadavekUcet.load(), 1);  // waits for the worker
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

// The SMSmanager account is asked on the worker after the home server's replies: its request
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

}  // namespace
}  // namespace kurk3uitest
