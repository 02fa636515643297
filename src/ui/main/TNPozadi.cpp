// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TNPozadi.h"

#include <atomic>

TNPozadi::~TNPozadi() {
  Ukonci();
}

// Finished threads are joined first, so the list holds only running or unjoined jobs. The flag is
// shared, so it outlives whichever side ends first; it turns true only after prace returns.
void TNPozadi::Spust(std::function<void()> prace) {
  Uklid();
  auto hotovo = std::make_shared<std::atomic<bool>>(false);
  Uloha u;
  u.hotovo = hotovo;
  u.vlakno = std::thread([prace = std::move(prace), hotovo] {
    prace();
    hotovo->store(true);
  });
  ulohy_.push_back(std::move(u));
}

void TNPozadi::Uklid() {
  for (auto it = ulohy_.begin(); it != ulohy_.end();) {
    if (it->hotovo->load()) {
      it->vlakno.join();
      it = ulohy_.erase(it);
    } else {
      ++it;
    }
  }
}

void TNPozadi::Ukonci() {
  // Joins in start order and blocks until each job has returned.
  for (Uloha& u : ulohy_)
    if (u.vlakno.joinable()) u.vlakno.join();
  ulohy_.clear();
}
