// SPDX-License-Identifier: GPL-3.0-or-later
// The account pages: SMSmanager, the home account with its test, and the paid send's password
// prompt, driven through the window's commands and real key and mouse events.
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "MainWindowFixture.h"
#include "core/TNCommon.h"
#include "core/TNHlavniVlakno.h"
#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "sending/TNOdesilanaZprava.h"

namespace kurk3uitest {
namespace {

using Shown = TNMessageBox::Shown;

// W turns a UTF-8 literal into the program's string type and U turns it back, so settings can be
// set and compared as plain UTF-8.
TNString W(const char* utf8) {
  return TNText::FromUtf8(utf8);
}
std::string U(const TNString& s) {
  return TNText::ToUtf8(s);
}

// Expected box text whenever the server cannot be reached, answers with an error status, or gives
// no ReturnCode.
const char kConnection[] =
    "Spojení se serverem se nepodařilo navázat!\nZkontrolujte, zda jste připojeni k internetu a "
    "opakujte akci.";

// Key presses for each character, accented ones included (QTest::keyClicks takes ASCII only).
void Keys(QWidget* target, const char* utf8) {
  // Iterates UTF-16 units. ASCII goes through keyClick. Other characters are sent as a press and
  // release with Key_unknown that carry the character as text, which the widget inserts.
  for (const QChar ch : QString::fromUtf8(utf8)) {
    if (ch.unicode() < 128) {
      QTest::keyClick(target, ch.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
  }
}

class AccountPagesTest : public MainWindowTest {
 protected:
  // Replaces the text of a dialog's field as a user would: select all, type.
  static void Type(QLineEdit* e, const char* text) {
    // The field needs focus first, because Ctrl+A and Delete select and clear the old text and the
    // typed keys would otherwise not replace it.
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    Keys(e, text);
  }
  static void Click(QWidget* dialog, const char* button) {
    QTest::mouseClick(Ctl<QPushButton>(dialog, button), Qt::LeftButton);
  }
  // Boxes returns the message boxes shown since the history was last cleared, in order.
  static std::vector<Shown> Boxes() { return TNMessageBox::History(); }
};

// The page loads the stored login and sender and focuses the login. An 11-character sender is
// refused with one error box, the page stays open and the sender field gets focus. Twelve letters
// are then accepted. The new values go into kontext->setup at once, but into the stored settings
// only at Stop.
TEST_F(AccountPagesTest, SmsManagerPageStoresAValidAccountAndRefusesAShortSender) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetText("SMSmanagerLogin", W("stary@example.cz"));
    s.SetText("SMSmanagerSender", W("420111222333"));
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  bool refusedOpen = false, senderFocused = false, loaded = false;
  // The handler is registered before the menu is triggered. The flags are read right after
  // trigger(), so the handler has run and the dialog has closed by the time trigger returns.
  WhenDialog("SMSmanager", [&](QWidget* d) {
    auto* login = Ctl<QLineEdit>(d, "edit31SMSmanagerLogin");
    // Checked before any typing, so it reflects what the page loaded from the settings.
    loaded = login->text() == QStringLiteral("stary@example.cz") && d->focusWidget() == login &&
             Ctl<QLineEdit>(d, "edit31Sender")->text() == QStringLiteral("420111222333");
    EXPECT_EQ(Ctl<QLineEdit>(d, "edit31SMSmanagerPass")->echoMode(), QLineEdit::Password);
    Type(login, "novy@example.cz");
    Type(Ctl<QLineEdit>(d, "edit31SMSmanagerPass"), "tajné heslo");
    Type(Ctl<QLineEdit>(d, "edit31Sender"), "42077712345");  // 11 characters
    Click(d, "btnUlozit");
    // A page still visible after Save means the save was refused.
    refusedOpen = d->isVisible();
    senderFocused = d->focusWidget() == Ctl<QLineEdit>(d, "edit31Sender");
    // Twelve letters pass: this page checks the length only.
    Type(Ctl<QLineEdit>(d, "edit31Sender"), "KURYREKTESTA");
    Click(d, "btnUlozit");
  });
  Menu("mnuSMSmanagerUcet2")->trigger();
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(refusedOpen);
  EXPECT_TRUE(senderFocused);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The expected text names the SMSmanager web address from kontext, so it follows whatever
  // address the context holds.
  EXPECT_EQ(boxes[0].text,
            "Číslo odesílatele musí být vyplněno 12místným číslem ve tvaru 420777123456!\n"
            " - 420 je mezinárodní předvolba Vašeho čísla odesílatele\n"
            " - Místo 777123456 doplňte Vaše číslo jako číslo odesílatele\n"
            "Odesílatele musíte nejprve aktivovat ve svém účtu na " +
                kontext->smsmanagerWeb +
                "\n\nPokud nechcete číslo odesílatele zadávat, nechte pole prázdné.");
  EXPECT_EQ(boxes[0].caption, "Chyba");
  EXPECT_EQ(boxes[0].icon, TNMsgIcon::Error);
  EXPECT_EQ(U(kontext->setup->GetText("SMSmanagerLogin")), "novy@example.cz");
  EXPECT_EQ(U(kontext->setup->GetText("SMSmanagerPass")), "tajné heslo");
  EXPECT_EQ(U(kontext->setup->GetText("SMSmanagerSender")), "KURYREKTESTA");
  // Written with the other settings when the program stops, not by the page.
  EXPECT_EQ(U(Stored()->GetText("SMSmanagerLogin")), "stary@example.cz");
  Stop();
  EXPECT_EQ(U(Stored()->GetText("SMSmanagerLogin")), "novy@example.cz");
  EXPECT_EQ(U(Stored()->GetText("SMSmanagerPass")), "tajné heslo");
}

// For each sender, the window is prepared and started afresh. Accepted senders are twelve digits
// or empty. An accepted save is in the stored settings at once, and it resets VodafoneSenderID
// from 5 to 0. A refused one shows one box and focuses the sender, leaving the sender and its ID
// as they were.
TEST_F(AccountPagesTest, HomeAccountPageChecksTheVodafoneSender) {
  const char kMessage[] =
      "Pole Číslo odesílatele Vodafone musí obsahovat Vaše telefonní číslo ve tvaru "
      "420777123456.\nNechcete-li číslo vyplňovat, nechte pole prázdné.";
  struct Case {
    const char* sender;
    bool accepted;
  } cases[] = {{"42077712345", false}, {"420777l23456", false}, {"420777123456", true}, {"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender);
    ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
      s.SetText("SmsUcet_Username", W("petr"));
      s.SetText("VodafoneSender", W("420999888777"));
      s.SetBool("SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav", false);
      s.SetInt("VodafoneSenderID", 5, kSetupInt8);
    }));
    ASSERT_NO_FATAL_FAILURE(Start());
    // Boxes shown while the window started would otherwise be counted with the page's box.
    TNMessageBox::ClearHistory();
    bool stayed = false, focused = false, nameFocused = false;
    WhenDialog("SmsUcet", [&](QWidget* d) {
      nameFocused = d->focusWidget() == Ctl<QLineEdit>(d, "edit16Username");
      Type(Ctl<QLineEdit>(d, "edit16Username"), "jana");
      Type(Ctl<QLineEdit>(d, "edit16Pass"), "heslo1");
      // The click lands near the checkbox's top-left corner and toggles it from the stored false.
      // Accepted cases then find true in the stored settings.
      QTest::mouseClick(Ctl<QCheckBox>(d, "check16PamatovatHeslo"), Qt::LeftButton, {},
                        QPoint(6, 8));
      Type(Ctl<QLineEdit>(d, "edit16VodafoneSender"), c.sender);
      Click(d, "btnUlozit");
      stayed = d->isVisible();
      focused = d->focusWidget() == Ctl<QLineEdit>(d, "edit16VodafoneSender");
      // A refused page stays open and must be closed, or the menu trigger would not return.
      if (stayed) Click(d, "btnZavrit");
    });
    Menu("mnuUzivatelskyUcet2")->trigger();
    EXPECT_TRUE(nameFocused);
    EXPECT_EQ(stayed, !c.accepted);
    const auto stored = Stored();
    if (c.accepted) {
      EXPECT_TRUE(Boxes().empty());
      EXPECT_EQ(U(stored->GetText("VodafoneSender")), c.sender);
      EXPECT_EQ(stored->GetInt("VodafoneSenderID"), 0);
      EXPECT_EQ(U(stored->GetText("SmsUcet_Username")), "jana");
      EXPECT_EQ(U(stored->GetText("SmsUcet_Pass")), "heslo1");
      EXPECT_TRUE(stored->GetBool("SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav"));
    } else {
      EXPECT_TRUE(focused);
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0].text, kMessage);
      EXPECT_EQ(Boxes()[0].caption, "Chyba");
      // What came before the sender stays set; the sender and its number do not change.
      EXPECT_EQ(U(kontext->setup->GetText("SmsUcet_Username")), "jana");
      EXPECT_EQ(U(kontext->setup->GetText("VodafoneSender")), "420999888777");
      EXPECT_EQ(kontext->setup->GetInt("VodafoneSenderID"), 5);
    }
    Stop();
  }
}

TEST_F(AccountPagesTest, AccountTestTellsTheServersAnswerWhileThePageStaysUsable) {
  // Requests to this script are read back below to see what the test button sent.
  const std::string script = "/products/sms-pigeon/app01/test-user-account.php";
  struct Case {
    const char* name;
    const char* user;
    std::function<void()> server;
    Shown expected;
  } cases[] = {
      {"accepted",
       "petr",
       [] { Standin().Inner().SetValue("home.username", ""); },
       {"Účet je v pořádku.", "Dokončeno", TNMsgIcon::None, TNMsgButtons::Ok}},
      {"refused",
       "petr",
       [] {
         Standin().Inner().SetValue("home.username", "jana");
         Standin().Inner().SetValue("home.password", "jiné");
       },
       {"Špatné jméno nebo heslo.", "Chyba", TNMsgIcon::Error, TNMsgButtons::Ok}},
      {"no server",
       "petr",
       [script] {
         kurk3standin::ScriptedReply r;
         r.path = script;
         r.action = kurk3standin::ReplyAction::Drop;
         Standin().Script(r);
       },
       {kConnection, "Chyba", TNMsgIcon::Error, TNMsgButtons::Ok}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset runs before this case's server setup, so the scripted replies and recorded requests of
    // the previous case are gone and sent[0] below is this case's request.
    Standin().Reset();
    c.server();
    // The answer comes late: meanwhile the page takes typing and shows the busy cursor.
    ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) { s.SetText("SmsUcet_Username", W("x")); }));
    ASSERT_NO_FATAL_FAILURE(Start());
    TNMessageBox::ClearHistory();
    bool busyMeanwhile = false, typedMeanwhile = false, buttonBack = false;
    WhenDialog("SmsUcet", [&](QWidget* d) {
      Type(Ctl<QLineEdit>(d, "edit16Username"), c.user);
      Type(Ctl<QLineEdit>(d, "edit16Pass"), "heslo & více");
      auto* test = Ctl<QPushButton>(d, "btn16TestNastaveni");
      QTest::mouseClick(test, Qt::LeftButton);
      // Read right after the click returns. The request is still pending, so the button is
      // disabled and the wait cursor is the override cursor.
      busyMeanwhile = !test->isEnabled() && QApplication::overrideCursor() &&
                      QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      // keyClicks is used while the request is pending, and the check on the next line confirms
      // the page still takes input.
      QTest::keyClicks(Ctl<QLineEdit>(d, "edit16VodafoneSender"), QStringLiteral("42"));
      typedMeanwhile = Ctl<QLineEdit>(d, "edit16VodafoneSender")->text() == QStringLiteral("42");
      // WaitFor keeps polling, so the late reply can arrive and show its box.
      EXPECT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
      buttonBack = WaitFor([&] { return test->isEnabled(); });
      // The account's data are fetched next, under the busy cursor too; then it goes.
      EXPECT_TRUE(WaitFor([] { return QApplication::overrideCursor() == nullptr; }));
      Click(d, "btnZavrit");
    });
    Menu("mnuUzivatelskyUcet2")->trigger();
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_TRUE(typedMeanwhile);
    EXPECT_TRUE(buttonBack);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.expected.text);
    EXPECT_EQ(boxes[0].caption, c.expected.caption);
    EXPECT_EQ(boxes[0].icon, c.expected.icon);
    // The typed values went to the server encoded; nothing was stored.
    const auto sent = Standin().RequestsFor(script);
    ASSERT_FALSE(sent.empty());
    // The query is URL-encoded: spaces become "+", "&" becomes "%26" and "í" becomes the single
    // byte %ED, so "heslo & více" reads "heslo+%26+v%EDce".
    EXPECT_NE(sent[0].query.find(std::string("Username=") + c.user + "&Password=heslo+%26+v%EDce"),
              std::string::npos)
        << sent[0].query;
    // The tested name was only sent to the server; the settings keep the "x" from Prepare.
    EXPECT_EQ(U(kontext->setup->GetText("SmsUcet_Username")), "x");
    Stop();
  }
}

// HttpReturn reads [ReturnCode:n:] and [ReturnText:text:]. Code 1 gives a "Dokončeno" box with the
// reply text, or with the fallback text when there is none. Another code gives an error box with
// the reply text. A missing code or a non-200 status reports -1 with the connection box, even when
// the body holds code 1.
TEST_F(AccountPagesTest, HttpReturnReadsTheCodeAndTextOfAnyReply) {
  const std::string path = "/zkouska.php";
  struct Case {
    const char* name;
    int status;
    std::string body;
    int code;
    Shown expected;
  } cases[] = {
      {"done with text",
       200,
       "[ReturnCode:1:][ReturnText:Hotovo.:]",
       1,
       {"Hotovo.", "Dokončeno", TNMsgIcon::None, TNMsgButtons::Ok}},
      {"done without text",
       200,
       "[ReturnCode:1:]",
       1,
       {"Náhradní text", "Dokončeno", TNMsgIcon::None, TNMsgButtons::Ok}},
      {"other code",
       200,
       "[ReturnCode:7:][ReturnText:Nelze.:]",
       7,
       {"Nelze.", "Chyba", TNMsgIcon::Error, TNMsgButtons::Ok}},
      {"no code",
       200,
       "[ReturnText:Nic.:]",
       -1,
       {kConnection, "Chyba", TNMsgIcon::Error, TNMsgButtons::Ok}},
      {"server error",
       500,
       "[ReturnCode:1:]",
       -1,
       {kConnection, "Chyba", TNMsgIcon::Error, TNMsgButtons::Ok}},
  };
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Standin().Reset();
    Standin().Reply(path, c.status, c.body);
    TNMessageBox::ClearHistory();
    // -99 is not a code any case expects, so the wait below ends only once the callback has run.
    int code = -99;
    w->HttpReturn(Standin().HttpBase() + path, false, true, "Náhradní text", nullptr,
                  [&](int32_t k) { code = k; });
    ASSERT_TRUE(WaitFor([&] { return code != -99; }));
    EXPECT_EQ(code, c.code);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.expected.text);
    EXPECT_EQ(boxes[0].caption, c.expected.caption);
    EXPECT_EQ(boxes[0].icon, c.expected.icon);
  }
  // Without messages nothing is shown; a callback whose owner is gone is not called.
  Standin().Reset();
  Standin().Reply(path, 200, "[ReturnCode:3:]");
  TNMessageBox::ClearHistory();
  // The owner is destroyed before the reply arrives, so the first request's callback must be
  // skipped while the second request's callback still gets code 3.
  auto owner = std::make_unique<QObject>();
  bool called = false;
  int code = -99;
  // The busy cursor of the first request goes when its outcome has been handled.
  w->HttpReturn(Standin().HttpBase() + path, true, false, "", owner.get(),
                [&](int32_t) { called = true; });
  w->HttpReturn(Standin().HttpBase() + path, false, false, "", nullptr,
                [&](int32_t k) { code = k; });
  owner.reset();
  ASSERT_TRUE(WaitFor([&] { return code != -99; }));
  EXPECT_EQ(code, 3);
  ASSERT_TRUE(WaitFor([] { return QApplication::overrideCursor() == nullptr; }));
  EXPECT_FALSE(called);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(AccountPagesTest, HttpReturnOfAWindowThatIsGoneIsDropped) {
  const std::string path = "/pomalu.php";
  ASSERT_NO_FATAL_FAILURE(Prepare());
  kurk3standin::ScriptedReply hang;
  hang.path = path;
  hang.action = kurk3standin::ReplyAction::Hang;
  // The hang lasts longer than the test waits, so the request is still open when the window
  // closes.
  hang.delayMs = 10000;
  ASSERT_TRUE(Standin().Script(hang));
  ASSERT_NO_FATAL_FAILURE(Start());
  TNMessageBox::ClearHistory();
  bool called = false;
  w->HttpReturn(Standin().HttpBase() + path, true, true, "", nullptr,
                [&](int32_t) { called = true; });
  ASSERT_TRUE(WaitFor([&] { return !Standin().RequestsFor(path).empty(); }));
  // The close ends the request; its result reaches the dispatcher after the window is gone.
  w->close();
  w.reset();
  // Vyrid handles what the dispatcher has queued, including the late result, which must then find
  // no window to call back.
  kontext->global->Hlavni().Vyrid();
  EXPECT_FALSE(called);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AccountPagesTest, ABoxAskedOffTheMainThreadIsShownThroughTheDispatcher) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  TNMessageBox::ClearHistory();
  // The queued answer stands in for the user's click, so Box returns Yes without a dialog waiting
  // for input.
  TNMessageBox::PushAnswer(TNMsgResult::Yes);
  // The answer is atomic because the asker thread writes it while the main thread polls it. It
  // stays -1 until Box returns.
  std::atomic<int> answer{-1};
  std::thread asker([&] {
    answer = static_cast<int>(
        TNMessageBox::Box("Pokračovat?", "Dotaz", TNMsgIcon::Question, TNMsgButtons::YesNo));
  });
  // The main thread serves the dispatcher alone, without Qt's event loop.
  TNHlavniVlakno& hlavni = kontext->global->Hlavni();
  // Up to 500 rounds of a 10 ms wait, about five seconds. Each round handles whatever the asker
  // queued on the dispatcher.
  for (int i = 0; i < 500 && answer.load() < 0; ++i) {
    hlavni.Cekej(std::chrono::milliseconds(10));
    hlavni.Vyrid();
  }
  if (answer.load() < 0) {
    ADD_FAILURE() << "the box did not come through the dispatcher";
    // The failure is already recorded; the wait only lets the asker finish so that join does not
    // block forever.
    WaitFor([&] { return answer.load() >= 0; });
  }
  asker.join();
  EXPECT_EQ(answer.load(), static_cast<int>(TNMsgResult::Yes));
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Pokračovat?");
  EXPECT_EQ(boxes[0].caption, "Dotaz");
}

// Because remembering the password is off, each send opens a password prompt and the stored
// "uložené" is not what gets sent. The send itself comes from F2 on the window.
TEST_F(AccountPagesTest, PaidSendAsksForThePasswordAndStopsWhenCancelled) {
  const std::string script = "/products/sms-pigeon/app01/sms-payed.php";
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetText("SmsUcet_Username", W("petr"));
    s.SetText("SmsUcet_Pass", W("uložené"));
    s.SetBool("SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav", false);
    s.SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", false);
    s.SetBool("Podpis_Vkladat", false);
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  // Each send to the script gets this scripted reply.
  Standin().Reply(script, 200, "[OdeslaniSMS:1:]");
  auto compose = [&] {
    auto* recipient = Child<QComboBox>("combo0Prijemce")->lineEdit();
    recipient->setFocus();
    recipient->selectAll();
    QTest::keyClicks(recipient, QStringLiteral("777123456"));
    // Gateway index 4 is the one whose send goes through the password prompt in this test.
    Child<QComboBox>("combo0Brana")->setCurrentIndex(4);
    Child<QPlainTextEdit>("memo00Text")->setFocus();
    // Keys is used because the message text has an accented letter that keyClicks cannot type.
    Keys(Child<QPlainTextEdit>("memo00Text"), "Placená");
  };
  // Confirmed: the typed password goes with the message.
  compose();
  bool emptyAndFocused = false;
  WhenDialog("ZadatHesloSmsUctu", [&](QWidget* d) {
    auto* heslo = Ctl<QLineEdit>(d, "edit18Heslo");
    emptyAndFocused = heslo->text().isEmpty() && d->focusWidget() == heslo &&
                      heslo->echoMode() == QLineEdit::Password && heslo->maxLength() == 35;
    Keys(heslo, "zadané heslo");
    Click(d, "btnUlozit");
  });
  QTest::keyClick(w.get(), Qt::Key_F2);
  EXPECT_TRUE(emptyAndFocused);
  ASSERT_TRUE(WaitFor([&] { return !Standin().RequestsFor(script).empty(); }));
  // The typed password, with é as %E9, is in the query in place of the stored one.
  EXPECT_NE(Standin().RequestsFor(script)[0].query.find("&Password=zadan%E9+heslo&"),
            std::string::npos)
      << Standin().RequestsFor(script)[0].query;
  // The next send starts only after this one has finished and the window is back on the Message
  // page; the page change may take up to 15 seconds.
  ASSERT_TRUE(WaitFor([&] { return !kontext->zprava->Aktivni.load(); }));
  ASSERT_TRUE(WaitFor([&] { return w->ActivePage() == "Message"; }, 15000));

  // Cancelled, after the confirmed one: nothing is sent.
  compose();
  bool opened = false;
  WhenDialog("ZadatHesloSmsUctu", [&](QWidget* d) {
    opened = true;
    Keys(Ctl<QLineEdit>(d, "edit18Heslo"), "jiné");
    Click(d, "btnZavrit");
  });
  // The window is activated again after the dialog, so the F2 key press reaches it.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  QTest::keyClick(w.get(), Qt::Key_F2);
  EXPECT_TRUE(opened);
  // Cancelling leaves no send running and the Message page shown.
  EXPECT_FALSE(kontext->zprava->Aktivni.load());
  EXPECT_EQ(w->ActivePage(), "Message");
  // A send confirmed after it goes out next: had the cancelled one gone, it would come first.
  compose();
  WhenDialog("ZadatHesloSmsUctu", [&](QWidget* d) {
    Keys(Ctl<QLineEdit>(d, "edit18Heslo"), "druhé");
    Click(d, "btnUlozit");
  });
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  QTest::keyClick(w.get(), Qt::Key_F2);
  // Only two requests may exist. Had the cancelled send gone out, the second request would carry
  // "jiné" instead of "druhé".
  ASSERT_TRUE(WaitFor([&] { return Standin().RequestsFor(script).size() >= 2; }));
  const auto sent = Standin().RequestsFor(script);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[1].query.find("&Password=druh%E9&"), std::string::npos) << sent[1].query;
  ASSERT_TRUE(WaitFor([&] { return w->ActivePage() == "Message"; }, 15000));
}

// The pages' links open their web addresses; one that the browser cannot open says so in a
// box with the address, and the page stays open.
TEST_F(AccountPagesTest, PageLinksOpenTheirAddressesOrSaySo) {
  // The space in the username must turn into "+" in the forgotten-password link.
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) { s.SetText("SmsUcet_Username", W("jana n")); }));
  ASSERT_NO_FATAL_FAILURE(Start());
  // The account web comes with the login.
  ASSERT_TRUE(WaitFor([&] { return !U(kontext->setup->GetText("UserWeb")).empty(); }));
  kontext->smsmanagerWeb = "https://smsmanager.example.cz/";
  std::vector<std::string> links;
  bool opens = true;
  // The opener is replaced so that no browser starts. Its return value decides whether the open
  // counts as done, which drives the error-box path.
  kontext->common->Opener = [&](const std::string& url) {
    links.push_back(url);
    return opens;
  };
  struct Case {
    const char* page;
    const char* control;
    const char* address;  // after the account web the login names, or the whole address
  } cases[] = {
      {"SmsUcet", "label16ZapomenuteHeslo", "get-password.php?Username=jana+n"},
      {"SmsUcet", "btn16NovySmsUcet", "new.php"},
      {"SMSmanager", "btn31NovyUcet", "https://smsmanager.example.cz/registrace/"},
  };
  for (const Case& c : cases) {
    for (const bool works : {true, false}) {
      SCOPED_TRACE(std::string(c.control) + (works ? " opens" : " cannot open"));
      links.clear();
      TNMessageBox::ClearHistory();
      opens = works;
      bool stayed = false;
      WhenDialog(c.page, [&](QWidget* d) {
        QWidget* link = Ctl<QWidget>(d, c.control);
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, link->height() / 2));
        stayed = d->isVisible();
        Click(d, "btnZavrit");
      });
      w->UniDialog(c.page);
      // The SmsUcet links add their address to the account web; the SMSmanager link is a whole
      // address.
      const std::string expected = std::string(c.page) == "SmsUcet"
                                       ? U(kontext->setup->GetText("UserWeb")) + c.address
                                       : std::string(c.address);
      EXPECT_EQ(links, std::vector<std::string>{expected});
      EXPECT_TRUE(stayed);
      const auto shown = Boxes();
      if (works) {
        EXPECT_TRUE(shown.empty());
      } else {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Chyba");
        // rfind at position 0 only checks that the text begins with the message, since the address
        // follows it.
        EXPECT_EQ(shown[0].text.rfind("Odkaz se nepodařilo otevřít v prohlížeči:\n", 0), 0u)
            << shown[0].text;
      }
    }
  }
}

// With KURK3_SCREENSHOTS naming a folder, the pages are saved there as PNG files for the docs;
// every text of them must be visible at these sizes.
TEST_F(AccountPagesTest, ScreenshotsWhenAsked) {
  const char* folder = std::getenv("KURK3_SCREENSHOTS");
  // A missing or empty variable skips the test, so ordinary runs write no files.
  if (!folder || !*folder) GTEST_SKIP() << "KURK3_SCREENSHOTS is not set";
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetText("SMSmanagerLogin", W("jana.novakova@example.cz"));
    s.SetText("SMSmanagerPass", W("heslo"));
    s.SetText("SMSmanagerSender", W("420777123456"));
    s.SetText("SmsUcet_Username", W("jana"));
    s.SetText("SmsUcet_Pass", W("heslo"));
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const char* page : {"SMSmanager", "SmsUcet"}) {
    bool saved = false;
    WhenDialog(page, [&](QWidget* d) {
      // The short wait lets the dialog paint before it is grabbed, so the image shows its texts.
      QTest::qWait(50);
      saved = d->grab().save(QString::fromUtf8(folder) + QStringLiteral("/") +
                             QString::fromLatin1(page) + QStringLiteral(".png"));
      Click(d, "btnZavrit");
    });
    // UniDialog opens the page by name, and the handler saves the image and closes it.
    w->UniDialog(page);
    EXPECT_TRUE(saved) << page;
  }
}

}  // namespace
}  // namespace kurk3uitest
