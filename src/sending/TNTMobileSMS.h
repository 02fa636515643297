#pragma once
// Gateway 3: T-Mobile's portal for free SMS over plain HTTP. Each part is one request with its
// values in the address, protected by a picture code (a JPEG) and a counter of the page. The
// portal answers with an error or a notice window of list items, compared as UTF-8 bytes.
#include <atomic>
#include <cstdint>

#include "sending/TNBrana.h"

class TNTMobileSMS : public TNBrana {
 public:
  // The 50th error window of a send ends it.
  static constexpr int kMaxChyb = 50;
  int32_t Odesli(const TNOdesilaciKontext& k, int brana) override;
  // The pause of one "Vyčkávám na odeslání..." line (ten of them before each request).
  static std::atomic<int> ProdlevaMs;

 private:
  int32_t Prubeh(const TNOdesilaciKontext& k);
};
