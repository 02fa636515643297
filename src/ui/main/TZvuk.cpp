// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TZvuk.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/TNSoundOut.h"

namespace {
const char* const kFiles[] = {"info.wav", "vseodeslano.wav", "chyba.wav", "fronta.wav",
                              "odeslano.wav"};
}

TZvuk::TZvuk(std::string soundsFolder, Player player)
    : folder_(std::move(soundsFolder)), player_(std::move(player)) {
  // The default player hands the bytes to the sound output and ignores the slot.
  if (!player_)
    player_ = [](int, const std::string& bytes) { TNSoundOut::Instance().PlayWav(bytes); };
}

TZvuk::~TZvuk() {
  Stop();
}

void TZvuk::Start() {
  // Start on a running thread does nothing.
  if (thread_.joinable()) return;
  stop_.store(false);
  thread_ = std::thread([this] { Run(); });
}

void TZvuk::Stop() {
  {
    // stop_ is set under the lock so the thread cannot miss the notify between its check and its
    // wait.
    std::lock_guard<std::mutex> g(wakeLock_);
    stop_.store(true);
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TZvuk::NactiSoubory() {
  for (size_t i = 0; i < std::size(kFiles); ++i) {
    // Paths are joined directly, so folder_ must end with '/'; a missing file leaves its slot
    // empty and never played.
    std::ifstream f(folder_ + kFiles[i], std::ios::binary);
    sounds_[i].clear();
    if (!f) continue;
    std::ostringstream ss;
    ss << f.rdbuf();
    // A read error leaves the slot empty rather than half filled.
    if (f.bad()) continue;
    sounds_[i] = ss.str();
  }
}

void TZvuk::Krok() {
  const int slot = request_.load();
  // -1 means no request; a slot out of range stays in request_ and is never played.
  if (slot < 0 || slot >= kSlots) return;
  // Taking the request and clearing it is one step, so a request made meanwhile is kept.
  int expected = slot;
  // If another request replaced this one meanwhile, the exchange fails and the new one waits for
  // the next step.
  if (!request_.compare_exchange_strong(expected, -1)) return;
  const std::string& bytes = sounds_[static_cast<size_t>(slot)];
  // With sound disabled the request is still cleared, so it is dropped, not delayed.
  if (!bytes.empty() && enabled_.load()) player_(slot, bytes);
}

void TZvuk::Run() {
  NactiSoubory();
  while (true) {
    {
      std::unique_lock<std::mutex> g(wakeLock_);
      // Waits up to 100 ms; the predicate's true at a stop ends the loop at once.
      if (wake_.wait_for(g, std::chrono::milliseconds(100), [this] { return stop_.load(); })) break;
    }
    Krok();
  }
  // Swapping with an empty string frees each buffer's memory, not only its contents.
  for (std::string& s : sounds_) std::string().swap(s);
  // A request left at the stop is dropped, so a later Start does not play it.
  request_.store(-1);
}
