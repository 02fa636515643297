#pragma once
// The three free operator portals (gateways 1, 2, 3) as the controller runs them: the flow of
// the gateway with a picture-code hand-off that asks the window's "Captcha" page.
#include <cstdint>
#include <memory>
#include <string>

#include "sending/TNBrana.h"
#include "sending/TNCaptcha.h"

class TNWindowPort;

// Asks for the code through the universal dialog's page "Captcha" of a window port (main
// thread); the page's text is the code (UTF-8, handed on in Windows-1250).
class TNOknoKodu : public TNOpisovac {
 public:
  explicit TNOknoKodu(TNWindowPort* port) : port_(port) {}
  bool OpisKod(const std::string& cestaObrazku, std::string& kod) override;

 private:
  TNWindowPort* port_;
};

namespace TNBranyZdarma {

// True for gateways 1, 2 and 3.
bool JeZdarma(int brana);
// Runs the flow of gateway 1, 2 or 3 with the hand-off of `opisovac`, its calls carried to the
// main thread by `naHlavnim`.
int32_t Odesli(const TNOdesilaciKontext& k, int brana, std::shared_ptr<TNOpisovac> opisovac,
               std::function<void(std::function<void()>)> naHlavnim);
// The same with the window port's "Captcha" page and its PostToMain (no port: no code can be
// asked, the send ends as given up).
int32_t Odesli(const TNOdesilaciKontext& k, int brana, TNWindowPort* port);

}  // namespace TNBranyZdarma
