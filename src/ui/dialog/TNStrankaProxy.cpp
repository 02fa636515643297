// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNStrankaProxy.h"

#include <QKeyEvent>
#include <QPointer>

#include "core/TNHlavniVlakno.h"
#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "online/TNNastaveni.h"
#include "ui/TNQtText.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui_TNStrankaProxy.h"
#include "web/TNWeb.h"

namespace {

using kurk3ui::Q;
using kurk3ui::T;

}  // namespace

TNStrankaProxy::TNStrankaProxy(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaProxy>()) {
  m_ui->setupUi(this);
  // Both boxes run the same handler on a click, and the event filter catches key releases, so the
  // enabled states follow either kind of toggle.
  for (QCheckBox* c : {m_ui->checkPouzivatProxy, m_ui->checkPouzivatOvereniProxy}) {
    connect(c, &QCheckBox::clicked, this, [this] { checkPouzivatProxyClick(); });
    c->installEventFilter(this);
  }
  connect(m_ui->btnAutoProxy, &QPushButton::clicked, this, [this] { btnAutoProxyClick(); });
  connect(m_ui->btnNastaveniProxy, &QPushButton::clicked, this,
          [this] { btnNastaveniProxyClick(); });
}

TNStrankaProxy::~TNStrankaProxy() {
  // A test still running ends at once; its outcome is of no use to anyone now.
  zrusit_ = true;
  // The join must finish before the members go away, because the thread reads zrusit_ through
  // this. A std::thread destroyed while still joinable would call std::terminate.
  if (overeni_.joinable()) overeni_.join();
}

void TNStrankaProxy::Aktivuj() {
  // Every activation reloads all six values from the settings, so unsaved edits are replaced each
  // time the page is shown.
  NactiNastaveniProxy();
}

void TNStrankaProxy::NactiNastaveniProxy() {
  const TNNastaveni& s = Nastaveni();
  m_ui->checkPouzivatProxy->setChecked(s.Cti(TNKlice::Proxy_Pouzivat));
  m_ui->editProxyHost->setText(Q(s.Cti(TNKlice::Proxy_Host)));
  m_ui->editProxyPort->setText(Q(s.Cti(TNKlice::Proxy_Port)));
  m_ui->checkPouzivatOvereniProxy->setChecked(s.Cti(TNKlice::Proxy_Overovat));
  m_ui->editProxyUser->setText(Q(s.Cti(TNKlice::Proxy_User)));
  m_ui->editProxyPass->setText(Q(s.Cti(TNKlice::Proxy_Pass)));
  // setChecked does not emit clicked, so the enabled states are brought into line with the loaded
  // values here.
  checkPouzivatProxyClick();
  m_ui->checkPouzivatProxy->setFocus();
}

void TNStrankaProxy::checkPouzivatProxyClick() {
  const bool pouzit = m_ui->checkPouzivatProxy->isChecked();
  // The credential fields need both boxes ticked. With proxy off and authentication ticked, overit
  // is false and they stay disabled.
  const bool overit = pouzit && m_ui->checkPouzivatOvereniProxy->isChecked();
  for (QWidget* w :
       {static_cast<QWidget*>(m_ui->labelProxyHost), static_cast<QWidget*>(m_ui->editProxyHost),
        static_cast<QWidget*>(m_ui->labelProxyPort), static_cast<QWidget*>(m_ui->editProxyPort),
        static_cast<QWidget*>(m_ui->checkPouzivatOvereniProxy)})
    w->setEnabled(pouzit);
  for (QWidget* w :
       {static_cast<QWidget*>(m_ui->labelProxyUser), static_cast<QWidget*>(m_ui->editProxyUser),
        static_cast<QWidget*>(m_ui->labelProxyPass), static_cast<QWidget*>(m_ui->editProxyPass)})
    w->setEnabled(overit);
}

bool TNStrankaProxy::eventFilter(QObject* watched, QEvent* event) {
  // A key released on either box (the space bar ticks it) sets the enabled states as well.
  if (event->type() == QEvent::KeyRelease &&
      (watched == m_ui->checkPouzivatProxy || watched == m_ui->checkPouzivatOvereniProxy))
    checkPouzivatProxyClick();
  // Returning false lets the event still reach the checkbox itself.
  return false;
}

void TNStrankaProxy::btnAutoProxyClick() {
  TNString host, port;
  // r == 1 means a proxy was found and is filled in, and 0 means none, so both boxes are cleared.
  // Any other value leaves the page as it was.
  const int32_t r = TNWeb::ZjistitProxy(host, port);
  if (r == 1) {
    m_ui->checkPouzivatProxy->setChecked(true);
    m_ui->checkPouzivatOvereniProxy->setChecked(false);
    m_ui->editProxyHost->setText(Q(host));
    m_ui->editProxyPort->setText(Q(port));
  } else if (r == 0) {
    m_ui->checkPouzivatProxy->setChecked(false);
    m_ui->checkPouzivatOvereniProxy->setChecked(false);
  }
  // The setChecked calls above emit no clicked, so the enabled states are set again here.
  checkPouzivatProxyClick();
}

void TNStrankaProxy::btnNastaveniProxyClick() {
  // While a test thread is still joinable, a second click does nothing. The button is also
  // disabled until OvereniSkoncilo runs.
  if (overeni_.joinable()) return;
  // The values on the page, saved or not.
  const TNProxy proxy{.use = m_ui->checkPouzivatProxy->isChecked(),
                      .host = T(m_ui->editProxyHost->text()),
                      .port = T(m_ui->editProxyPort->text()),
                      .authenticate = m_ui->checkPouzivatOvereniProxy->isChecked(),
                      .user = T(m_ui->editProxyUser->text()),
                      .password = T(m_ui->editProxyPass->text())};
  m_ui->btnNastaveniProxy->setEnabled(false);
  m_ui->labelProxyStav->setText(QStringLiteral("Ověřuji spojení se serverem..."));
  Dialog().setCursor(Qt::BusyCursor);
  // The flag is cleared before each new thread, so a test does not stop at once on a value left
  // set earlier.
  zrusit_ = false;
  // The QPointer becomes null when the page is destroyed, which lets the posted callback notice
  // that the page is gone.
  QPointer<TNStrankaProxy> self(this);
  TNHlavniVlakno& hlavni = Kontext().global->Hlavni();
  // proxy is captured by value, so the thread never touches widgets; only zrusit_ is shared
  // through this.
  overeni_ = std::thread([this, self, &hlavni, proxy] {
    const int32_t r = TNWeb::ZkusProxy(proxy, &zrusit_);
    // A cancelled test posts nothing, so OvereniSkoncilo never runs on a page that is being
    // destroyed.
    if (zrusit_) return;
    // Dropped when the page is gone before the main thread gets to it.
    hlavni.Posli([self, r] {
      if (self) self->OvereniSkoncilo(r);
    });
  });
}

void TNStrankaProxy::OvereniSkoncilo(int vysledek) {
  // The thread has already posted its result, so this join only waits for its lambda to return.
  // Afterwards joinable is false, so Overuje reports false and a new test may start.
  if (overeni_.joinable()) overeni_.join();
  Dialog().unsetCursor();
  m_ui->labelProxyStav->clear();
  m_ui->btnNastaveniProxy->setEnabled(true);
  TNWeb::OznamOvereniProxy(vysledek);
}

void TNStrankaProxy::UlozNastaveniProxy() {
  TNNastaveni& s = Nastaveni();
  s.Zmen(TNKlice::Proxy_Pouzivat, m_ui->checkPouzivatProxy->isChecked());
  s.Zmen(TNKlice::Proxy_Host, T(m_ui->editProxyHost->text()));
  s.Zmen(TNKlice::Proxy_Port, T(m_ui->editProxyPort->text()));
  s.Zmen(TNKlice::Proxy_Overovat, m_ui->checkPouzivatOvereniProxy->isChecked());
  s.Zmen(TNKlice::Proxy_User, T(m_ui->editProxyUser->text()));
  s.Zmen(TNKlice::Proxy_Pass, T(m_ui->editProxyPass->text()));
}

// Saving always succeeds here; only the nastaveni member is set, and the rest keep their default
// values.
TNUlozeni TNStrankaProxy::Uloz() {
  UlozNastaveniProxy();
  TNUlozeni u;
  u.nastaveni = true;
  return u;
}
