#pragma once
// Gateway 1: Vodafone's portal for free SMS over HTTPS. The portal's generated identifiers are
// read out of its pages by three scripts of the home server; every message needs the sender's
// own number and a picture code.
#include <cstdint>

#include "sending/TNBrana.h"

class TNVodafoneSMS : public TNBrana {
 public:
  int32_t Odesli(const TNOdesilaciKontext& k, int brana) override;
};
