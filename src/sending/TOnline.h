#pragma once
// The sending worker: one thread for the program's life that wakes every 100 ms (at once when
// a send is started or the program stops) and carries the background duties that must not
// block the window: the home-server login, the birthday check, the SMSmanager account check,
// the home account request of a command and the sending of the queued message.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class TNOdesilanaZprava;

// Flags the main thread and the worker share, and the duties the worker runs on behalf of the
// controller. The controller (TNGlobal) implements it.
class TOnlineHost {
 public:
  virtual ~TOnlineHost() = default;

  std::atomic<bool> Ukoncit{false};
  std::atomic<int32_t> StavAplikace{0};
  std::atomic<bool> PoRestartu{false};
  std::atomic<bool> OnlineSelhal{false};
  std::atomic<bool> PozadavekPrihlaseni{true};
  std::atomic<bool> PozadavekNarozeniny{false};
  std::atomic<bool> PozadavekUcetSMSmanager{true};
  // Home account request asked by a command: 1 with the busy cursor, without messages.
  std::atomic<int32_t> PozadavekUcet{0};

  virtual TNOdesilanaZprava& Zprava() = 0;
  // Worker-thread duties.
  virtual void PrihlasKServeru() = 0;
  virtual void ZkontrolujNarozeniny() = 0;
  // False when the request did not complete or the service refused it (then it is repeated,
  // less and less often, on later passes).
  virtual bool ZjistiUcetSMSmanager() = 0;
  // Timed duties of each pass (a login retry that is due).
  virtual void DomovskeUlohy() {}
  // The home account request (data, credit, sender numbers).
  virtual void NactiUcet(bool /*busyCursor*/, bool /*showErrors*/) {}
  // Runs the flow of the message's gateway and returns its result code, or kNeniBrana when the
  // program has no flow for that gateway.
  virtual int32_t OdesliZpravu(int brana) = 0;
  // Runs fn on the main thread and waits until it has run (or the program is stopping).
  virtual void NaHlavnimVlakne(const std::function<void()>& fn) = 0;
  // Result handling on the main thread (the worker waits for it).
  virtual void ZpracujVysledek(int32_t kod) = 0;
  // Worker-thread follow-up of a handled result.
  virtual void PoVysledku(int32_t kod) = 0;
  // The gateway box drawn again after the SMSmanager account check (a refresh, not a change
  // by the user: the "sent" strip stays).
  virtual void ObnovBranu() = 0;
  // Called on the worker's thread as its very last step.
  virtual void PracovnikSkoncil() {}
};

constexpr int32_t kNeniBrana = -32768;

class TOnline {
 public:
  explicit TOnline(TOnlineHost& host);
  TOnline(const TOnline&) = delete;
  TOnline& operator=(const TOnline&) = delete;
  // Joins the thread; the host's Ukoncit must be set first (or Zastav called).
  ~TOnline();

  // Wakes the worker before its 100 ms pause is over.
  void Probud();
  // Sets Ukoncit, wakes the worker and waits for it to end.
  void Zastav();
  bool Bezi() const { return running_.load(); }

 private:
  void Execute();
  void Pass();

  TOnlineHost& host_;
  // A refused account request (a wrong password) would be refused again at once: wait longer
  // after each failure.
  std::chrono::steady_clock::time_point ucetZnovu_{};
  std::chrono::milliseconds ucetOdklad_{0};
  std::mutex wakeLock_;
  std::condition_variable wake_;
  bool woken_ = true;  // the first pass runs at once
  std::atomic<bool> running_{true};
  std::thread thread_;
};
