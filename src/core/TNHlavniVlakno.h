// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way to run something on the main thread. Any thread posts a call (Posli) or runs one
// and waits for it (Proved); the main thread runs them in the order posted (Vyrid). A window
// sets a waker that makes its event loop call Vyrid soon; a main thread without an event loop
// (kurk3-cli, the tests, the stop sequence) waits for posted calls with Cekej.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TNHlavniVlakno {
 public:
  TNHlavniVlakno();
  TNHlavniVlakno(const TNHlavniVlakno&) = delete;
  TNHlavniVlakno& operator=(const TNHlavniVlakno&) = delete;

  // The calling thread is the main thread from now on.
  void NastavHlavni();
  bool NaHlavnim() const;

  // Called (on the posting thread, outside the lock) after each post; empty: nobody is woken
  // but Cekej.
  void NastavBudik(std::function<void()> budik);

  // Queues fn without waiting.
  void Posli(std::function<void()> fn);
  // Runs fn on the main thread and returns when it has run (at once when called there).
  void Proved(const std::function<void()>& fn);
  // Main thread: runs every queued call, including those posted meanwhile.
  void Vyrid();
  // Waits up to `limit` for a queued call or Probud; true when a call is waiting.
  bool Cekej(std::chrono::milliseconds limit);
  // Ends a Cekej early (something the waiting thread looks at has changed).
  void Probud();

 private:
  struct Volani {
    std::function<void()> fn;
    bool done = false;
  };
  void Zarad(std::shared_ptr<Volani> v);

  std::thread::id hlavni_;
  mutable std::mutex lock_;
  std::condition_variable posted_;
  std::condition_variable done_;
  std::deque<std::shared_ptr<Volani>> queue_;
  std::function<void()> budik_;
  unsigned probuzeni_ = 0;
};
