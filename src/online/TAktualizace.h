// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The update thread: asks the home server for a newer version and downloads it. Created at
// most once per run (the login starts it); stopped at once when the window closes, before the
// installation touches the same state.
#include <atomic>
#include <thread>

class TNUpdate;

class TAktualizace {
 public:
  explicit TAktualizace(TNUpdate& update) : update_(update) {}
  ~TAktualizace() { Zastav(); }
  TAktualizace(const TAktualizace&) = delete;
  TAktualizace& operator=(const TAktualizace&) = delete;

  // Starts the thread; false when one was created before in this run.
  bool Spust();
  // Ends the requests and pauses and waits for the thread.
  void Zastav();
  bool Vytvoreno() const { return vytvoreno_; }
  bool Bezi() const { return bezi_.load(); }
  // The thread's result once it has ended: an update is ready for installation.
  bool Vysledek() const { return vysledek_.load(); }

  // The thread's body, callable directly (kurk3-cli): asks "get-update.php" and downloads the
  // files; true when an update is ready for installation.
  static bool HledejAktualizaci(TNUpdate& update);

 private:
  TNUpdate& update_;
  std::thread thread_;
  bool vytvoreno_ = false;
  std::atomic<bool> bezi_{false};
  std::atomic<bool> vysledek_{false};
};
