// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few 32-bit values the program keeps outside its data files (window handles of the running
// instance): "name=value" lines in "registry.conf" under $XDG_CONFIG_HOME/<maker>/<product>/.
// A missing file or value reads as 0; writes replace the file whole (without waiting for the disk).
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>

class TNRegistry {
 public:
  TNRegistry(std::string maker, std::string product);
  bool WriteInt(const std::string& name, int32_t value);
  // Several values in one replacement of the file.
  bool WriteInts(std::initializer_list<std::pair<std::string, int32_t>> values);
  int32_t ReadInt(const std::string& name) const;
  std::string Path() const;

 private:
  std::string maker_;
  std::string product_;
  mutable std::mutex lock_;
};
