// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/TOnline.h"

#include <algorithm>
#include <utility>

#include "sending/TNOdesilanaZprava.h"

namespace {
// Keys of the home lane's jobs that stand for one request each.
const char* const kUcetSMSmanager = "smsmanager-account";
const char* const kUcet = "home-account";
const char* const kOpakovatPrihlaseni = "login-retry";
}  // namespace

// Clears a failure flag still raised from before, then creates both lanes before posting anything,
// since every post goes through SendLane or HomeLane.
TOnline::TOnline(TOnlineHost& host) : host_(host) {
  host_.OnlineSelhal.store(false);
  send_ = NovaLinka(true);
  home_ = NovaLinka(false);
  PostujDomov();
  Odesli();
}

TOnline::~TOnline() {
  Ukonci();
  // The copies are joined outside lanesLock_: a job still running may call HomeLane, which takes
  // that lock, so joining while holding it would never end.
  const std::shared_ptr<TNJobLane> send = SendLane();
  const std::shared_ptr<TNJobLane> home = HomeLane();
  send->Join();
  home->Join();
}

std::shared_ptr<TNJobLane> TOnline::NovaLinka(bool odesilaci) {
  // Runs on the lane's thread as the lane ends, with failed true when a job threw. It captures
  // this, so both lanes must be joined before the object goes, which the destructor does.
  return std::make_shared<TNJobLane>([this, odesilaci](bool failed) {
    if (failed) {
      if (odesilaci) {
        // A send this lane had taken up goes to the lane that replaces it.
        int32_t prevzato = 1;
        host_.Zprava().Prevzeti.compare_exchange_strong(prevzato, 0);
      }
      host_.OnlineSelhal.store(true);
    }
    host_.PracovnikSkoncil();
  });
}

std::shared_ptr<TNJobLane> TOnline::SendLane() const {
  // The lock covers only the copy. Obnov swaps the pointers from the watchdog's thread, and the
  // caller's copy keeps an old lane alive while it is used.
  std::lock_guard<std::mutex> g(lanesLock_);
  return send_;
}

std::shared_ptr<TNJobLane> TOnline::HomeLane() const {
  std::lock_guard<std::mutex> g(lanesLock_);
  return home_;
}

bool TOnline::Pripraveno() const {
  // Checked when a job runs, not when it is posted, so a job posted during start-up or after a
  // stop is dropped at run time.
  return host_.StavAplikace.load() == 1 && !host_.Ukoncit.load();
}

void TOnline::PostujDomov() {
  Prihlas();
  UcetSMSmanager();
  Ucet();
}

// ---------------------------------------------------------------------------------------------
// Requests

void TOnline::Odesli() {
  SendLane()->Post([this] { PosliZpravu(); });
}

void TOnline::Prihlas() {
  HomeLane()->Post([this] { Prihlaseni(); });
}

void TOnline::PrihlasZa(std::chrono::milliseconds pauza) {
  HomeLane()->Post(
      kOpakovatPrihlaseni,
      [this] {
        // The retry raises the flag itself, so Prihlaseni's check passes even if the flag was
        // cleared after the failed login.
        host_.PozadavekPrihlaseni.store(true);
        Prihlaseni();
      },
      pauza);
}

void TOnline::UcetSMSmanager() {
  if (!host_.PozadavekUcetSMSmanager.load()) return;
  HomeLane()->Post(kUcetSMSmanager, [this] { KontrolaSMSmanager(); });
}

void TOnline::Ucet() {
  if (host_.PozadavekUcet.load() == 0) return;
  HomeLane()->Post(kUcet, [this] {
    // exchange(0) takes and clears the request in one step, so of several queued jobs only one
    // loads the account. When the program is not ready, the request stays set for a later Ucet.
    if (Pripraveno() && host_.PozadavekUcet.exchange(0) != 0) host_.NactiUcet(true, false);
  });
}

void TOnline::Domov(std::function<void()> job) {
  HomeLane()->Post([this, job = std::move(job)] {
    if (Pripraveno()) job();
  });
}

bool TOnline::PauzaDomova(std::chrono::milliseconds pauza) {
  return HomeLane()->Pause(pauza);
}

// ---------------------------------------------------------------------------------------------
// Stop and the watchdog

void TOnline::Ukonci() {
  // Both at once: neither lane waits for the other to notice.
  SendLane()->Cancel();
  HomeLane()->Cancel();
}

void TOnline::Zastav() {
  // Ukoncit goes up before the cancel, so a running request ends at once instead of finishing.
  host_.Ukoncit.store(true);
  Ukonci();
  SendLane()->Join();
  HomeLane()->Join();
}

bool TOnline::Bezi() const {
  return SendLane()->Running() || HomeLane()->Running();
}

void TOnline::Obnov() {
  std::shared_ptr<TNJobLane> send = SendLane();
  std::shared_ptr<TNJobLane> home = HomeLane();
  // A failed lane is joined before it is replaced. Its end callback has then already released any
  // send it had taken up before Odesli posts to the new lane.
  if (send->Failed()) {
    send->Join();
    {
      std::lock_guard<std::mutex> g(lanesLock_);
      send_ = NovaLinka(true);
    }
    Odesli();
  }
  if (home->Failed()) {
    home->Join();
    {
      std::lock_guard<std::mutex> g(lanesLock_);
      home_ = NovaLinka(false);
    }
    PostujDomov();
  }
}

// ---------------------------------------------------------------------------------------------
// Jobs

void TOnline::PosliZpravu() {
  if (!Pripraveno()) return;
  TNOdesilanaZprava& z = host_.Zprava();
  if (!z.Aktivni.load()) return;
  // The message is taken only when no send holds it. The end of this job or the lane's end
  // callback gives it back.
  int32_t volno = 0;
  if (!z.Prevzeti.compare_exchange_strong(volno, 1)) return;  // the cancel has ended it
  int32_t kod = TNVysledek::kBezVysledku;
  bool dispatched = false;
  // A gateway is tried only with Predvolba 0 and a Brana strictly between Zadna and kPocetBran. A
  // host answer of kNeniBrana counts as not dispatched.
  if (z.Predvolba == 0 && z.Brana > Cislo(TNBranaId::Zadna) && z.Brana < kPocetBran) {
    kod = host_.OdesliZpravu(z.Brana);
    dispatched = kod != kNeniBrana;
  }
  if (!dispatched) {
    z.Aktivni.store(false);
    z.PridejRadek("SMS nelze odeslat!");
    z.PridejRadek("Zvolenou kombinaci mezinárodní předvolby a operátora neumí program zpracovat.");
    z.PridejRadek("Zvolte jiné nastavení příjemce.");
    z.PridejRadek("Pokud jste si svou volbou příjemce jisti, kontaktujte nás.");
    kod = TNVysledek::kNeodeslano;
  }
  const bool placena = z.Predvolba == 0 && BranaId(z.Brana) == TNBranaId::Placena;
  host_.NaHlavnimVlakne([&] { host_.ZpracujVysledek(kod); });
  // The fetches that follow a result, then the account check the result may have asked for:
  // the home lane's business, so the next send need not wait for them.
  Domov([this, kod, placena] { host_.PoVysledku(kod, placena); });
  UcetSMSmanager();
  int32_t prevzato = 1;
  z.Prevzeti.compare_exchange_strong(prevzato, 0);
}

void TOnline::Prihlaseni() {
  if (!Pripraveno() || !host_.PozadavekPrihlaseni.load()) return;
  host_.PrihlasKServeru();
  if (host_.Ukoncit.load()) return;
  if (host_.PozadavekNarozeniny.load()) host_.ZkontrolujNarozeniny();
}

void TOnline::KontrolaSMSmanager() {
  if (!Pripraveno() || !host_.PozadavekUcetSMSmanager.load()) return;
  if (host_.ZjistiUcetSMSmanager()) {
    host_.PozadavekUcetSMSmanager.store(false);
    ucetOdklad_ = std::chrono::milliseconds(0);
  } else {
    using std::chrono::milliseconds;
    // The wait doubles within 1 s to 30 s. From 0, max(1000, 0) gives 1000, then 2000, 4000, 8000
    // and 16000; 32000 is clamped to 30000 and stays there until a success resets it to 0.
    ucetOdklad_ = std::min(std::max(milliseconds(1000), ucetOdklad_ * 2), milliseconds(30000));
    HomeLane()->Post(
        kUcetSMSmanager, [this] { KontrolaSMSmanager(); }, ucetOdklad_);
  }
  host_.NaHlavnimVlakne([this] { host_.ObnovBranu(); });
}
