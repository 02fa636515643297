// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNStrankaSmsUcet.h"

#include "core/TNCommon.h"
#include "core/TNText.h"
#include "online/TNDomovskyServer.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "online/TNNastaveni.h"
#include "ui/TNQtText.h"
#include "ui/dialog/TNOdkaz.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/main/TNMessageBox.h"
#include "ui/main/TfrmMain.h"
#include "ui_TNStrankaSmsUcet.h"

namespace {

using kurk3ui::Q;
using kurk3ui::T;

}  // namespace

TNStrankaSmsUcet::TNStrankaSmsUcet(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaSmsUcet>()) {
  m_ui->setupUi(this);
  // The help buttons show fixed texts. The new-account button and the link labels all go through
  // OtevriUcet; the links given true append the user name currently typed.
  connect(m_ui->btn6Vysvetlit16Username, &QPushButton::clicked, this,
          [this] { btn6Vysvetlit16UsernameClick(); });
  connect(m_ui->btn16Vysvetlit16VodafoneSender, &QPushButton::clicked, this,
          [this] { btn16Vysvetlit16VodafoneSenderClick(); });
  connect(m_ui->btn16TestNastaveni, &QPushButton::clicked, this,
          [this] { btn16TestNastaveniClick(); });
  connect(m_ui->btn16NovySmsUcet, &QPushButton::clicked, this,
          [this] { OtevriUcet("new.php", false); });
  connect(m_ui->label16NovySmsUcet, &TNOdkaz::Clicked, this,
          [this] { OtevriUcet("new.php", false); });
  connect(m_ui->label16ZapomenuteHeslo, &TNOdkaz::Clicked, this,
          [this] { OtevriUcet("get-password.php?Username=", true); });
  connect(m_ui->label16ZmenitHeslo, &TNOdkaz::Clicked, this,
          [this] { OtevriUcet("change-password.php?Username=", true); });
  connect(m_ui->label16ZmenitEmail, &TNOdkaz::Clicked, this,
          [this] { OtevriUcet("change-email.php?Username=", true); });
  connect(m_ui->label16ZapomenuteUsername, &TNOdkaz::Clicked, this,
          [this] { OtevriUcet("get-username.php?Username=", true); });
}

TNStrankaSmsUcet::~TNStrankaSmsUcet() = default;

void TNStrankaSmsUcet::Aktivuj() {
  // Once: coming back from a message box must not undo what the user has typed.
  if (nacteno_) return;
  // The flag is set before loading, so later activations keep the edited values until the page is
  // destroyed.
  nacteno_ = true;
  NactiSmsUcet();
}

void TNStrankaSmsUcet::NactiSmsUcet() {
  const TNNastaveni& s = Nastaveni();
  m_ui->edit16Username->setText(Q(s.Cti(TNKlice::SmsUcet_Username)));
  m_ui->edit16Pass->setText(Q(s.Cti(TNKlice::SmsUcet_Pass)));
  m_ui->check16PamatovatHeslo->setChecked(
      s.Cti(TNKlice::SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav));
  m_ui->edit16VodafoneSender->setText(Q(s.Cti(TNKlice::VodafoneSender)));
  m_ui->edit16Username->setFocus();
}

TNUlozeni TNStrankaSmsUcet::Uloz() {
  const bool prijato = UlozSmsUcet();
  // The same result fills the first two members; a refused sender keeps the dialog open.
  return {prijato, prijato, false};
}

bool TNStrankaSmsUcet::UlozSmsUcet() {
  TNNastaveni& s = Nastaveni();
  // The user name, password and remember flag are stored before the sender is checked, so a
  // refused sender still leaves these three changed in the settings.
  s.Zmen(TNKlice::SmsUcet_Username, T(m_ui->edit16Username->text()));
  s.Zmen(TNKlice::SmsUcet_Pass, T(m_ui->edit16Pass->text()));
  s.Zmen(TNKlice::SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav,
         m_ui->check16PamatovatHeslo->isChecked());
  const QString sender = m_ui->edit16VodafoneSender->text();
  // An empty sender is allowed; otherwise it must be 12 characters and IsInteger must accept its
  // Latin-1 bytes. For example, "42077712345a" is refused.
  if (!sender.isEmpty() &&
      (sender.size() != 12 || !TNCommon::IsInteger(sender.toLatin1().constData()))) {
    TNMessageBox::Box(
        "Pole Číslo odesílatele Vodafone musí obsahovat Vaše telefonní číslo ve tvaru "
        "420777123456.\nNechcete-li číslo vyplňovat, nechte pole prázdné.",
        "Chyba", TNMsgIcon::Error);
    m_ui->edit16VodafoneSender->setFocus();
    return false;
  }
  s.Zmen(TNKlice::VodafoneSender, T(sender));
  // Every accepted save resets VodafoneSenderID to 0, even if the sender number did not change.
  s.Zmen(TNKlice::VodafoneSenderID, 0);
  return true;
}

void TNStrankaSmsUcet::btn6Vysvetlit16UsernameClick() {
  TNMessageBox::Box(
      "Uživatelské jméno je jedinečné označení Vašeho Uživatelského účtu, který umožňuje "
      "odesílání placených zpráv ze SMS Kurýrku.",
      "Uživatelské jméno");
}

void TNStrankaSmsUcet::btn16Vysvetlit16VodafoneSenderClick() {
  TNMessageBox::Box(
      "Číslo odesílatele Vodafone je Vaše telefonní číslo, které se příjemci zprávy zobrazí jako "
      "číslo odesílatele SMS.\nSprávný tvar je: 420777123456 (420 - mezinárodní předvolba, 777 - "
      "předvolba, 123456 - Vaše číslo)\nToto číslo odesílatele se zobrazuje pouze u brány "
      "Vodafone zdarma.",
      "Číslo odesílatele Vodafone");
}

void TNStrankaSmsUcet::OtevriUcet(const char* stranka, bool sJmenem) {
  TNKontext& k = Kontext();
  // The address is the home server's UserWeb base followed by the page name and its query start.
  std::string url = k.global->Domov().AdresaWebu(TNKlice::UserWeb) + stranka;
  // The name as typed, encoded so that it stays one query value.
  if (sJmenem) url += TNCommon::UrlEncode(T(m_ui->edit16Username->text()).Str().c_str()).Str();
  k.global->OtevriOdkaz(url, true);
}

void TNStrankaSmsUcet::btn16TestNastaveniClick() {
  TNKontext& k = Kontext();
  // The test uses the name and password as typed on the page, not the saved ones.
  const std::string url = k.global->Domov().AdresaTestuUctu(T(m_ui->edit16Username->text()),
                                                            T(m_ui->edit16Pass->text()));
  // One test at a time; the page stays usable meanwhile.
  m_ui->btn16TestNastaveni->setEnabled(false);
  // The callback ignores the returned code; it re-enables the button whatever the test's outcome.
  Main().HttpReturn(url, true, true, std::string(), this, [this](int32_t) {
    m_ui->btn16TestNastaveni->setEnabled(true);
    // The stored account's data and credit, as the account command asks for them.
    Kontext().global->PozadejUcet();
  });
}
