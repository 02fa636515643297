// SPDX-License-Identifier: GPL-3.0-or-later
// The universal dialog's frame: page table, header, buttons, Save and Close dispatch, nested
// dialogs and the edit commands, on pages made by the test.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "MainWindowFixture.h"
#include "ui/dialog/TNStranka.h"
#include "ui/dialog/TfrmUnidlg.h"

namespace kurk3uitest {
namespace {

// A page with one edit field whose Save answers what the test says.
class ZkusebniStranka : public TNStranka {
 public:
  // The field gets an object name for findChild lookups and fixed text, which the select-all check
  // reads back.
  explicit ZkusebniStranka(TfrmUnidlg& d) : TNStranka(d) {
    edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("editZkouska"));
    edit->setText(QStringLiteral("jedna dvě"));
  }
  // Counts each call and returns the answer the test set beforehand, so a test decides whether
  // Save is refused or accepted.
  TNUlozeni Uloz() override {
    ++saves;
    return answer;
  }
  void Zavreno() override { ++closes; }
  void Aktivuj() override {
    ++activations;
    edit->setFocus();
  }
  std::string Text() const override { return "hotovo"; }
  // Returns nullptr unless withMenu is set; the menu is created with the page as its Qt parent, so
  // it is deleted with the page.
  QMenu* Menu() override {
    if (!withMenu) return nullptr;
    auto* m = new QMenu(QStringLiteral("Kontakty"), this);
    m->addAction(QStringLiteral("Přidat nový kontakt..."));
    return m;
  }

  QLineEdit* edit;
  // Static because the dialog builds the page itself through the registered creator and the test
  // never holds the instance; SetUp resets these before each test, since statics outlive it.
  static inline TNUlozeni answer;
  static inline int saves = 0, closes = 0, activations = 0;
  static inline bool withMenu = false;
};

class UniDialogTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ZkusebniStranka::answer = TNUlozeni{};
    ZkusebniStranka::saves = ZkusebniStranka::closes = ZkusebniStranka::activations = 0;
    ZkusebniStranka::withMenu = false;
  }
  void TearDown() override {
    // Last replaced first: a page replaced twice gets its own page back, not the first stand-in.
    for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it)
      TfrmUnidlg::Registruj(it->first, it->second);
    replaced_.clear();
    MainWindowTest::TearDown();
  }
  // Registers a creator that builds a ZkusebniStranka for the page and keeps the creator Registruj
  // hands back, so TearDown can put it in place again.
  void Fake(const std::string& page) {
    replaced_.emplace_back(page, TfrmUnidlg::Registruj(page, [](TfrmUnidlg& d) -> TNStranka* {
                             return new ZkusebniStranka(d);
                           }));
  }
  template <typename T>
  static T* In(QWidget* d, const char* name) {
    T* c = d->findChild<T*>(QString::fromLatin1(name));
    if (!c) ADD_FAILURE() << "the dialog has no " << name;
    return c;
  }

  // Page name and the creator it had before each Fake, in the order of the calls; a page faked
  // twice appears twice.
  std::vector<std::pair<std::string, TfrmUnidlg::TNTvurceStranky>> replaced_;
};

// Each case starts its own main window after writing the header setting. The expected heights are
// sums: the 56 appears exactly in rows whose header shows, the 36 in every row, and a visible menu
// bar's height is added when checking.
TEST_F(UniDialogTest, TheHeaderSettingDecidesTheWindowHeight) {
  struct Case {
    const char* page;
    bool header;
    int width, height;
    bool menus;
  } cases[] = {
      {"Proxy", true, 341, 276 + 56 + 36, false},
      {"Proxy", false, 341, 276 + 36, false},
      {"ZadatHesloSmsUctu", false, 289, 93 + 56 + 36, false},  // its header shows regardless
      {"Narozeniny", true, 393, 217 + 56 + 36, false},
      {"AdresarKontaktu", false, 589, 385 + 36, true},  // a page with menus: the bar above it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + (c.header ? " with header" : " without header"));
    ASSERT_NO_FATAL_FAILURE(
        Prepare([&](TNSetup& s) { s.SetBool("ZobrazovatRozsirenyTitulek", c.header); }));
    ASSERT_NO_FATAL_FAILURE(Start());
    // Faked after Start and once per case; the duplicates pile up in replaced_ and TearDown undoes
    // them in reverse.
    Fake(c.page);
    ZkusebniStranka::withMenu = c.menus;
    QSize size;
    int menuHeight = 0;
    bool headerShown = false;
    // The sizes are read while the dialog is open, and the callback closes it when done.
    WhenDialog(c.page, [&](TfrmUnidlg* d) {
      size = d->size();
      auto* bar = In<QMenuBar>(d, "JvMainMenu1");
      // A hidden bar counts as zero, so a page without menus must match width and height exactly.
      if (bar && !bar->isHidden()) menuHeight = bar->height();
      headerShown = !In<QWidget>(d, "pNadpis")->isHidden();
      d->close();
    });
    EXPECT_EQ(w->UniDialog(c.page), 0);
    EXPECT_EQ(headerShown, c.header || std::string(c.page) == "ZadatHesloSmsUctu");
    EXPECT_EQ(menuHeight > 0, c.menus);
    // For AdresarKontaktu with a bar h pixels high the dialog must be 589 by 421 + h.
    EXPECT_EQ(size, QSize(c.width, c.height + menuHeight));
    Stop();
  }
}

// One main window serves all cases; each page is faked in turn, so the caption, button texts,
// widths and hints checked here come from the dialog for that page name, whatever the page itself
// holds.
TEST_F(UniDialogTest, EachPageSetsItsCaptionAndButtons) {
  struct Case {
    const char* page;
    const char* caption;
    const char* save;  // nullptr: hidden
    int saveWidth;
    const char* saveHint;
    const char* close;
    int closeWidth;
    const char* closeHint;
  } cases[] = {
      {"AdresarKontaktu", "Adresář kontaktů", "Nastavit vybraný kontakt jako příjemce SMS", 289,
       "Uloží provedené změny a zavře okno Adresář kontaktů", "Zavřít", 93,
       "Zavře okno Adresář kontaktů bez uložení změn"},
      {"NovyKontakt", "Přidat nový kontakt do adresáře", "Uložit", 69,
       "Uloží provedené změny a zavře okno Přidat nový kontakt do adresáře", "Zavřít", 69,
       "Zavře okno Přidat nový kontakt do adresáře bez uložení změn"},
      {"ZadatHesloSmsUctu", "Univerzání dialogové okno", "OK", 93, "Odešle placenou SMS", "Zrušit",
       93, "Ukončí odesílání placené SMS zprávy"},
      {"Login", "Přihlášení uživatele", "Přihlásit", 93, "Provede přihlášení do aplikace",
       "Ukončit program", 140, "Zavře okno Přihlášení uživatele bez uložení změn"},
      {"NovyUzivatel", "Nový lokální uživatelský účet", "Vytvořit nový uživatelský účet", 200,
       "Vytvoří nový lokální účet pro používání aplikace", "Zavřít", 93,
       "Zavře okno Nový lokální uživatelský účet bez uložení změn"},
      {"Narozeniny", "Připomenutí narozenin", nullptr, 0, "", "Zavřít", 93,
       "Zavře okno Připomenutí narozenin bez uložení změn"},
      {"Captcha", "Opište kód z obrázku", "Odeslat", 93,
       "Uloží provedené změny a zavře okno Opište kód z obrázku", "Zrušit odeslání", 140,
       "Zavře okno Opište kód z obrázku bez uložení změn"},
  };
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    Fake(c.page);
    WhenDialog(c.page, [&](TfrmUnidlg* d) {
      EXPECT_EQ(d->windowTitle().toStdString(), c.caption);
      auto* save = In<QPushButton>(d, "btnUlozit");
      auto* close = In<QPushButton>(d, "btnZavrit");
      // Save is hidden exactly where the table has nullptr, and then its text, width and hint are
      // not checked.
      EXPECT_EQ(!save->isHidden(), c.save != nullptr);
      if (c.save) {
        EXPECT_EQ(save->text().toStdString(), c.save);
        EXPECT_EQ(save->width(), c.saveWidth);
        EXPECT_EQ(save->toolTip().toStdString(), c.saveHint);
        EXPECT_TRUE(save->isDefault());
        // Save stands 3 px left of Close, which stands 5 px from the right edge.
        EXPECT_EQ(save->x() + save->width() + 3, close->x());
      }
      EXPECT_EQ(close->text().toStdString(), c.close);
      EXPECT_EQ(close->width(), c.closeWidth);
      EXPECT_EQ(close->toolTip().toStdString(), c.closeHint);
      EXPECT_EQ(close->x() + close->width() + 5, d->width());
      EXPECT_EQ(In<QLabel>(d, "labelNapoveda")->toolTip().toStdString(),
                "Zobrazí nápovědu k tomuto tématu [F1]");
      d->close();
    });
    w->UniDialog(c.page);
  }
}

// Both Save clicks happen in one dialog: the refused one leaves it open, the accepted one closes
// it, so Uloz runs twice and Zavreno never.
TEST_F(UniDialogTest, SaveClosesOnlyWhenThePageAcceptsAndWritesWhatItAsks) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  Fake("Podpis");
  // Refused: the dialog stays open; accepted with settings: the settings file is written.
  ZkusebniStranka::answer.prijato = false;
  bool stillOpen = false;
  WhenDialog("Podpis", [&](TfrmUnidlg* d) {
    QTest::mouseClick(In<QPushButton>(d, "btnUlozit"), Qt::LeftButton);
    stillOpen = d->isVisible();
    // Uloz reads the static answer at each call, so changing it between clicks changes what the
    // same page instance answers.
    ZkusebniStranka::answer = TNUlozeni{true, true, false};
    // The value is set on the live setup before the accepting click; Stored() reading it back
    // afterward shows the accepted Save wrote it out.
    kontext->setup->SetText("Podpis_Text", "S pozdravem");
    QTest::mouseClick(In<QPushButton>(d, "btnUlozit"), Qt::LeftButton);
  });
  // The answer carries whether the dialog opened, whether it ended confirmed, and the page's
  // Text().
  const TNDialogAnswer a = w->DialogPage("Podpis");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(ZkusebniStranka::saves, 2);
  EXPECT_EQ(ZkusebniStranka::closes, 0);
  EXPECT_TRUE(a.opened);
  EXPECT_TRUE(a.confirmed);
  EXPECT_EQ(a.text, "hotovo");
  EXPECT_EQ(Stored()->GetText("Podpis_Text").Str(), "S pozdravem");

  // Close, Escape and the close box all close without saving and tell the page once.
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    // Reset per way so each way has to produce exactly one call of its own.
    ZkusebniStranka::closes = 0;
    WhenDialog("Podpis", [way](TfrmUnidlg* d) {
      if (way == 0) QTest::mouseClick(d->findChild<QPushButton*>("btnZavrit"), Qt::LeftButton);
      if (way == 1) QTest::keyClick(d, Qt::Key_Escape);
      if (way == 2) d->close();
    });
    const TNDialogAnswer b = w->DialogPage("Podpis");
    EXPECT_FALSE(b.confirmed);
    // Text() always returns "hotovo", so an empty text shows the answer takes it only on confirm.
    EXPECT_EQ(b.text, "");
    EXPECT_EQ(ZkusebniStranka::closes, 1);
  }
}

TEST_F(UniDialogTest, ClosingTheLoginPageWithoutLoggingInEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  Fake("Login");
  // A successful login closes only the dialog.
  ZkusebniStranka::answer = TNUlozeni{true, false, false};
  WhenDialog("Login", [&](TfrmUnidlg* d) {
    QTest::mouseClick(In<QPushButton>(d, "btnUlozit"), Qt::LeftButton);
  });
  w->UniDialog("Login");
  // Whatever the login queued has run once a call queued after it has.
  bool later = false;
  QTimer::singleShot(0, w.get(), [&] { later = true; });
  // If the flag never turns true, WaitFor returns false and ASSERT_TRUE ends the test.
  ASSERT_TRUE(WaitFor([&] { return later; }));
  EXPECT_TRUE(w->isVisible());
  // The close box, like "Ukončit program", closes the main window.
  for (bool closeBox : {true, false}) {
    SCOPED_TRACE(closeBox ? "close box" : "Ukončit program");
    // When w is empty a fresh main window is started; the first pass reuses the window left by the
    // successful login.
    if (!w) {
      ASSERT_NO_FATAL_FAILURE(Start());
    }
    Fake("Login");
    WhenDialog("Login", [&](TfrmUnidlg* d) {
      if (closeBox)
        d->close();
      else
        QTest::mouseClick(In<QPushButton>(d, "btnZavrit"), Qt::LeftButton);
    });
    w->UniDialog("Login");
    // Closing the main window need not happen at once, so the test polls with a longer limit
    // instead of checking immediately.
    EXPECT_TRUE(WaitFor([&] { return !w->isVisible(); }, 5000));
    Stop();
  }
}

TEST_F(UniDialogTest, ANestedDialogLeavesItsParentWorking) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  Fake("Podpis");
  Fake("OProgramu");
  // Start at -2 so a callback that never ran cannot pass the checks for 0 and 1.
  int nestedSlot = -2, aboutFromAbout = -2;
  std::string selected;
  bool parentClosed = false;
  WhenDialog("Podpis", [&](TfrmUnidlg* parent) {
    EXPECT_EQ(parent->Level(), 0);
    // Registered before the trigger below, so it is waiting when the nested dialog opens.
    WhenDialog("OProgramu", [&](TfrmUnidlg* about) {
      EXPECT_EQ(about->Level(), 1);
      EXPECT_EQ(about->parentWidget(), parent);
      // "O programu..." of the about page itself opens nothing.
      const int depth = w->DialogDepth();
      about->findChild<QAction*>("mnuOProgramu")->trigger();
      aboutFromAbout = w->DialogDepth() - depth;
      about->close();
    });
    // The help menu of the parent opens the nested dialog.
    parent->findChild<QAction*>("mnuOProgramu")->trigger();
    nestedSlot = w->DialogDepth();
    // Back in the parent: its select-all acts on its own field, and it still closes itself.
    auto* edit = In<QLineEdit>(parent, "editZkouska");
    // Making the parent the active window and focusing its field points the select-all command at
    // that field; deselect first, so any selection afterward comes from the command.
    QApplication::setActiveWindow(parent);
    edit->setFocus();
    edit->deselect();
    parent->findChild<QAction*>("mnuVybratVse")->trigger();
    selected = edit->selectedText().toStdString();
    QTest::mouseClick(In<QPushButton>(parent, "btnZavrit"), Qt::LeftButton);
    parentClosed = !parent->isVisible();
  });
  EXPECT_EQ(w->UniDialog("Podpis"), 0);
  EXPECT_EQ(aboutFromAbout, 0);
  EXPECT_EQ(nestedSlot, 1);  // the parent's depth after the nested one closed
  EXPECT_EQ(selected, "jedna dvě");
  EXPECT_TRUE(parentClosed);
  EXPECT_EQ(w->DialogDepth(), 0);
}

TEST_F(UniDialogTest, APageNotBuiltSpeaksToTheUserNotInNames) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  // "Box" is a page of the dialog that nothing builds.
  TNMessageBox::ClearHistory();
  TNMessageBox::PushAnswer(TNMsgResult::Ok);
  EXPECT_EQ(w->UniDialog("Box"), 0);
  const auto shown = TNMessageBox::History();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Tato funkce zatím není k dispozici.");
}

}  // namespace
}  // namespace kurk3uitest
