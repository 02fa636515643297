// SPDX-License-Identifier: GPL-3.0-or-later
// Keys of the composer that the editors would take for themselves, the sent strip, the window's
// place across restarts and a close while a request hangs. Controls are found by object name.
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "MainWindowFixture.h"
#include "core/TNText.h"

namespace kurk3uitest {
namespace {

// Setup values are TNString, so UTF-8 literals are converted before they are stored.
TNString W(const char* utf8) {
  return TNText::FromUtf8(utf8);
}

// Returning false passes every event on: the filter only watches for Hide and never takes an
// event.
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

class KeysTest : public MainWindowTest {
 protected:
  QPlainTextEdit* Memo() { return Child<QPlainTextEdit>("memo00Text"); }
  QLineEdit* RecipientEdit() { return Child<QComboBox>("combo0Prijemce")->lineEdit(); }
  // The widget a key goes to, as the focus would have it.
  QWidget* Focus(const char* name) {
    // An editable combo box gets its keys through its line edit, so focus and key presses must go
    // there rather than to the combo box itself.
    if (std::string(name) == "combo0Prijemce") return RecipientEdit();
    return Child<QWidget>(name);
  }
};

// The after-send options and the signature are turned off, so a send leaves the text, the
// recipient and the archive as they were, and later checks see only what the keys did.
void SmsManager(TNSetup& s) {
  s.SetText("SMSmanagerLogin", W("uzivatel"));
  s.SetText("SMSmanagerPass", W("heslo"));
  s.SetBool("Archivovat", false);
  s.SetBool("VymazatText", false);
  s.SetBool("VymazatCislo", false);
  s.SetBool("Podpis_Vkladat", false);
}

// A send to a short number is refused with its message: that proves the send command ran.
TEST_F(KeysTest, EverySendKeyStartsASendFromEveryControlOfTheComposer) {
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManager));
  ASSERT_NO_FATAL_FAILURE(Start());
  Child<QComboBox>("combo0Brana")->setCurrentIndex(5);
  RecipientEdit()->setFocus();
  // Four digits fail the nine-digit check, so every send stops at one message box before anything
  // goes out.
  QTest::keyClicks(RecipientEdit(), QStringLiteral("7771"));
  struct Key {
    const char* label;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } keys[] = {{"F2", Qt::Key_F2, Qt::NoModifier},
              {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier},
              {"Ctrl+Enter (keypad)", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
              {"Alt+D", Qt::Key_D, Qt::AltModifier}};
  // Four keys on each of five controls: 20 sends, each checked on its own.
  const char* controls[] = {"memo00Text", "combo0Prijemce", "combo0Brana", "check0Archivovat",
                            "btn0Odeslat"};
  Memo()->setPlainText(QStringLiteral("Ahoj"));
  for (const Key& k : keys) {
    for (const char* control : controls) {
      SCOPED_TRACE(std::string(k.label) + " in " + control);
      QWidget* target = Focus(control);
      ASSERT_NE(target, nullptr);
      target->setFocus();
      // The history is cleared and exactly one Ok answer is queued, so each round must show
      // exactly one box and consume that answer.
      TNMessageBox::ClearHistory();
      TNMessageBox::PushAnswer(TNMsgResult::Ok);
      QTest::keyClick(target, k.key, k.mods);
      const auto shown = TNMessageBox::History();
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text, "Telefonní číslo příjemce musí obsahovat přesně 9 číslic!");
      // Ctrl+Return reaching the editor would have typed a line break; the unchanged text shows
      // the window took the key first.
      EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("Ahoj"));  // no line break typed
    }
  }
}

TEST_F(KeysTest, ShiftDelRenewsTheTextWithTheSignatureWhateverHasTheFocus) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetBool("Podpis_Vkladat", true);
    s.SetText("Podpis_Text", W("Petr"), kSetupText8);
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const char* control : {"memo00Text", "combo0Prijemce", "combo0Brana"}) {
    SCOPED_TRACE(control);
    Memo()->setPlainText(QStringLiteral("Stará zpráva"));
    RecipientEdit()->setText(QStringLiteral("777123456"));
    QWidget* target = Focus(control);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Delete, Qt::ShiftModifier);
    // The old text is replaced by an empty first line followed by the signature Petr, whichever of
    // the three controls held the focus.
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("\nPetr"));
    EXPECT_EQ(RecipientEdit()->text(), QStringLiteral("777123456"));  // not cut
  }
}

TEST_F(KeysTest, CtrlDClearsOnlyTheSelectionOfTheRecipientBox) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  QLineEdit* e = RecipientEdit();
  e->setFocus();
  e->setText(QStringLiteral("777123456"));
  // With the cursor at 3 and nothing selected, Ctrl+D must leave all nine digits.
  e->setCursorPosition(3);
  QTest::keyClick(e, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(e->text(), QStringLiteral("777123456"));  // no selection: nothing changes
  // Selecting three characters from index 3 covers 123, so removing them leaves 777456.
  e->setSelection(3, 3);
  QTest::keyClick(e, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(e->text(), QStringLiteral("777456"));
}

TEST_F(KeysTest, CtrlKeypadDigitsToggleTheAfterSendOptions) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetBool("Archivovat", true);
    s.SetBool("VymazatText", false);
    s.SetBool("VymazatCislo", false);
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  struct Case {
    // Each setting appears twice, once as a keypad digit and once as the movement key that the
    // same keypad key sends with Num Lock off.
    Qt::Key key;  // the keypad key as it arrives (Num Lock on: a digit; off: a movement key)
    const char* box;
    const char* setting;
  } cases[] = {{Qt::Key_1, "check0Archivovat", "Archivovat"},
               {Qt::Key_2, "check0VymazatText", "VymazatText"},
               {Qt::Key_3, "check0VymazatCislo", "VymazatCislo"},
               {Qt::Key_End, "check0Archivovat", "Archivovat"},
               {Qt::Key_Down, "check0VymazatText", "VymazatText"},
               {Qt::Key_PageDown, "check0VymazatCislo", "VymazatCislo"}};
  Memo()->setPlainText(QStringLiteral("text"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    auto* box = Child<QCheckBox>(c.box);
    const bool before = box->isChecked();
    Memo()->setFocus();
    QTest::keyClick(Memo(), c.key, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(box->isChecked(), !before);
    // The toggle has to reach the live setup as well as the check box.
    EXPECT_EQ(kontext->setup->GetBool(c.setting), !before);
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("text"));
  }
  // The same digits off the keypad are typed, not taken as the command.
  const bool archive = Child<QCheckBox>("check0Archivovat")->isChecked();
  // Without KeypadModifier, Ctrl+1 must not match the command, so the check box keeps its state.
  QTest::keyClick(Memo(), Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(Child<QCheckBox>("check0Archivovat")->isChecked(), archive);
}

TEST_F(KeysTest, CtrlKeypadDigitsToggleEvenWhereShortcutsIgnoreTheKeypad) {
  // X11 and Wayland match shortcuts without the keypad modifier, so no shortcut takes these
  // keys there: they reach the focused control as plain key presses, which the window's filter
  // of its controls sees first.
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetBool("Archivovat", true);
    s.SetBool("VymazatText", false);
    s.SetBool("VymazatCislo", false);
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  struct Case {
    Qt::Key key;
    const char* box;
  } cases[] = {{Qt::Key_1, "check0Archivovat"},     {Qt::Key_2, "check0VymazatText"},
               {Qt::Key_3, "check0VymazatCislo"},   {Qt::Key_End, "check0Archivovat"},
               {Qt::Key_Down, "check0VymazatText"}, {Qt::Key_PageDown, "check0VymazatCislo"}};
  Memo()->setPlainText(QStringLiteral("text"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    auto* box = Child<QCheckBox>(c.box);
    const bool before = box->isChecked();
    Memo()->setFocus();
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::ControlModifier | Qt::KeypadModifier);
    // The window's eventFilter is called directly with a synthetic press, so no shortcut can catch
    // the key first. The cast reaches the override through QObject's public virtual, and true
    // means the filter consumed the key.
    EXPECT_TRUE(static_cast<QObject*>(w.get())->eventFilter(Memo(), &press));
    EXPECT_EQ(box->isChecked(), !before);
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("text"));
  }
}

TEST_F(KeysTest, TheSentStripShowsAfterADeliveredMessageUntilTheTextChanges) {
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManager));
  ASSERT_NO_FATAL_FAILURE(Start());
  auto* strip = Child<QWidget>("p0Odeslano");
  // A height of 0 is how the strip stays out of sight before any delivery.
  EXPECT_EQ(strip->height(), 0);
  RecipientEdit()->setFocus();
  QTest::keyClicks(RecipientEdit(), QStringLiteral("777123456"));
  Memo()->setFocus();
  QTest::keyClicks(Memo(), QStringLiteral("Zprava"));
  QTest::keyClick(Memo(), Qt::Key_F2);
  ASSERT_TRUE(WaitFor([&] { return w->ActivePage() == "ZpravaOdeslana"; }, 15000));
  ASSERT_TRUE(WaitFor([&] { return w->ActivePage() == "Message"; }, 15000));
  // After returning to the Message page the strip grows to 24 pixels; it is polled for up to two
  // seconds.
  ASSERT_TRUE(WaitFor([&] { return strip->height() == 24; }, 2000));
  EXPECT_TRUE(strip->isVisible());
  QTest::keyClicks(Memo(), QStringLiteral("!"));
  // One typed character must collapse the strip at once, without waiting.
  EXPECT_EQ(strip->height(), 0);
}

TEST_F(KeysTest, ThePlaceOfTheWindowSurvivesRestartsAndTheTitleBarStaysOnScreen) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetInt("OknoX", 30);
    s.SetInt("OknoY", 40);
    s.SetInt("SirkaOkna", 760);
    s.SetInt("VyskaOkna", 500);
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  const QRect first = w->geometry();
  EXPECT_EQ(first, QRect(30, 40, 760, 500));
  // The new place reaches the next start only through Stop, so this checks what the close saves.
  w->setGeometry(QRect(55, 66, 780, 510));
  Stop();
  // Three restarts in a row make sure the place does not drift a little on each save and load.
  for (int i = 0; i < 3; ++i) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(w->geometry(), QRect(55, 66, 780, 510)) << "start " << i;
    Stop();
  }
  // A place above the screen's top brings the title bar back onto the work area.
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetInt("OknoX", 20);
    // A top of -200 puts the title bar above the screen, so the window must be moved down into the
    // available area.
    s.SetInt("OknoY", -200);
    s.SetInt("SirkaOkna", 700);
    s.SetInt("VyskaOkna", 500);
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  const QRect area = w->screen()->availableGeometry();
  ASSERT_TRUE(WaitFor([&] { return w->geometry().top() > area.top(); }, 2000));
  // frameGeometry includes the title bar, so this checks that the bar itself is on screen, not
  // just the client area.
  EXPECT_GE(w->frameGeometry().top(), area.top());
}

TEST_F(KeysTest, ClosingDuringAHangingSendEndsAtOnceAndKeepsTheMessage) {
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManager));
  ASSERT_NO_FATAL_FAILURE(Start());
  kurk3standin::ScriptedReply hang;
  hang.path = "/Send";
  hang.action = kurk3standin::ReplyAction::Hang;
  // Scripted after Start, and only /Send hangs, so the start-up requests are answered as usual.
  ASSERT_TRUE(Standin().Script(hang));
  RecipientEdit()->setFocus();
  QTest::keyClicks(RecipientEdit(), QStringLiteral("777123456"));
  Memo()->setFocus();
  Memo()->insertPlainText(QStringLiteral("Nedoručená"));
  QTest::keyClick(Memo(), Qt::Key_F2);
  ASSERT_TRUE(WaitFor([&] { return !Standin().RequestsFor("/Send").empty(); }, 10000));
  // The window leaves the screen before the stop begins; the stop ends the send that hangs
  // until the next test instead of waiting for it.
  bool hidden = false;
  // Starts true so that a Hide that never arrives also fails the check below, besides hidden
  // staying false.
  bool stopping = true;
  HideWatch watch([&] {
    hidden = true;
    // Read at the moment of hiding: false means the window left the screen before the stop flag
    // was set.
    stopping = kontext->global->Ukoncit.load();
  });
  w->installEventFilter(&watch);
  {
    // HangGuard bounds the whole close at 60 seconds under that label, so a close that waited for
    // the hanging send fails instead of stalling the run.
    kurk3test::HangGuard guard(std::chrono::seconds(60), "Closing the window");
    w->close();
    w->removeEventFilter(&watch);
    w.reset();
    kontext.reset();
  }
  EXPECT_TRUE(hidden);
  EXPECT_FALSE(stopping);
  // Read from disk after the close: the unsent text and recipient must have been saved.
  const auto stored = Stored();
  EXPECT_EQ(TNText::ToUtf8(stored->GetText("TextZpravy")), "Nedoručená");
  EXPECT_EQ(TNText::ToUtf8(stored->GetText("Prijemce")), "777123456");
}

}  // namespace
}  // namespace kurk3uitest
