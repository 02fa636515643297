// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound thread: reads the five sound files once into memory, then every 100 ms plays the
// newest request from memory, asynchronously.
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class TZvuk {
 public:
  static constexpr int kSlots = 10;
  // Slot numbers the program requests.
  enum { Info = 0, VseOdeslano = 1, Chyba = 2, Fronta = 3, Odeslano = 4 };
  using Player = std::function<void(int slot, const std::string& bytes)>;

  // soundsFolder: full path of "Sounds" (ending with '/'). Without a player the sound goes to
  // the audio device.
  explicit TZvuk(std::string soundsFolder, Player player = {});
  ~TZvuk();
  TZvuk(const TZvuk&) = delete;
  TZvuk& operator=(const TZvuk&) = delete;

  void Start();  // starts the thread, which loads the files first
  void Stop();   // ends the loop and waits for the thread

  void Pozadavek(int slot) { request_.store(slot); }
  void Povol(bool on) { enabled_.store(on); }
  bool Povoleno() const { return enabled_.load(); }
  int Request() const { return request_.load(); }

  // The thread's steps, public so that a test can drive them without the clock.
  void NactiSoubory();
  void Krok();
  bool Nacteno(int slot) const { return !sounds_[static_cast<size_t>(slot)].empty(); }

 private:
  void Run();

  std::string folder_;
  Player player_;
  std::array<std::string, kSlots> sounds_;
  std::atomic<int> request_{-1};
  std::atomic<bool> stop_{false};
  std::mutex wakeLock_;
  std::condition_variable wake_;  // ends the 100 ms pause at once when the thread must stop
  std::atomic<bool> enabled_{true};
  std::thread thread_;
};
