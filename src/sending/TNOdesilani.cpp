// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/TNOdesilani.h"

#include <array>

#include "core/TNText.h"
#include "sending/TNO2SMS.h"
#include "sending/TNOdesilanaZprava.h"
#include "sending/TNPlacenaSMS.h"
#include "sending/TNSMSmanager.h"
#include "sending/TNTMobileSMS.h"
#include "sending/TNVodafoneSMS.h"
#include "sending/TNWindowPort.h"
#include "sending/TOnline.h"

// The picture path is not used. No port, a dialog that did not open, or one closed without
// confirming all count as giving up. The typed UTF-8 text is handed on as Windows-1250 bytes.
bool TNOknoKodu::OpisKod(const std::string&, std::string& kod) {
  if (port_ == nullptr) return false;
  const TNDialogAnswer a = port_->DialogPage(TNStrankaDialogu::Captcha);
  if (!a.opened || !a.confirmed) return false;
  kod = TNText::FromUtf8(a.text).Str();
  return true;
}

namespace TNOdesilani {

namespace {

// One instantiation per flow type lets the table hold plain function pointers.
template <class Flow>
std::unique_ptr<TNBrana> Vytvor() {
  return std::make_unique<Flow>();
}

// Gateway 0 is "choose a gateway": no flow.
const std::array<Sluzba, kPocetBran> kSluzby = {{
    {nullptr, false},
    {&Vytvor<TNVodafoneSMS>, true},
    {&Vytvor<TNO2SMS>, true},
    {&Vytvor<TNTMobileSMS>, true},
    {&Vytvor<TNPlacenaSMS>, false},
    {&Vytvor<TNSMSmanager>, false},
    {&Vytvor<TNSMSmanager>, false},
}};

}  // namespace

const Sluzba& SluzbaBrany(TNBranaId brana) {
  // Numbers outside the table get this default row with a null vytvor, so Odesli answers
  // kNeniBrana.
  static const Sluzba zadna;
  const int32_t n = Cislo(brana);
  if (n < 0 || n >= kPocetBran) return zadna;
  return kSluzby[static_cast<size_t>(n)];
}

int32_t Odesli(const TNOdesilaciKontext& k, TNBranaId brana, std::shared_ptr<TNOpisovac> opisovac,
               std::function<void(std::function<void()>)> naHlavnim) {
  const Sluzba& s = SluzbaBrany(brana);
  if (s.vytvor == nullptr) return kNeniBrana;
  std::unique_ptr<TNBrana> flow = s.vytvor();
  // Flows that never ask for a code run with the context exactly as given.
  if (!s.kod) return flow->Odesli(k, brana);
  TNCaptcha captcha(std::move(opisovac), std::move(naHlavnim));
  // Wiring CekaNaKod lets the watchdog stop counting while the person types.
  if (k.zprava) captcha.NastavPriznakCekani(&k.zprava->CekaNaKod);
  // k is const, so the flow gets a copy pointing at the local TNCaptcha, which lives only for this
  // call.
  TNOdesilaciKontext kontext = k;
  kontext.captcha = &captcha;
  return flow->Odesli(kontext, brana);
}

}  // namespace TNOdesilani
