// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus as the window is built from its Designer file: every entry in its
// menu with its caption, shortcut and check mark, and the shortcuts alive with the bar hidden.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "MainWindowFixture.h"

namespace kurk3uitest {
namespace {

// One row per action the window must have; the table drives every check of the first test below.
struct Entry {
  const char* name;
  const char* menu;  // the menu that shows it; nullptr: in no menu, its shortcut only
  const char* text;
  const char* shortcut;  // as the user reads it, "" for none
  bool checkable;
  bool visible;
  // Only the entries that do not start a send are compared with this value.
  bool enabled;  // at start: no contact chosen in the sidebar; a hidden entry is never enabled
};

// clang-format off
const Entry kEntries[] = {
    {"mnuNovaSMS", "mnuSoubor", "Nová SMS", "Ctrl+N", false, true, true},
    {"mnuPortable", "mnuSoubor", "Režim portable...", "", true, true, true},
    {"mnuKonec", "mnuSoubor", "Konec", "", false, true, true},
    {"mnuZpet", "mnuUpravy", "Zpět", "Ctrl+Z", false, true, true},
    {"mnuKopirovat", "mnuUpravy", "Kopírovat", "Ctrl+C", false, true, true},
    {"mnuVyjmout", "mnuUpravy", "Vyjmout", "Ctrl+X", false, true, true},
    {"mnuVlozit", "mnuUpravy", "Vložit", "Ctrl+V", false, true, true},
    {"mnuOdstranit", "mnuUpravy", "Odstranit", "Ctrl+D", false, true, true},
    {"mnuVybratVse", "mnuUpravy", "Vybrat vše", "Ctrl+A", false, true, true},
    {"mnuKopirovatVse", "mnuUpravy", "Kopírovat vše", "Ctrl+B", false, true, true},
    {"mnuFastSkryt", "mnuPanelMoznosti", "Skrýt", "", true, true, true},
    {"mnuFastNahore", "mnuPanelMoznosti", "Nahoře", "", true, true, true},
    {"mnuFastDole", "mnuPanelMoznosti", "Dole", "", true, true, true},
    {"mnuSidebarSkryt", "mnuPanelKontaktu", "Skrýt", "", true, true, true},
    {"mnuSidebarVlevo", "mnuPanelKontaktu", "Vlevo", "", true, true, true},
    {"mnuSidebarVpravo", "mnuPanelKontaktu", "Vpravo", "", true, true, true},
    {"mnuMoznostiKontaktu", "mnuZobrazit", "Možnosti kontaktů", "", true, true, true},
    {"mnuStavovyRadek", "mnuZobrazit", "Stavový řádek", "", true, true, true},
    {"mnuZobrazitLogy", "mnuZobrazit", "Zobrazit logy", "", false, false, false},
    {"mnuSend", "mnuSMS", "Odeslat!", "F2", false, true, true},
    {"mnuSend2", nullptr, "Odeslat 2", "Ctrl+Return", false, true, true},
    {"mnuSend3", nullptr, "Odeslat 3", "Alt+D", false, true, true},
    {"mnuOdeslatPozdeji", "mnuSMS", "Odeslat později…", "", false, true, true},
    {"mnuFronta", "mnuSMS", "Fronta zpráv…", "", false, true, true},
    {"mnuUzivatelskyUcet", "mnuSMS", "Uživatelský účet...", "", false, true, true},
    {"mnuKredit", "mnuSMS", "Kredit...", "", false, true, true},
    {"mnuSMSmanagerUcet", "mnuSMS", "SMSmanager účet...", "", false, true, true},
    {"mnuVymazatText", "mnuSMS", "Vymazat text", "Shift+Del", false, true, true},
    {"mnuArchiv", "mnuSMS", "Archív odeslaných zpráv...", "F8", false, true, true},
    {"mnuPoOdeslaniArchivovat", "mnuSMS", "Po odeslání uložit do archívu odeslaných zpráv",
     "Ctrl+Num+1", true, true, true},
    {"mnuPoOdeslaniVymazatText", "mnuSMS", "Po odeslání vymazat text zprávy", "Ctrl+Num+2", true,
     true, true},
    {"mnuPoOdeslaniVymazatCislo", "mnuSMS", "Po odeslání vyčistit pole příjemce", "Ctrl+Num+3",
     true, true, true},
    {"mnuAdresarKontaktu", "mnuKontakty", "Adresář kontaktů...", "F5", false, true, true},
    {"mnuPridatKontakt", "mnuKontakty", "Přidat nový kontakt...", "Ctrl+Shift+N", false, true, true},
    {"mnuUpravitKontakt", "mnuKontakty", "Upravit kontakt / Zobrazit detail...", "", false, true,
     false},
    {"mnuVymazatKontakt", "mnuKontakty", "Vymazat kontakt", "", false, true, false},
    {"mnuUpravitAktualnihoPrijemce", "mnuKontakty",
     "Upravit / Zobrazit detail aktuálního příjemce...", "", false, true, false},
    {"mnuSkupiny", "mnuKontakty", "Upravit skupiny kontaktů...", "", false, true, true},
    {"mnuPoslatSkupine", "mnuKontakty", "Poslat skupině", "", false, true, false},
    {"mnuLogin", "mnuNastaveni", "Odhlásit / Přihlásit uživatele...", "F9", false, true, true},
    {"mnuUzivatelskyUcet2", "mnuNastaveni", "Uživatelský účet...", "F6", false, true, true},
    {"mnuSMSmanagerUcet2", "mnuNastaveni", "SMSmanager účet...", "", false, true, true},
    {"mnuProxy", "mnuNastaveni", "Proxy server...", "", false, true, true},
    {"mnuPodpis", "mnuNastaveni", "Automatický podpis...", "", false, true, true},
    {"mnuPovolitZvuk", "mnuNastaveni", "Povolit zvuk", "", true, true, true},
    {"mnuAutoOperator", "mnuNastaveni", "Povolit automatické nastavení operátora podle předvolby",
     "", true, true, true},
    {"mnuAutoRestart", "mnuNastaveni", "Povolit automatický restart programu v případě selhání", "",
     true, true, true},
    {"mnuAutoAktualizace", "mnuNastaveni", "Povolit automatickou aktualizaci", "", true, true, true},
    {"mnuPriVypadku", "mnuNastaveni", "V případě výpadku bezplatné brány poslat placenou SMS", "",
     true, true, true},
    {"mnuZavritReklamniPruh", "mnuNastaveni", "Zavřít horní reklamní pruh", "", true, true, true},
    {"mnuZakazatDialogReklamu", "mnuNastaveni", "Zakázat Dialogová reklamní sdělení", "", true,
     true, true},
    {"mnuZakazatInfoReklamu", "mnuNastaveni", "Zakázat reklamní sdělení v Informačním pruhu", "",
     true, true, true},
    {"mnuPrirucka", "mnuNapoveda", "Uživatelská příručka...", "F1", false, false, false},
    {"mnuFAQ", "mnuNapoveda", "Často kladené dotazy...", "Ctrl+F1", false, false, false},
    {"mnuDotovaneSMS", "mnuNapoveda", "Systém dotovaných SMS...", "", false, false, false},
    {"mnuUvitaciDialog", "mnuNapoveda", "Seznamte se s Quenlor SMS Kurýrkem...", "", false, true,
     true},
    {"mnuHomepage", "mnuNapoveda", "Domovská www stránka programu...", "Ctrl+H", false, true, true},
    {"mnuPodpora", "mnuNapoveda", "Technická podpora a řešení problémů...", "", false, true, true},
    {"mnuDoporucit", "mnuNapoveda", "Doporučit program známému...", "", false, true, true},
    {"mnuOProgramu", "mnuNapoveda", "O programu...", "Shift+F1", false, true, true},
};
// clang-format on

TEST_F(MainWindowTest, EveryMenuEntryIsInItsMenuWithItsShortcut) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  auto* bar = Child<QMenuBar>("menuBar");
  // The bar found by object name must be the one the window uses.
  EXPECT_EQ(w->menuBar(), bar);
  std::vector<std::string> titles;
  for (QAction* a : bar->actions()) titles.push_back(a->text().toStdString());
  // The top-level titles must appear in this order.
  EXPECT_EQ(titles, (std::vector<std::string>{"Soubor", "Úpravy", "Zobrazit", "SMS", "Kontakty",
                                              "Nastavení", "Nápověda"}));
  EXPECT_EQ(Child<QMenu>("mnuPanelMoznosti")->title(), QStringLiteral("Panel možností"));
  EXPECT_EQ(Child<QMenu>("mnuPanelKontaktu")->title(), QStringLiteral("Panel kontaktů"));
  // A submenu counts as inside a menu when its menuAction is among that menu's actions.
  EXPECT_TRUE(Child<QMenu>("mnuZobrazit")
                  ->actions()
                  .contains(Child<QMenu>("mnuPanelMoznosti")->menuAction()));
  EXPECT_TRUE(Child<QMenu>("mnuZobrazit")
                  ->actions()
                  .contains(Child<QMenu>("mnuPanelKontaktu")->menuAction()));

  for (const Entry& e : kEntries) {
    SCOPED_TRACE(e.name);
    QAction* a = Menu(e.name);
    EXPECT_EQ(a->text().toStdString(), e.text);
    // An empty shortcut string makes an empty key sequence, which matches an action that has no
    // shortcut.
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut)));
    EXPECT_EQ(a->isCheckable(), e.checkable);
    EXPECT_EQ(a->isVisible(), e.visible);
    // The send commands, "Odeslat později…" with them, follow whether a send may start.
    if (std::string(e.name).rfind("mnuSend", 0) == 0 || std::string(e.name) == "mnuOdeslatPozdeji")
      EXPECT_EQ(a->isEnabled(), Menu("mnuSend")->isEnabled());
    else
      EXPECT_EQ(a->isEnabled(), e.enabled);
    // WindowShortcut makes a shortcut fire wherever the focus is inside the window, not only
    // inside its menu.
    EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut);
    // On the window itself as well: a shortcut lives while the menu bar is hidden.
    EXPECT_TRUE(w->actions().contains(a));
    // An entry with a menu must be in that exact menu. An entry with nullptr must be in none of
    // the bar's menus, so only its shortcut reaches it.
    if (e.menu) {
      EXPECT_TRUE(Child<QMenu>(e.menu)->actions().contains(a)) << "not in " << e.menu;
    } else {
      for (QMenu* m : bar->findChildren<QMenu*>()) EXPECT_FALSE(m->actions().contains(a));
    }
  }
  // Extra keys the single shortcut of the Designer file cannot hold.
  const auto keypad = Qt::ControlModifier | Qt::KeypadModifier;
  // shortcuts() holds the extra keys besides the one from the Designer file: Ctrl+Enter with and
  // without the keypad modifier.
  EXPECT_TRUE(Menu("mnuSend2")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Enter)));
  EXPECT_TRUE(
      Menu("mnuSend2")->shortcuts().contains(QKeySequence(QKeyCombination(keypad, Qt::Key_Enter))));
  // Ctrl with the keypad End key is what keypad 1 sends with Num Lock off.
  EXPECT_TRUE(Menu("mnuPoOdeslaniArchivovat")
                  ->shortcuts()
                  .contains(QKeySequence(QKeyCombination(keypad, Qt::Key_End))));
}

TEST_F(MainWindowTest, ShortcutsWorkWithTheMenuBarHidden) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  auto* bar = Child<QMenuBar>("menuBar");
  // Hiding the bar checks that the actions on the window itself still carry the shortcuts.
  bar->hide();
  ASSERT_FALSE(bar->isVisible());

  // Ctrl+N: a new message clears the recipient.
  QLineEdit* number = Child<QComboBox>("combo0Prijemce")->lineEdit();
  number->setText(QStringLiteral("601123456"));
  auto* memo = Child<QPlainTextEdit>("memo00Text");
  memo->setFocus();
  QTest::keyClick(memo, Qt::Key_N, Qt::ControlModifier);
  // Ctrl+N goes to the focused memo, but the window's action takes it and clears the recipient.
  EXPECT_EQ(w->Prijemce(), "");

  // F8: the archive page opens.
  bool opened = false;
  // Registered before the key is sent, because opened is checked as soon as keyClick returns, with
  // no wait. The dialog must already have been seen and closed by the poll by then.
  WhenDialog("Archiv", [&](TfrmUnidlg* d) {
    opened = true;
    d->close();
  });
  QTest::keyClick(memo, Qt::Key_F8);
  EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace kurk3uitest
