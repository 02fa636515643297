// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/TNCaptcha.h"

#include <chrono>

#include "platform/TNFileSystem.h"
#include "platform/TNUserFolders.h"

namespace {
// How often the wait looks at the cancel flags that nobody signals (the message's Aktivni).
constexpr auto kKontrola = std::chrono::milliseconds(20);
}  // namespace

TNCaptcha::TNCaptcha(std::shared_ptr<TNOpisovac> opisovac,
                     std::function<void(std::function<void()>)> naHlavnim)
    : opisovac_(std::move(opisovac)),
      naHlavnim_(std::move(naHlavnim)),
      stav_(std::make_shared<Stav>()) {}

TNCaptcha::~TNCaptcha() {
  Preruseni();
}

std::string TNCaptcha::CestaObrazku() {
  // Only in a folder nobody else can enter: a picture planted there would be shown instead.
  const std::string folder = TNUserFolders::PrivateTemp();
  return folder.empty() ? std::string() : folder + "captcha.bmp";
}

int32_t TNCaptcha::Tag() const {
  std::lock_guard<std::mutex> g(stav_->lock);
  return stav_->tag;
}

void TNCaptcha::Preruseni() {
  {
    std::lock_guard<std::mutex> g(stav_->lock);
    stav_->preruseno = true;
  }
  stav_->zmena.notify_all();
}

bool TNCaptcha::CekejNaKod(const std::string& bitmapa, const std::function<bool()>& zrusit,
                           std::string& kod) {
  kod.clear();
  const std::string cesta = CestaObrazku();
  if (!bitmapa.empty()) {
    TNFileSystem::Remove(cesta);
    if (!TNFileSystem::WriteAtomic(cesta, bitmapa)) return false;
  }
  if (!opisovac_ || !naHlavnim_) return false;

  uint64_t kolo;
  {
    std::lock_guard<std::mutex> g(stav_->lock);
    stav_->opsanyKod.clear();
    stav_->preruseno = false;
    stav_->tag = kCeka;
    kolo = ++stav_->kolo;
  }
  struct Cekani {
    std::atomic<bool>* priznak;
    explicit Cekani(std::atomic<bool>* p) : priznak(p) {
      if (priznak) priznak->store(true);
    }
    ~Cekani() {
      if (priznak) priznak->store(false);
    }
  } cekani(cekani_);
  std::shared_ptr<Stav> stav = stav_;
  std::shared_ptr<TNOpisovac> opisovac = opisovac_;
  naHlavnim_([stav, opisovac, kolo] { Zobraz(stav, opisovac, kolo); });

  std::unique_lock<std::mutex> g(stav_->lock);
  for (;;) {
    if (stav_->tag != kCeka) break;
    if (stav_->preruseno || (zrusit && zrusit())) {
      // Given up on this side: a late answer of the page is dropped.
      stav_->tag = kZruseno;
      break;
    }
    stav_->zmena.wait_for(g, kKontrola);
  }
  const bool hotovo = stav_->tag == kHotovo;
  ++stav_->kolo;
  if (!hotovo) return false;
  g.unlock();
  // Lowered meanwhile: the code is not used.
  if (zrusit && zrusit()) return false;
  g.lock();
  kod = stav_->opsanyKod;
  return true;
}

void TNCaptcha::Zobraz(const std::shared_ptr<Stav>& stav,
                       const std::shared_ptr<TNOpisovac>& opisovac, uint64_t kolo) {
  {
    std::lock_guard<std::mutex> g(stav->lock);
    // The worker stopped waiting before the main thread came round to it.
    if (stav->kolo != kolo || stav->tag != kCeka) return;
  }
  std::string kod;
  const bool opsano = opisovac->OpisKod(CestaObrazku(), kod);
  {
    std::lock_guard<std::mutex> g(stav->lock);
    if (stav->kolo != kolo || stav->tag != kCeka) return;
    if (opsano) {
      stav->opsanyKod = kod;
      stav->tag = kHotovo;
    } else {
      stav->tag = kZruseno;
    }
  }
  stav->zmena.notify_all();
}
