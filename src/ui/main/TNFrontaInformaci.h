// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The queue of information entries; the strip above the pages shows one at a time.
#include <cstdint>
#include <string>
#include <vector>

struct TNInformace {
  int32_t typ = -1;  // 0 newer version, 1 birthday, 4 news, 6 update downloaded; -1 cleared
  int32_t hodnota = -1;
  std::string text;  // UTF-8, as shown
  std::string hint;
  int64_t cas = 0;  // whole seconds of the system clock
};

class TNFrontaInformaci {
 public:
  // With unique set, the index of an entry of the same type is returned instead of adding one.
  // cas < 0 takes the time of now.
  int PridejInformaci(const std::string& text, const std::string& hint, bool unique, int32_t value,
                      int32_t type, int64_t cas = -1);
  bool Odeber(int index);
  // The first entry in queue order with the greatest time; -1 for an empty queue.
  int Nejnovejsi() const;
  int Pocet() const { return static_cast<int>(entries_.size()); }
  const TNInformace& operator[](int index) const { return entries_[static_cast<size_t>(index)]; }

 private:
  std::vector<TNInformace> entries_;
};
