// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few 32-bit values the program keeps outside its data files (window handles of the running
// instance): "name=value" lines in "registry.conf" under $XDG_CONFIG_HOME/<maker>/<product>/.
// A missing file or value reads as 0; writes replace the file whole (without waiting for the disk).
#include <cstdint>
#include <future>
#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class TNRegistry {
 public:
  using Values = std::vector<std::pair<std::string, int32_t>>;

  TNRegistry(std::string maker, std::string product);
  TNRegistry(const TNRegistry&) = delete;
  TNRegistry& operator=(const TNRegistry&) = delete;
  // Waits for a write of WriteIntsSoon.
  ~TNRegistry();
  bool WriteInt(const std::string& name, int32_t value);
  // Several values in one replacement of the file.
  bool WriteInts(std::initializer_list<std::pair<std::string, int32_t>> values);
  // The same on a thread of its own, so that the window's start and close wait for no file. The
  // calls of this object (and its end) come after it, in order; false for a name that cannot be
  // stored (nothing written then).
  bool WriteIntsSoon(const Values& values);
  int32_t ReadInt(const std::string& name) const;
  std::string Path() const;

 private:
  static bool Storable(const Values& values);
  bool Write(const std::string& path, const Values& values);
  void Settle() const;

  std::string maker_;
  std::string product_;
  mutable std::mutex lock_;
  mutable std::mutex pendingLock_;
  mutable std::future<bool> pending_;
};
