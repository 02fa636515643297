// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNStrankaLogin.h"

#include "core/TNText.h"
#include "online/TNKontext.h"
#include "online/TNNastaveni.h"
#include "ui/dialog/TNOdkaz.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/main/TNMessageBox.h"
#include "ui/main/TfrmMain.h"
#include "ui_TNStrankaLogin.h"

namespace {

// What the password field shows for a remembered password; never compared with typed text.
const QString kZastupce = QStringLiteral("********");

}  // namespace

TNStrankaLogin::TNStrankaLogin(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaLogin>()) {
  m_ui->setupUi(this);
  connect(m_ui->combo27Uzivatel, &QComboBox::currentIndexChanged, this,
          [this] { combo27UzivatelChange(); });
  connect(m_ui->label27PridatUzivatele, &TNOdkaz::Clicked, this,
          [this] { label27PridatUzivateleClick(); });
  connect(m_ui->label27ZmenitNastaveni, &TNOdkaz::Clicked, this,
          [this] { label27ZmenitNastaveniClick(); });
  // Any edit of the field replaces the placeholder by what the user types.
  connect(m_ui->edit27Heslo, &QLineEdit::textEdited, this, [this] { zastupce_ = false; });
}

// The password text is cleared before the widgets are destroyed.
TNStrankaLogin::~TNStrankaLogin() {
  m_ui->edit27Heslo->clear();
}

bool TNStrankaLogin::Priprav() {
  // With NovyProfil at -1, NactiLogin selects the current profile instead of a remembered new one.
  Main().NovyProfil = -1;
  NactiLogin();
  return true;
}

void TNStrankaLogin::Aktivuj() {
  m_ui->combo27Uzivatel->setFocus();
}

void TNStrankaLogin::NactiLogin() {
  const TNNastaveni& profily = Nastaveni();
  QComboBox* combo = m_ui->combo27Uzivatel;
  // The blocker keeps the clearing and filling of the combo from firing combo27UzivatelChange; the
  // change is run once at the end instead.
  const QSignalBlocker blocker(combo);
  combo->clear();
  for (int32_t i = 0; i < profily.PocetProfilu(); ++i)
    combo->addItem(QString::fromStdString(TNText::ToUtf8(profily.JmenoProfilu(i))));
  const int novy = Main().NovyProfil;
  // NovyProfil wins when it names a valid profile; otherwise the current profile is selected.
  combo->setCurrentIndex(profily.PlatnyProfil(novy) ? novy : profily.AktualniProfil());
  combo27UzivatelChange();
}

void TNStrankaLogin::combo27UzivatelChange() {
  const TNNastaveni& profily = Nastaveni();
  const int i = m_ui->combo27Uzivatel->currentIndex();
  const bool pamatuje = profily.PamatujeHeslo(i);
  // A profile that remembers its password shows the placeholder and sets zastupce_; the first
  // typed edit clears the flag.
  m_ui->edit27Heslo->setText(pamatuje ? kZastupce : QString());
  zastupce_ = pamatuje;
  m_ui->check27PamatovatHeslo->setChecked(pamatuje);
  m_ui->check27Autologin->setChecked(profily.PrihlasujeSam(i));
}

// NovyProfil is not reset here, so NactiLogin can select a profile the nested dialog has just
// added.
void TNStrankaLogin::label27PridatUzivateleClick() {
  Dialog().UniDialog(TNStrankaDialogu::NovyUzivatel);
  NactiLogin();
}

void TNStrankaLogin::label27ZmenitNastaveniClick() {
  Dialog().UniDialog(TNStrankaDialogu::NastaveniUzivatele, 0,
                     m_ui->combo27Uzivatel->currentIndex());
  // Resetting NovyProfil puts the selection back on the current profile, since the settings dialog
  // may have deleted or renamed the one shown.
  Main().NovyProfil = -1;
  NactiLogin();
}

TNUlozeni TNStrankaLogin::Uloz() {
  return {PrihlasitUzivatele(), false, false};
}

bool TNStrankaLogin::PrihlasitUzivatele() {
  TNNastaveni& profily = Nastaveni();
  const int i = m_ui->combo27Uzivatel->currentIndex();
  if (!profily.PlatnyProfil(i)) {
    TNMessageBox::Box("Není vybrán žádný uživatel!", "Chyba", TNMsgIcon::Error);
    m_ui->combo27Uzivatel->setFocus();
    return false;
  }
  // The placeholder counts as a match only while the profile still remembers its password; typed
  // text is checked with OverHeslo.
  const bool shoda =
      (zastupce_ && profily.PamatujeHeslo(i)) ||
      (!zastupce_ &&
       profily.OverHeslo(i, TNText::FromUtf8(m_ui->edit27Heslo->text().toStdString())));
  if (!shoda) {
    TNMessageBox::Box("Zadali jste špatné heslo!", "Chyba", TNMsgIcon::Error);
    m_ui->edit27Heslo->setFocus();
    m_ui->edit27Heslo->selectAll();
    return false;
  }
  // The two switches are stored as the user left them, and then the main window loads the profile.
  profily.Prihlas(i, m_ui->check27PamatovatHeslo->isChecked(), m_ui->check27Autologin->isChecked());
  Main().NactiProfil();
  return true;
}
