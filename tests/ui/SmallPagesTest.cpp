// SPDX-License-Identifier: GPL-3.0-or-later
// The about, welcome and signature pages.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "DialogPageFixture.h"
#include "core/TNDirs.h"
#include "core/TNText.h"
#include "online/TNGlobal.h"

namespace kurk3uitest {
namespace {

using SmallPagesTest = DialogPageTest;

// Converting to std::string makes gtest print failing Czech texts readably instead of as QString
// objects.
std::string Str(const QString& s) {
  return s.toStdString();
}

// Each case gets a fresh Prepare, Start and Stop. An empty suffix gives "SMS Kurýrek 3.15", and
// "beta" adds " beta" to it.
TEST_F(SmallPagesTest, TheAboutPageNamesTheProductAndItsVersion) {
  struct Case {
    const char* suffix;
    const char* title;
  } cases[] = {{"", "SMS Kurýrek 3.15"}, {"beta", "SMS Kurýrek 3.15 beta"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_NO_FATAL_FAILURE(Prepare());
    ASSERT_NO_FATAL_FAILURE(Start());
    // The suffix is set after Start but before the dialog opens, and the title labels must reflect
    // it.
    kontext->global->Pripona = TNText::FromUtf8(c.suffix);
    bool checked = false;
    // The checks run inside the callback while the dialog is open. checked proves that the
    // callback ran, because UniDialog only returns after the dialog closes.
    WhenDialog("OProgramu", [&](TfrmUnidlg* d) {
      Snimek(d, "about");
      EXPECT_EQ(Str(d->windowTitle()), "O programu SMS Kurýrek 3");
      EXPECT_EQ(Str(In<QLabel>(d, "labelNadpis")->text()), "SMS Kurýrek 3");
      EXPECT_EQ(Str(In<QLabel>(d, "labelSubNadpis")->text()),
                "© Quenlor. Všechna práva vyhrazena.");
      EXPECT_EQ(Str(In<QLabel>(d, "label1Nadpis")->text()), c.title);
      EXPECT_EQ(Str(In<QLabel>(d, "label1NadpisStin")->text()), c.title);
      EXPECT_EQ(Str(In<QLabel>(d, "label1Verze")->text()), "  verze 3.15  ");
      EXPECT_FALSE(In<QLabel>(d, "label1Popis")->text().isEmpty());
      EXPECT_TRUE(In<QPushButton>(d, "btnUlozit")->isHidden());
      auto* close = In<QPushButton>(d, "btnZavrit");
      EXPECT_FALSE(close->isHidden());
      EXPECT_EQ(Str(close->toolTip()), "Zavře okno O programu SMS Kurýrek 3");
      checked = true;
      // Clicking the visible close button ends the dialog, and UniDialog then returns 0.
      QTest::mouseClick(close, Qt::LeftButton);
    });
    EXPECT_EQ(w->UniDialog("OProgramu"), 0);
    EXPECT_TRUE(checked);
    Stop();
  }
}

TEST_F(SmallPagesTest, TheWelcomePageOnlyCloses) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  bool checked = false;
  WhenDialog("UvitaciDialog", [&](TfrmUnidlg* d) {
    Snimek(d, "welcome");
    EXPECT_EQ(Str(In<QLabel>(d, "label25Nadpis")->text()),
              "Vítáme Vás v aplikaci Quenlor SMS Kurýrek!");
    EXPECT_TRUE(In<QLabel>(d, "label25Text")->text().contains(QStringLiteral("Nápověda")));
    EXPECT_TRUE(In<QPushButton>(d, "btnUlozit")->isHidden());
    checked = true;
    // The page has no save button, so closing the window is its only way out, and that also yields
    // 0.
    d->close();
  });
  EXPECT_EQ(w->UniDialog("UvitaciDialog"), 0);
  EXPECT_TRUE(checked);
}

TEST_F(SmallPagesTest, TheSignatureIsStoredAndKeptWhenItsInsertionIsOff) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetBool("Podpis_Vkladat", true);
    // The setting is stored with CRLF line ends. The memo shows them as a single newline, and
    // saving writes CRLF back, as checked below.
    s.SetText("Podpis_Text", TNText::FromUtf8("S pozdravem\r\nJan"));
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  bool checked = false;
  WhenDialog("Podpis", [&](TfrmUnidlg* d) {
    auto* box = In<QCheckBox>(d, "check26VkladatPodpis");
    auto* memo = In<QPlainTextEdit>(d, "memo26TextPodpisu");
    Snimek(d, "signature");
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(Str(memo->toPlainText()), "S pozdravem\nJan");
    EXPECT_TRUE(memo->hasFocus());
    // The click at x = 6, halfway down, hits the check indicator rather than the label, which
    // unchecks the box. The stored Podpis_Vkladat is therefore false.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    memo->moveCursor(QTextCursor::End);
    // Return followed by the typed characters adds a third line, "Třebíč", after "Jan".
    QTest::keyClick(memo, Qt::Key_Return);
    for (const QChar ch : QStringLiteral("Třebíč"))
      QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    // The box takes no more than 2048 characters.
    const QString typed = memo->toPlainText();
    // Inserting 3000 characters is cut so that the whole text is 2048 characters, with the typed
    // text kept at the start. setPlainText then restores only the typed text for saving.
    memo->insertPlainText(QString(3000, QLatin1Char('x')));
    EXPECT_EQ(memo->toPlainText().size(), 2048);
    EXPECT_TRUE(memo->toPlainText().startsWith(typed));
    memo->setPlainText(typed);
    checked = true;
    QTest::mouseClick(In<QPushButton>(d, "btnUlozit"), Qt::LeftButton);
  });
  EXPECT_EQ(w->UniDialog("Podpis"), 0);
  EXPECT_TRUE(checked);
  const auto s = Stored();
  EXPECT_FALSE(s->GetBool("Podpis_Vkladat"));
  EXPECT_EQ(TNText::ToUtf8(s->GetText("Podpis_Text")), "S pozdravem\r\nJan\r\nTřebíč");
  // The signature is stored with the 16-bit text type.
  EXPECT_EQ(s->GetType("Podpis_Text"), kSetupText16);
}

// The settings folder, blocked for the superuser too: a file takes its place until Uvolni or
// the end of the scope.
struct BlokovanaSlozka {
  // With one trailing slash, Zprava's substr gives the same path as cesta.
  std::string slozka;  // with its trailing slash; the messages name it without
  std::string cesta;
  BlokovanaSlozka() {
    TNDirs dirs;
    dirs.company = "Quenlor";
    dirs.product = "KURK3";
    dirs.profile = "Admin";
    slozka = dirs.ToUsersFolder(true, true);
    cesta = slozka;
    while (cesta.size() > 1 && cesta.back() == '/') cesta.pop_back();
    // The real folder is moved aside to ".away". A plain file under the folder's name makes any
    // write inside it fail, whatever the user's rights.
    std::filesystem::rename(cesta, cesta + ".away");
    EXPECT_TRUE(kurk3test::WriteFileBytes(cesta, "x"));
  }
  ~BlokovanaSlozka() { Uvolni(); }
  // If cesta is a directory again, the folder has already been restored, so the call from the
  // destructor after an explicit Uvolni does nothing. The error_code overloads keep failures from
  // throwing out of the destructor.
  void Uvolni() {
    std::error_code e;
    if (std::filesystem::is_directory(cesta, e)) return;
    std::filesystem::remove(cesta, e);
    std::filesystem::rename(cesta + ".away", cesta, e);
  }
  // The close's box, answered "No" (end without it).
  std::string PriUkonceni() const {
    // This expected text names cesta, the path without its slash.
    return "Při ukončení programu se nepodařilo uložit:\nNastavení do složky " + cesta +
           ": do složky nelze zapisovat.\nNeuložené změny se ukončením programu ztratí. Chcete "
           "uložení zkusit znovu (nejprve uvolněte místo na disku nebo povolte zápis do složky)?";
  }
  std::string Zprava() const {
    return "Nastavení se nepodařilo uložit do složky " + slozka.substr(0, slozka.size() - 1) +
           "!\nDo složky nelze zapisovat. Dokud to nenapravíte, změny platí jen do ukončení "
           "programu.";
  }
};

// A settings folder that cannot be written: Save says so, and the next Save that works writes
// the change.
TEST_F(SmallPagesTest, ASignatureThatCannotBeSavedIsToldAndSavedLater) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  BlokovanaSlozka blok;
  auto podpis = [&](const char* text) {
    WhenDialog("Podpis", [&](TfrmUnidlg* d) {
      In<QPlainTextEdit>(d, "memo26TextPodpisu")->setPlainText(QString::fromUtf8(text));
      QTest::mouseClick(In<QPushButton>(d, "btnUlozit"), Qt::LeftButton);
    });
    EXPECT_EQ(w->UniDialog("Podpis"), 0);
  };
  // The history is cleared first, so that only boxes from this save count.
  TNMessageBox::ClearHistory();
  podpis("Jan");
  const auto shown = TNMessageBox::History();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, blok.Zprava());
  EXPECT_EQ(shown[0].caption, "Chyba při ukládání");
  EXPECT_EQ(shown[0].icon, TNMsgIcon::Error);

  // With the folder restored, the next save must work without any box and store "Jana".
  blok.Uvolni();
  TNMessageBox::ClearHistory();
  podpis("Jana");
  EXPECT_TRUE(TNMessageBox::History().empty());
  EXPECT_EQ(TNText::ToUtf8(Stored()->GetText("Podpis_Text")), "Jana");
}

// The close writes what the window changed (here a menu switch): a settings file that cannot be
// written then is told too, not lost unnoticed.
TEST_F(SmallPagesTest, SettingsThatCannotBeSavedAtTheCloseAreTold) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  BlokovanaSlozka blok;
  // Switching sound in the menu leaves a change that the close must write, and Stop performs that
  // close while the folder is still blocked.
  Menu("mnuPovolitZvuk")->trigger();
  TNMessageBox::ClearHistory();
  Stop();
  const auto shown = TNMessageBox::History();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, blok.PriUkonceni());
  EXPECT_EQ(shown[0].caption, "Chyba při ukládání");
}

}  // namespace
}  // namespace kurk3uitest
