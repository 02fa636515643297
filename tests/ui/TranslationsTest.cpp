// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts come in Czech whatever the locale the program was started in.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDate>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/main/TNPreklady.h"

namespace {

class TranslationsTest : public ::testing::Test {
 protected:
  void SetUp() override { locale_ = QLocale(); }
  void TearDown() override {
    if (translator_) QCoreApplication::removeTranslator(translator_);
    delete translator_;
    QLocale::setDefault(locale_);
  }
  QTranslator* translator_ = nullptr;
  QLocale locale_;
};

TEST_F(TranslationsTest, QtsOwnTextsAreCzechUnderAnEnglishLocale) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  translator_ = TNPreklady::Install();
  ASSERT_NE(translator_, nullptr)
      << "Qt's Czech catalogues are missing in "
      << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
      << " (Debian package qt6-translations-l10n)";
  struct Case {
    const char* context;
    const char* english;
  } cases[] = {
      {"QLineEdit", "&Undo"},
      {"QLineEdit", "&Paste"},
      {"QLineEdit", "Select All"},
      {"QPlatformTheme", "Cancel"},
  };
  for (const Case& c : cases) {
    const QString shown = QCoreApplication::translate(c.context, c.english);
    EXPECT_FALSE(shown.isEmpty()) << c.english;
    EXPECT_NE(shown, QString::fromLatin1(c.english)) << c.context << " " << c.english;
  }
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("&Vložit"));
  // The date picker's month names and formats follow the default locale.
  EXPECT_EQ(QLocale().language(), QLocale::Czech);
  EXPECT_EQ(QLocale().standaloneMonthName(1), QStringLiteral("leden"));
  EXPECT_EQ(QLocale().toString(QDate(2026, 12, 15), QLocale::ShortFormat),
            QStringLiteral("15.12.26"));
}

// The forms' shortcuts are read from their text while the window is built, with the catalogue
// installed; each must come out as the key it names.
TEST_F(TranslationsTest, ShortcutsReadFromTextAreTheKeysTheyName) {
  translator_ = TNPreklady::Install();
  ASSERT_NE(translator_, nullptr);
  const auto keypad = Qt::ControlModifier | Qt::KeypadModifier;
  struct Case {
    const char* text;
    QKeySequence key;
  } cases[] = {
      {"Ctrl+N", QKeySequence(Qt::CTRL | Qt::Key_N)},
      {"Shift+Del", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
      {"Ctrl+Shift+N", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
      {"Ctrl+Num+1", QKeySequence(QKeyCombination(keypad, Qt::Key_1))},
      {"Ctrl+Return", QKeySequence(Qt::CTRL | Qt::Key_Return)},
      {"Alt+D", QKeySequence(Qt::ALT | Qt::Key_D)},
      {"Shift+F1", QKeySequence(Qt::SHIFT | Qt::Key_F1)},
  };
  for (const Case& c : cases) EXPECT_EQ(QKeySequence(QString::fromLatin1(c.text)), c.key) << c.text;
  // Qt's own texts are Czech before any window is drawn.
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("&Vložit"));
  // The program's texts are its own.
  EXPECT_EQ(QCoreApplication::translate("TfrmMain", "Odeslat!"), QStringLiteral("Odeslat!"));
}

TEST_F(TranslationsTest, WithoutTheCataloguesQtStaysEnglishButTheLocaleIsCzech) {
  translator_ = TNPreklady::Install(QStringLiteral("/nonexistent"));
  EXPECT_EQ(translator_, nullptr);
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("&Paste"));
  EXPECT_EQ(QLocale().language(), QLocale::Czech);
}

}  // namespace
