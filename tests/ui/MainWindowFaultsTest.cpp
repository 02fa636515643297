// SPDX-License-Identifier: GPL-3.0-or-later
// What a user meets with real keys and mouse: pastes with an empty clipboard, long pastes, the
// sidebar's right button, Enter on a dialog's buttons, a window that stays maximised and
// numbers in the forms people copy. Controls are found by object name.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

#include "MainWindowFixture.h"
#include "core/TNText.h"
#include "sending/TNComposer.h"

namespace kurk3uitest {
namespace {

// A command as a user reaches it: it must be enabled and visible in a menu first.
void TriggerAction(QAction* a) {
  ASSERT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  bool shown = a->isVisible() && !a->associatedObjects().isEmpty();
  ASSERT_TRUE(shown) << a->objectName().toStdString();
  a->trigger();
}

// What a user has after a login without a clipboard manager: a clipboard offering no format.
void EmptyClipboard() {
  QGuiApplication::clipboard()->setMimeData(new QMimeData);
  if (QGuiApplication::clipboard()->supportsSelection())
    QGuiApplication::clipboard()->setMimeData(new QMimeData, QClipboard::Selection);
}

class FaultsTest : public MainWindowTest {
 protected:
  QPlainTextEdit* Memo() { return Child<QPlainTextEdit>("memo00Text"); }
  void StartWith(const std::function<void(TNSetup&)>& change = {}) {
    ASSERT_NO_FATAL_FAILURE(Prepare([&](TNSetup& s) {
      s.SetBool("Podpis_Vkladat", false);
      if (change) change(s);
    }));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(WaitFor([&] { return w->isVisible() && w->windowHandle()->isExposed(); }));
  }
};

TEST_F(FaultsTest, EveryPasteRouteWithAnEmptyClipboardLeavesTheTextAsItWas) {
  ASSERT_NO_FATAL_FAILURE(StartWith());
  struct Route {
    const char* name;
    std::function<void()> paste;
  };
  const Route routes[] = {
      {"Ctrl+V", [this] { QTest::keyClick(Memo(), Qt::Key_V, Qt::ControlModifier); }},
      {"Shift+Insert", [this] { QTest::keyClick(Memo(), Qt::Key_Insert, Qt::ShiftModifier); }},
      {"Úpravy → Vložit", [this] { TriggerAction(Menu("mnuVlozit")); }},
      {"the text box's menu",
       [this] {
         auto* popup = Child<QMenu>("popupText");
         QAction* paste = nullptr;
         for (QAction* a : popup->actions())
           if (a->text() == QStringLiteral("Vložit")) paste = a;
         ASSERT_NE(paste, nullptr);
         ASSERT_TRUE(paste->isEnabled());
         paste->trigger();
       }},
      {"middle button",
       [this] { QTest::mouseClick(Memo()->viewport(), Qt::MiddleButton, {}, QPoint(10, 10)); }},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.name);
    EmptyClipboard();
    Memo()->setPlainText(QStringLiteral("rozepsaný text"));
    Memo()->setFocus();
    Memo()->moveCursor(QTextCursor::End);
    r.paste();
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("rozepsaný text"));
    // The window goes on working: a typed letter arrives.
    QTest::keyClick(Memo(), Qt::Key_A);
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("rozepsaný texta"));
  }
  // Copy, cut and undo with an empty clipboard, over a selection and with none.
  for (bool selection : {false, true}) {
    SCOPED_TRACE(selection ? "selection" : "no selection");
    EmptyClipboard();
    Memo()->setPlainText(QStringLiteral("abc"));
    Memo()->moveCursor(QTextCursor::End);
    if (selection) QTest::keyClick(Memo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Memo(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(Memo(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Memo()->toPlainText(), selection ? QString() : QStringLiteral("abc"));
    QTest::keyClick(Memo(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("abc"));
    QTest::keyClick(Memo(), Qt::Key_Z, Qt::ControlModifier);
  }
}

TEST_F(FaultsTest, ALongPasteIsCutToTheGatewaysLimitAtOnceAndTheStatusLineSaysSo) {
  ASSERT_NO_FATAL_FAILURE(StartWith());
  auto* brana = Child<QComboBox>("combo0Brana");
  // O2 by the keyboard: the box has the focus, the arrows choose.
  brana->setFocus();
  QTest::keyClick(brana, Qt::Key_Home);
  QTest::keyClick(brana, Qt::Key_Down);
  QTest::keyClick(brana, Qt::Key_Down);
  ASSERT_EQ(brana->currentIndex(), 2);
  ASSERT_EQ(w->TextMaxLength(), 112);
  QGuiApplication::clipboard()->setText(QString(20000, QLatin1Char('x')));
  Memo()->setPlainText(QStringLiteral("Ahoj "));
  Memo()->setFocus();
  Memo()->moveCursor(QTextCursor::End);
  QTest::keyClick(Memo(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("Ahoj ") + QString(107, QLatin1Char('x')));
  EXPECT_EQ(kontext->composer->Stav().text, "Ahoj " + std::string(107, 'x'));
  EXPECT_EQ(StatusText(), "Text byl zkrácen na 112 znaků, víc tato brána nedovoluje.");
  // The next edit shows the summary again.
  QTest::keyClick(Memo(), Qt::Key_Backspace);
  EXPECT_EQ(StatusText(), kontext->composer->Stav().stavovyRadek);
}

TEST_F(FaultsTest, ANumberInACopiedFormIsSentToItsNineDigits) {
  ASSERT_NO_FATAL_FAILURE(StartWith(
      [](TNSetup& s) { s.SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", true); }));
  QLineEdit* box = Child<QComboBox>("combo0Prijemce")->lineEdit();
  const char* forms[] = {"+420 777 123 456", "00420777123456", "777-123-456", "+420777123456"};
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    box->clear();
    box->setFocus();
    QTest::keyClicks(box, QString::fromUtf8(form));
    EXPECT_EQ(kontext->composer->Stav().prijemce, "777123456");
    EXPECT_EQ(box->text(), QStringLiteral("777123456"));
    // The gateway follows the prefix of the nine digits (777: SMSmanager).
    EXPECT_EQ(kontext->composer->Stav().brana, 5);
  }
  // Pasted whole.
  box->clear();
  QGuiApplication::clipboard()->setText(QStringLiteral("+420 601 234 567"));
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(kontext->composer->Stav().prijemce, "601234567");
  EXPECT_EQ(kontext->composer->Stav().brana, 2);
}

TEST_F(FaultsTest, TheGatewayBoxWorkedByTheMouseSetsTheLimitAndThePrice) {
  ASSERT_NO_FATAL_FAILURE(StartWith());
  auto* brana = Child<QComboBox>("combo0Brana");
  // Opened by a click, an item clicked in the list that drops down.
  auto choose = [&](int index) {
    QTest::mouseClick(brana, Qt::LeftButton);
    QAbstractItemView* view = brana->view();
    ASSERT_TRUE(WaitFor([&] { return view->isVisible(); }));
    const QPoint at = view->visualRect(view->model()->index(index, 0)).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(WaitFor([&] { return !view->isVisible(); }));
    ASSERT_EQ(brana->currentIndex(), index);
  };
  struct Case {
    int brana;
    const char* cena;  // what one message costs on that route
  };
  const Case cases[] = {{5, "0,75 Kč"}, {6, "0,25 Kč"}, {2, "0,00 Kč"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.brana);
    ASSERT_NO_FATAL_FAILURE(choose(c.brana));
    EXPECT_EQ(kontext->composer->Stav().brana, c.brana);
    Memo()->setFocus();
    Memo()->selectAll();
    QTest::keyClicks(Memo(), QStringLiteral("Ahoj"));
    const std::string status = StatusText();
    EXPECT_EQ(status, kontext->composer->Stav().stavovyRadek);
    EXPECT_TRUE(status.starts_with("Napsáno znaků: 4 |")) << status;
    EXPECT_TRUE(status.ends_with(std::string("| Cena: ") + c.cena)) << status;
  }
  // O2, chosen last, keeps 112 characters: a longer paste is cut at once, and said so.
  ASSERT_EQ(w->TextMaxLength(), 112);
  QGuiApplication::clipboard()->setText(QString(500, QLatin1Char('y')));
  Memo()->moveCursor(QTextCursor::End);
  QTest::keyClick(Memo(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("Ahoj") + QString(108, QLatin1Char('y')));
  EXPECT_EQ(StatusText(), "Text byl zkrácen na 112 znaků, víc tato brána nedovoluje.");
}

TEST_F(FaultsTest, AfterTheLoginAtStartTheStatusLineShowsTheSummary) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetBool("Podpis_Vkladat", false);
    s.SetText("TextZpravy", TNText::FromUtf8("Ahoj"));
  }));
  // A profile that asks for its password at start.
  ASSERT_NO_FATAL_FAILURE(PrepareProfiles([](TNUsers& u) {
    u.SetCount(0);
    u.Add(TNText::FromUtf8("petr"), TNText::FromUtf8("Petr Malý"), false, false,
          TNText::FromUtf8("kočka"), TNText::FromUtf8("tajne1"));
    u.current = 0;
  }));
  bool loggedIn = false;
  WhenDialog("Login", [&](TfrmUnidlg* d) {
    auto* heslo = Ctl<QLineEdit>(d, "edit27Heslo");
    heslo->setFocus();
    QTest::keyClicks(heslo, QStringLiteral("tajne1"));
    QTest::keyClick(heslo, Qt::Key_Return);
    loggedIn = !d->isVisible();
  });
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(WaitFor([&] { return loggedIn && w->DialogDepth() == 0; }));
  const std::string status = StatusText();
  EXPECT_EQ(status, kontext->composer->Stav().stavovyRadek);
  EXPECT_TRUE(status.starts_with("Napsáno znaků: 4 |")) << status;
}

TEST_F(FaultsTest, SavingASettingsPageLeavesAMaximisedWindowMaximised) {
  ASSERT_NO_FATAL_FAILURE(StartWith());
  w->showMaximized();
  ASSERT_TRUE(WaitFor([&] { return w->isMaximized(); }));
  Memo()->setFocus();
  QTest::keyClicks(Memo(), QStringLiteral("text"));
  bool saved = false;
  WhenDialog("Podpis", [&](TfrmUnidlg* d) {
    // Enter in the page saves it: Save is the default while no other button has the focus.
    QTest::keyClick(Ctl<QCheckBox>(d, "check26VkladatPodpis"), Qt::Key_Return);
    saved = true;
  });
  TriggerAction(Menu("mnuPodpis"));
  EXPECT_TRUE(saved);
  EXPECT_TRUE(w->isMaximized());
  EXPECT_TRUE(kontext->setup->GetBool("Maximalizovano"));
  EXPECT_EQ(TNText::ToUtf8(kontext->setup->GetText("TextZpravy")), kontext->composer->Stav().text);
}

TEST_F(FaultsTest, EnterAndSpaceOnAFocusedDialogButtonPressThatButton) {
  ASSERT_NO_FATAL_FAILURE(StartWith());
  struct Case {
    const char* name;
    const char* button;  // reached by Tab; nullptr: the focus stays in the check box
    Qt::Key key;
    bool saved;
  };
  const Case cases[] = {
      {"Enter on Zavřít", "btnZavrit", Qt::Key_Return, false},
      {"keypad Enter on Zavřít", "btnZavrit", Qt::Key_Enter, false},
      {"Space on Zavřít", "btnZavrit", Qt::Key_Space, false},
      {"Enter on Uložit", "btnUlozit", Qt::Key_Return, true},
      {"Space on Uložit", "btnUlozit", Qt::Key_Space, true},
      {"Enter in the check box", nullptr, Qt::Key_Return, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool before = kontext->setup->GetBool("Podpis_Vkladat");
    bool reached = false;
    WhenDialog("Podpis", [&](TfrmUnidlg* d) {
      auto* box = Ctl<QCheckBox>(d, "check26VkladatPodpis");
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Space);  // a change Save would keep
      if (c.button) {
        auto* target = Ctl<QPushButton>(d, c.button);
        for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i)
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), target);
      }
      reached = true;
      QTest::keyClick(QApplication::focusWidget(), c.key);
    });
    w->UniDialog("Podpis");
    EXPECT_TRUE(reached);
    EXPECT_EQ(kontext->setup->GetBool("Podpis_Vkladat"), c.saved ? !before : before);
  }
}

}  // namespace
}  // namespace kurk3uitest
