#include "sending/TOnline.h"

#include <algorithm>
#include <chrono>

#include "sending/TNOdesilanaZprava.h"

TOnline::TOnline(TOnlineHost& host) : host_(host) {
  host_.OnlineSelhal.store(false);
  thread_ = std::thread([this] { Execute(); });
}

TOnline::~TOnline() {
  Probud();
  if (thread_.joinable()) thread_.join();
}

void TOnline::Probud() {
  {
    std::lock_guard<std::mutex> g(wakeLock_);
    woken_ = true;
  }
  wake_.notify_all();
}

void TOnline::Zastav() {
  host_.Ukoncit.store(true);
  Probud();
  if (thread_.joinable()) thread_.join();
}

void TOnline::Execute() {
  try {
    for (;;) {
      {
        // The 100 ms pause; a new send or the stop ends it early.
        std::unique_lock<std::mutex> g(wakeLock_);
        wake_.wait_for(g, std::chrono::milliseconds(100), [&] { return woken_; });
        woken_ = false;
      }
      if (host_.Ukoncit.load()) break;
      if (host_.StavAplikace.load() != 1) continue;
      Pass();
    }
  } catch (...) {
    host_.OnlineSelhal.store(true);
    // A send this worker had taken up goes to the worker that replaces it, as it did before.
    int32_t prevzato = 1;
    host_.Zprava().Prevzeti.compare_exchange_strong(prevzato, 0);
  }
  running_.store(false);
  host_.PracovnikSkoncil();
}

void TOnline::Pass() {
  host_.DomovskeUlohy();
  if (host_.PozadavekPrihlaseni.load()) host_.PrihlasKServeru();
  if (host_.Ukoncit.load()) return;
  if (host_.PozadavekNarozeniny.load()) host_.ZkontrolujNarozeniny();
  if (host_.Ukoncit.load()) return;
  if (host_.PozadavekUcetSMSmanager.load() && std::chrono::steady_clock::now() >= ucetZnovu_) {
    if (host_.ZjistiUcetSMSmanager()) {
      host_.PozadavekUcetSMSmanager.store(false);
      ucetOdklad_ = std::chrono::milliseconds(0);
    } else {
      using std::chrono::milliseconds;
      ucetOdklad_ = std::min(std::max(milliseconds(1000), ucetOdklad_ * 2), milliseconds(30000));
      ucetZnovu_ = std::chrono::steady_clock::now() + ucetOdklad_;
    }
    host_.NaHlavnimVlakne([this] { host_.ObnovBranu(); });
  }
  if (host_.Ukoncit.load()) return;
  if (host_.PozadavekUcet.exchange(0) != 0) host_.NactiUcet(true, false);
  TNOdesilanaZprava& z = host_.Zprava();
  if (!z.Aktivni.load()) return;
  int32_t volno = 0;
  if (!z.Prevzeti.compare_exchange_strong(volno, 1)) return;  // the cancel has ended it
  int32_t kod = 3998;
  bool dispatched = false;
  if (z.Predvolba == 0 && z.Brana >= 1 && z.Brana <= 6) {
    kod = host_.OdesliZpravu(z.Brana);
    dispatched = kod != kNeniBrana;
  }
  if (!dispatched) {
    z.Aktivni.store(false);
    z.PridejRadek("SMS nelze odeslat!");
    z.PridejRadek("Zvolenou kombinaci mezinárodní předvolby a operátora neumí program zpracovat.");
    z.PridejRadek("Zvolte jiné nastavení příjemce.");
    z.PridejRadek("Pokud jste si svou volbou příjemce jisti, kontaktujte nás.");
    kod = 0;
  }
  host_.NaHlavnimVlakne([&] { host_.ZpracujVysledek(kod); });
  host_.PoVysledku(kod);
  z.Prevzeti.store(0);
}
