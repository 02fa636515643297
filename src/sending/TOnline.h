// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sending worker: two job lanes, each a thread of its own, carry the background duties
// that must not block the window. The send lane runs the send of the queued message (its
// requests and its picture-code waits) and nothing else, so a send starts at once whatever the
// home server is doing. The home lane runs, one after another in the order asked, the
// home-server login with its chain and the birthday check, the fetches that follow a result,
// the account requests, the SMSmanager account check and the update search.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "core/TNJobLane.h"
#include "sending/TNBrana.h"

class TNOdesilanaZprava;

// Flags the main thread and the lanes share, and the duties the lanes run on behalf of the
// controller. The controller (TNGlobal) implements it.
class TOnlineHost {
 public:
  virtual ~TOnlineHost() = default;

  std::atomic<bool> Ukoncit{false};
  std::atomic<int32_t> StavAplikace{0};
  std::atomic<bool> PoRestartu{false};
  std::atomic<bool> OnlineSelhal{false};
  // What is asked of the home lane; a job posted for it does nothing once it is cleared.
  std::atomic<bool> PozadavekPrihlaseni{true};
  std::atomic<bool> PozadavekNarozeniny{false};
  std::atomic<bool> PozadavekUcetSMSmanager{true};
  // Home account request asked by a command: 1 with the busy cursor, without messages.
  std::atomic<int32_t> PozadavekUcet{0};

  virtual TNOdesilanaZprava& Zprava() = 0;
  // Home-lane duties.
  virtual void PrihlasKServeru() = 0;
  virtual void ZkontrolujNarozeniny() = 0;
  // False when the request did not complete or the service refused it (then it is repeated,
  // less and less often).
  virtual bool ZjistiUcetSMSmanager() = 0;
  // The home account request (data, credit, sender numbers).
  virtual void NactiUcet(bool /*busyCursor*/, bool /*showErrors*/) {}
  // Send lane: runs the flow of the message's gateway and returns its result code, or
  // kNeniBrana when the program has no flow for that gateway.
  virtual int32_t OdesliZpravu(int brana) = 0;
  // Runs fn on the main thread and waits until it has run (or the program is stopping).
  virtual void NaHlavnimVlakne(const std::function<void()>& fn) = 0;
  // Result handling on the main thread (the send lane waits for it).
  virtual void ZpracujVysledek(int32_t kod) = 0;
  // Home-lane follow-up of a handled result; `placena`: the message went as a paid one. Taken
  // from the message before the result is handled, as the next send may refill it meanwhile.
  virtual void PoVysledku(int32_t kod, bool placena) = 0;
  // The gateway box drawn again after the SMSmanager account check (a refresh, not a change
  // by the user: the "sent" strip stays).
  virtual void ObnovBranu() = 0;
  // Called on a lane's thread as its very last step.
  virtual void PracovnikSkoncil() {}
};

constexpr int32_t kNeniBrana = TNVysledek::kNeniBrana;

class TOnline {
 public:
  // Starts both lanes and posts what the flags ask for, in the order of the old single pass:
  // login, SMSmanager account, home account, then the active message on its own lane.
  explicit TOnline(TOnlineHost& host);
  TOnline(const TOnline&) = delete;
  TOnline& operator=(const TOnline&) = delete;
  // Cancels both lanes and joins them; the host's Ukoncit should be raised first so that a
  // running request ends at once (or call Zastav).
  ~TOnline();

  // Any thread. Jobs do nothing until the program is ready (StavAplikace 1) or once it stops.
  void Odesli();   // the active message, on the send lane
  void Prihlas();  // the login, while PozadavekPrihlaseni is raised
  // The login again after a pause (a failed login when no window timer takes the retry).
  void PrihlasZa(std::chrono::milliseconds pauza);
  void UcetSMSmanager();  // the SMSmanager account check, while its flag is raised
  void Ucet();            // the home account of a command, when PozadavekUcet is set
  void Domov(std::function<void()> job);  // any other home-server job, behind those asked
  // On the home lane: waits, meanwhile running the home jobs asked for (the update download's
  // pauses); false when the lanes were cancelled.
  bool PauzaDomova(std::chrono::milliseconds pauza);

  // Cancels both lanes at once and returns; Bezi tells when both have ended.
  void Ukonci();
  // Sets Ukoncit, cancels both lanes and waits for them.
  void Zastav();
  bool Bezi() const;
  // The watchdog's part: a lane that ended because a job threw is replaced, and the work the
  // flags still ask of it is posted again (a send it had taken up starts over).
  void Obnov();

  std::shared_ptr<TNJobLane> SendLane() const;
  std::shared_ptr<TNJobLane> HomeLane() const;

 private:
  std::shared_ptr<TNJobLane> NovaLinka(bool odesilaci);
  bool Pripraveno() const;
  void PosliZpravu();
  void Prihlaseni();
  void KontrolaSMSmanager();
  void PostujDomov();

  TOnlineHost& host_;
  // A refused account check (a wrong password) would be refused again at once: wait longer
  // after each failure. Home lane only.
  std::chrono::milliseconds ucetOdklad_{0};
  mutable std::mutex lanesLock_;  // the lanes are replaced by the watchdog
  std::shared_ptr<TNJobLane> send_;
  std::shared_ptr<TNJobLane> home_;
};
