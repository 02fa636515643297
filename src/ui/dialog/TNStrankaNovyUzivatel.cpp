// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNStrankaNovyUzivatel.h"

#include "core/TNCommon.h"
#include "core/TNText.h"
#include "online/TNKontext.h"
#include "online/TNNastaveni.h"
#include "ui/TNQtText.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/main/TNMessageBox.h"
#include "ui/main/TfrmMain.h"
#include "ui_TNStrankaNovyUzivatel.h"

namespace {

using kurk3ui::Q;
using kurk3ui::T;

}  // namespace

// Builds the form from the generated UI class. No signals are connected, so the page's only action
// is Uloz, called by the dialog.
TNStrankaNovyUzivatel::TNStrankaNovyUzivatel(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaNovyUzivatel>()) {
  m_ui->setupUi(this);
}

// Both password boxes are emptied before the form is freed, so the typed passwords do not stay in
// the widgets' text.
TNStrankaNovyUzivatel::~TNStrankaNovyUzivatel() {
  m_ui->edit28Heslo->clear();
  m_ui->edit28HesloZnovu->clear();
}

bool TNStrankaNovyUzivatel::Priprav() {
  // NovyProfil stays -1 until PridatNovehoUzivatele succeeds, so whoever reads it after the dialog
  // can tell whether a profile was made.
  Main().NovyProfil = -1;
  return true;
}

void TNStrankaNovyUzivatel::Aktivuj() {
  m_ui->edit28Username->setFocus();
}

TNUlozeni TNStrankaNovyUzivatel::Uloz() {
  // The add's result is the first member, as on the other pages, where false keeps the dialog
  // open; the other two members are always false here.
  return {PridatNovehoUzivatele(), false, false};
}

bool TNStrankaNovyUzivatel::PridatNovehoUzivatele() {
  const QString jmeno = m_ui->edit28Username->text();
  // An empty string means the name passed the check; any other string is the message shown to the
  // user.
  std::string chyba = TNCommon::CheckUserName(T(jmeno));
  if (!chyba.empty()) {
    TNMessageBox::Box(chyba, "Chyba", TNMsgIcon::Error);
    m_ui->edit28Username->setFocus();
    return false;
  }
  const TNString heslo = T(m_ui->edit28Heslo->text());
  const TNString znovu = T(m_ui->edit28HesloZnovu->text());
  // The pair is checked only when both boxes are filled; otherwise heslo goes to PridejProfil just
  // as it was typed.
  if (!heslo.IsEmpty() && !znovu.IsEmpty()) {
    bool naZnovu = false;
    // naZnovu reports which of the two boxes the error belongs to, so the focus goes to that box.
    chyba = TNCommon::CheckPasswordPair(heslo, znovu, &naZnovu);
    if (!chyba.empty()) {
      TNMessageBox::Box(chyba, "Chyba", TNMsgIcon::Error);
      (naZnovu ? m_ui->edit28HesloZnovu : m_ui->edit28Heslo)->setFocus();
      return false;
    }
  }
  // PridejProfil returns the new profile's index; -2 means the name already exists (ignoring case,
  // per the message), and any other negative value means it failed.
  const int32_t i = Nastaveni().PridejProfil(T(jmeno), T(m_ui->edit28Jmeno->text()),
                                             T(m_ui->edit28Napoveda->text()), heslo);
  const std::string napsane = jmeno.toStdString();
  if (i == -2) {
    TNMessageBox::Box("Uživatelské jméno " + napsane +
                          " již existuje!\nZadejte jiné uživatelské jméno.\nPoznámka: Na "
                          "velikosti písmen nezáleží!",
                      "Uživatel již existuje", TNMsgIcon::Error);
    m_ui->edit28Username->setFocus();
    return false;
  }
  // Every negative value other than -2 lands here; no profile index is stored.
  if (i < 0) {
    TNMessageBox::Box(
        "Došlo k chybě při přidávání uživatele!\nProgram nemá pravděpodobně dostatek paměti pro "
        "svou práci.\nUkončete některé programy a opakujte akci. Případně restartujte počítač.",
        "Chyba", TNMsgIcon::Error);
    return false;
  }
  // A list that could not be written has been told instead; the profile lasts this run.
  if (Kontext().UlozUzivatele())
    TNMessageBox::Box("Nový lokální uživatelský účet " + napsane +
                          " byl úspěšně vytvořen.\nNyní se můžete přihlásit.",
                      "Dokončeno");
  // Set only on success, after the profile list has been handled.
  Main().NovyProfil = i;
  return true;
}
