#include "ui/dialog/TNStrankaLogin.h"

#include "core/TNText.h"
#include "online/TNKontext.h"
#include "stores/TNUsers.h"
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

TNStrankaLogin::~TNStrankaLogin() {
  m_ui->edit27Heslo->clear();
}

bool TNStrankaLogin::Priprav() {
  Main().NovyProfil = -1;
  NactiLogin();
  return true;
}

void TNStrankaLogin::Aktivuj() {
  m_ui->combo27Uzivatel->setFocus();
}

void TNStrankaLogin::NactiLogin() {
  const TNUsers& users = *Kontext().users;
  QComboBox* combo = m_ui->combo27Uzivatel;
  const QSignalBlocker blocker(combo);
  combo->clear();
  for (int32_t i = 0; i < users.Count(); ++i)
    combo->addItem(QString::fromStdString(TNText::ToUtf8(users[i].userName)));
  const int novy = Main().NovyProfil;
  combo->setCurrentIndex(novy >= 0 && novy < users.Count() ? novy : users.current);
  combo27UzivatelChange();
}

void TNStrankaLogin::combo27UzivatelChange() {
  const TNUsers& users = *Kontext().users;
  const int i = m_ui->combo27Uzivatel->currentIndex();
  const bool platny = i >= 0 && i < users.Count();
  const bool pamatuje = platny && users[i].rememberPassword != 0;
  m_ui->edit27Heslo->setText(pamatuje ? kZastupce : QString());
  zastupce_ = pamatuje;
  m_ui->check27PamatovatHeslo->setChecked(pamatuje);
  m_ui->check27Autologin->setChecked(platny && users[i].autoLogin != 0);
}

void TNStrankaLogin::label27PridatUzivateleClick() {
  Dialog().UniDialog("NovyUzivatel");
  NactiLogin();
}

void TNStrankaLogin::label27ZmenitNastaveniClick() {
  Dialog().UniDialog("NastaveniUzivatele", 0, m_ui->combo27Uzivatel->currentIndex());
  Main().NovyProfil = -1;
  NactiLogin();
}

TNUlozeni TNStrankaLogin::Uloz() {
  return {PrihlasitUzivatele(), false, false};
}

bool TNStrankaLogin::PrihlasitUzivatele() {
  TNUsers& users = *Kontext().users;
  const int i = m_ui->combo27Uzivatel->currentIndex();
  if (i < 0 || i >= users.Count()) {
    TNMessageBox::Box("Není vybrán žádný uživatel!", "Chyba", TNMsgIcon::Error);
    m_ui->combo27Uzivatel->setFocus();
    return false;
  }
  const bool shoda =
      (zastupce_ && users[i].rememberPassword != 0) ||
      (!zastupce_ &&
       users.CheckPassword(i, TNText::FromUtf8(m_ui->edit27Heslo->text().toStdString())));
  if (!shoda) {
    TNMessageBox::Box("Zadali jste špatné heslo!", "Chyba", TNMsgIcon::Error);
    m_ui->edit27Heslo->setFocus();
    m_ui->edit27Heslo->selectAll();
    return false;
  }
  users.current = i;
  users[i].rememberPassword = m_ui->check27PamatovatHeslo->isChecked() ? 1 : 0;
  users[i].autoLogin = m_ui->check27Autologin->isChecked() ? 1 : 0;
  users.Save(*Kontext().dirs);
  Main().NactiProfil();
  return true;
}
