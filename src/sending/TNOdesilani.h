// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The send service's table of gateway flows: which TNBrana serves each gateway of the composer
// (0..6), and whether its flow may ask a person for a picture code (the free portals).
#include <cstdint>
#include <functional>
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

namespace TNOdesilani {

struct Sluzba {
  std::unique_ptr<TNBrana> (*vytvor)() = nullptr;  // null: the program has no flow for it
  bool kod = false;                                // the flow may ask for a picture code
};

// The table's row of a gateway (a row without a flow outside 0..6).
const Sluzba& SluzbaBrany(TNBranaId brana);

// Runs the flow of the gateway and returns its result code, kNeniBrana when there is none.
// A picture code is asked of `opisovac` (null: none can be asked, the send ends as given up),
// its calls carried to the main thread by `naHlavnim`.
int32_t Odesli(const TNOdesilaciKontext& k, TNBranaId brana, std::shared_ptr<TNOpisovac> opisovac,
               std::function<void(std::function<void()>)> naHlavnim);

}  // namespace TNOdesilani
