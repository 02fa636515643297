// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Jobs the window runs off the main thread (home-server requests of the dialogs). Each job runs
// on a thread of its own; the window joins them all when it stops, after the controller's stop
// flag has ended their requests.
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

class TNPozadi {
 public:
  TNPozadi() = default;
  ~TNPozadi();
  TNPozadi(const TNPozadi&) = delete;
  TNPozadi& operator=(const TNPozadi&) = delete;

  void Spust(std::function<void()> prace);
  // Waits for every job.
  void Ukonci();

 private:
  struct Uloha {
    std::thread vlakno;
    std::shared_ptr<std::atomic<bool>> hotovo;
  };
  // The threads of finished jobs are joined here before a new one starts.
  void Uklid();
  std::list<Uloha> ulohy_;
};
