// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TNFrontaInformaci.h"

#include <ctime>
#include <new>

int TNFrontaInformaci::PridejInformaci(const std::string& text, const std::string& hint,
                                       bool unique, int32_t value, int32_t type, int64_t cas) {
  // With unique set, the first entry of that type is returned even when its text differs: a second
  // birthday (type 1) gives 0 when one is at index 0.
  if (unique) {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].typ == type) return static_cast<int>(i);
  }
  try {
    entries_.push_back(
        {type, value, text, hint, cas < 0 ? static_cast<int64_t>(std::time(nullptr)) : cas});
  } catch (const std::bad_alloc&) {
    // push_back leaves the vector unchanged when it throws, so -1 means nothing was added.
    return -1;
  }
  return static_cast<int>(entries_.size()) - 1;
}

bool TNFrontaInformaci::Odeber(int index) {
  if (index < 0 || index >= Pocet()) return false;
  entries_.erase(entries_.begin() + index);
  return true;
}

int TNFrontaInformaci::Nejnovejsi() const {
  int best = -1;
  // Strict > keeps the earlier of equal times: times {5, 9, 9} give 1.
  for (int i = 0; i < Pocet(); ++i)
    if (best < 0 || entries_[static_cast<size_t>(i)].cas > entries_[static_cast<size_t>(best)].cas)
      best = i;
  return best;
}
