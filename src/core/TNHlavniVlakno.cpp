// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TNHlavniVlakno.h"

// The thread that constructs the object counts as the main thread until NastavHlavni names
// another.
TNHlavniVlakno::TNHlavniVlakno() : hlavni_(std::this_thread::get_id()) {}

void TNHlavniVlakno::NastavHlavni() {
  std::lock_guard<std::mutex> g(lock_);
  hlavni_ = std::this_thread::get_id();
}

bool TNHlavniVlakno::NaHlavnim() const {
  std::lock_guard<std::mutex> g(lock_);
  return std::this_thread::get_id() == hlavni_;
}

void TNHlavniVlakno::NastavBudik(std::function<void()> budik) {
  std::lock_guard<std::mutex> g(lock_);
  budik_ = std::move(budik);
}

void TNHlavniVlakno::Zarad(std::shared_ptr<Volani> v) {
  std::function<void()> budik;
  {
    std::lock_guard<std::mutex> g(lock_);
    queue_.push_back(std::move(v));
    // The waker is copied under the lock and called after release, so it may post or lock itself
    // without deadlocking.
    budik = budik_;
  }
  posted_.notify_all();
  if (budik) budik();
}

void TNHlavniVlakno::Posli(std::function<void()> fn) {
  auto v = std::make_shared<Volani>();
  v->fn = std::move(fn);
  Zarad(std::move(v));
}

void TNHlavniVlakno::Proved(const std::function<void()>& fn) {
  // On the main thread the call runs at once, since waiting for Vyrid there would never end.
  if (NaHlavnim()) {
    fn();
    return;
  }
  auto v = std::make_shared<Volani>();
  v->fn = fn;
  Zarad(v);
  std::unique_lock<std::mutex> g(lock_);
  done_.wait(g, [&] { return v->done; });
}

void TNHlavniVlakno::Vyrid() {
  for (;;) {
    std::shared_ptr<Volani> v;
    {
      std::lock_guard<std::mutex> g(lock_);
      if (queue_.empty()) return;
      v = queue_.front();
      queue_.pop_front();
    }
    // Run outside the lock, so the call may post further calls; those are handled in this same
    // loop.
    v->fn();
    {
      std::lock_guard<std::mutex> g(lock_);
      v->done = true;
    }
    done_.notify_all();
  }
}

bool TNHlavniVlakno::Cekej(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> g(lock_);
  const unsigned pred = probuzeni_;
  // The counter snapshot lets Probud end the wait even though the queue stays empty.
  posted_.wait_for(g, limit, [&] { return !queue_.empty() || probuzeni_ != pred; });
  return !queue_.empty();
}

void TNHlavniVlakno::Probud() {
  {
    std::lock_guard<std::mutex> g(lock_);
    ++probuzeni_;
  }
  posted_.notify_all();
}
