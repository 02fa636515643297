/*
 * Runs the free-portal flows for gateways 1 to 3, each with a TNCaptcha built for that one send
 * and hooked into a copy of the context. The window-port overload wraps the port in a TNOknoKodu
 * and posts its calls through PostToMain. Without a port both pieces stay empty, so any picture
 * code is given up.
 */
#include "sending/TNBranyZdarma.h"

#include "core/TNText.h"
#include "sending/TNO2SMS.h"
#include "sending/TNTMobileSMS.h"
#include "sending/TNVodafoneSMS.h"
#include "sending/TNWindowPort.h"

bool TNOknoKodu::OpisKod(const std::string&, std::string& kod) {
  if (port_ == nullptr) return false;
  const TNDialogAnswer a = port_->DialogPage("Captcha");
  if (!a.opened || !a.confirmed) return false;
  kod = TNText::FromUtf8(a.text).Str();
  return true;
}

namespace TNBranyZdarma {

bool JeZdarma(int brana) {
  return brana >= 1 && brana <= 3;
}

int32_t Odesli(const TNOdesilaciKontext& k, int brana, std::shared_ptr<TNOpisovac> opisovac,
               std::function<void(std::function<void()>)> naHlavnim) {
  // The hand-off lives only for this call; the context copy points at it, and its destructor ends
  // any wait still running.
  TNCaptcha captcha(std::move(opisovac), std::move(naHlavnim));
  TNOdesilaciKontext kontext = k;
  kontext.captcha = &captcha;
  switch (brana) {
    case 1: {
      TNVodafoneSMS flow;
      return flow.Odesli(kontext, brana);
    }
    case 2: {
      TNO2SMS flow;
      return flow.Odesli(kontext, brana);
    }
    case 3: {
      TNTMobileSMS flow;
      return flow.Odesli(kontext, brana);
    }
    default:
      return 0;
  }
}

int32_t Odesli(const TNOdesilaciKontext& k, int brana, TNWindowPort* port) {
  std::shared_ptr<TNOpisovac> opisovac;
  std::function<void(std::function<void()>)> naHlavnim;
  if (port != nullptr) {
    opisovac = std::make_shared<TNOknoKodu>(port);
    naHlavnim = [port](std::function<void()> fn) { port->PostToMain(std::move(fn)); };
  }
  return Odesli(k, brana, std::move(opisovac), std::move(naHlavnim));
}

}  // namespace TNBranyZdarma
