// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gateway 3: T-Mobile's portal for free SMS over plain HTTP. Each part is one request with its
// values in the address, protected by a picture code (a JPEG) and a counter of the page. The
// portal answers with an error or a notice window of list items, compared with its texts.
#include <atomic>
#include <cstdint>

#include "sending/TNBrana.h"

class TNTMobileSMS : public TNBrana {
 public:
  // The 50th error window of a send ends it.
  static constexpr int kMaxChyb = 50;
  // The third notice window of a part that does not confirm it ends the send.
  static constexpr int kPokusu = 3;
  int32_t Odesli(const TNOdesilaciKontext& k, TNBranaId brana) override;
  // The pause of one "Vyčkávám na odeslání..." line (ten of them before each request).
  static std::atomic<int> ProdlevaMs;

 private:
  int32_t Prubeh(const TNOdesilaciKontext& k);
};
