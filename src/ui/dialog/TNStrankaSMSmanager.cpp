// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNStrankaSMSmanager.h"

#include "core/TNCommon.h"
#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "online/TNNastaveni.h"
#include "ui/TNQtText.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/main/TNMessageBox.h"
#include "ui_TNStrankaSMSmanager.h"

namespace {

using kurk3ui::Q;
using kurk3ui::T;

}  // namespace

TNStrankaSMSmanager::TNStrankaSMSmanager(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaSMSmanager>()) {
  m_ui->setupUi(this);
  // Both buttons open a page of the service's web site through OtevriWeb.
  connect(m_ui->btn31NovyUcet, &QPushButton::clicked, this, [this] { btn31NovyUcetClick(); });
  connect(m_ui->btn31Support, &QPushButton::clicked, this, [this] { btn31SupportClick(); });
}

TNStrankaSMSmanager::~TNStrankaSMSmanager() = default;

bool TNStrankaSMSmanager::Priprav() {
  const TNNastaveni& s = Nastaveni();
  // Priprav reloads the stored values each time the page is prepared, replacing anything typed
  // earlier.
  m_ui->edit31SMSmanagerLogin->setText(Q(s.Cti(TNKlice::SMSmanagerLogin)));
  m_ui->edit31SMSmanagerPass->setText(Q(s.Cti(TNKlice::SMSmanagerPass)));
  m_ui->edit31Sender->setText(Q(s.Cti(TNKlice::SMSmanagerSender)));
  return true;
}

void TNStrankaSMSmanager::Aktivuj() {
  m_ui->edit31SMSmanagerLogin->setFocus();
}

TNUlozeni TNStrankaSMSmanager::Uloz() {
  const QString sender = m_ui->edit31Sender->text();
  // An empty sender is allowed; otherwise only the length is checked. For example, "420777123456"
  // (12 characters) passes, while "777123456" (9) is refused.
  if (!sender.isEmpty() && sender.size() != 12) {
    TNMessageBox::Box(
        "Číslo odesílatele musí být vyplněno 12místným číslem ve tvaru 420777123456!\n"
        " - 420 je mezinárodní předvolba Vašeho čísla odesílatele\n"
        " - Místo 777123456 doplňte Vaše číslo jako číslo odesílatele\n"
        "Odesílatele musíte nejprve aktivovat ve svém účtu na " +
            Kontext().smsmanagerWeb +
            "\n\nPokud nechcete číslo odesílatele zadávat, nechte pole prázdné.",
        "Chyba", TNMsgIcon::Error);
    m_ui->edit31Sender->setFocus();
    // When the sender is refused, none of the three values is stored and the dialog stays open.
    return {false, false, false};
  }
  TNNastaveni& s = Nastaveni();
  s.Zmen(TNKlice::SMSmanagerLogin, T(m_ui->edit31SMSmanagerLogin->text()));
  s.Zmen(TNKlice::SMSmanagerPass, T(m_ui->edit31SMSmanagerPass->text()));
  s.Zmen(TNKlice::SMSmanagerSender, T(sender));
  // Written with the other settings later, as every change of this account is.
  return {true, false, false};
}

void TNStrankaSMSmanager::OtevriWeb(const char* cesta) {
  std::string web = Kontext().smsmanagerWeb;
  while (!web.empty() && web.back() == '/') web.pop_back();
  Kontext().global->OtevriOdkaz(web + cesta, false);
}

void TNStrankaSMSmanager::btn31NovyUcetClick() {
  OtevriWeb("/registrace/");
}

void TNStrankaSMSmanager::btn31SupportClick() {
  OtevriWeb("/kontakt/");
}
