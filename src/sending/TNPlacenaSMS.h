// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gateway 4: the paid message handed whole to the home server's "sms-payed.php", which queues
// it and charges the user's account there. One attempt per send; no state between sends.
#include <cstdint>
#include <string>

#include "core/TNString.h"
#include "sending/TNBrana.h"

class TNPlacenaSMS : public TNBrana {
 public:
  int32_t Odesli(const TNOdesilaciKontext& k, TNBranaId brana) override;
  // The request address for the message (text already without diacritics).
  static std::string Adresa(const TNOdesilaciKontext& k, const TNString& text);
};
