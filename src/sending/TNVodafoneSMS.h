// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gateway 1: Vodafone's portal for free SMS over HTTPS. The portal's generated identifiers are
// read out of its pages by three scripts of the home server; every message needs the sender's
// own number and a picture code. The portal's answer to the form post accepts the part, asks for
// a new code (the part starts again, three attempts per part) or refuses it.
#include <cstdint>

#include "sending/TNBrana.h"

class TNVodafoneSMS : public TNBrana {
 public:
  static constexpr int kPokusu = 3;
  int32_t Odesli(const TNOdesilaciKontext& k, TNBranaId brana) override;
};
