// The window against a stand-in whose home-server and account replies hang for ten seconds:
// every request the window can start runs off the main thread, so the event loop keeps
// running and the window closes at once.
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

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
    hang.delayMs = 10000;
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
    QElapsedTimer clock;
    clock.start();
    c.run();
    EXPECT_LT(clock.elapsed(), 1000) << c.name;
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

  // The window leaves the screen at once and everything has ended within two seconds.
  QElapsedTimer clock;
  qint64 hiddenAfter = -1;
  HideWatch watch([&] { hiddenAfter = clock.elapsed(); });
  w->installEventFilter(&watch);
  clock.start();
  w->close();
  w->removeEventFilter(&watch);
  w.reset();
  kontext.reset();
  const qint64 ended = clock.elapsed();
  ASSERT_GE(hiddenAfter, 0);
  EXPECT_LT(hiddenAfter, 100);
  EXPECT_LT(ended, 2000);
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
  hang.delayMs = 10000;
  ASSERT_TRUE(Standin().Script(hang));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(WaitFor([&] { return !Standin().RequestsFor("/GetUserInfo").empty(); }));
  QElapsedTimer clock;
  clock.start();
  w->close();
  w.reset();
  kontext.reset();
  EXPECT_LT(clock.elapsed(), 2000);
}

}  // namespace
}  // namespace kurk3uitest
