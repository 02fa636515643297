// SPDX-License-Identifier: GPL-3.0-or-later
#include "stores/TNCollation.h"

#include <algorithm>

TNCollation::TNCollation(const uint8_t* table) {
  std::fill(std::begin(rank_), std::end(rank_), static_cast<int16_t>(-1));
  if (!table) {
    rank_[0] = 0;
    return;
  }
  for (int i = kRanked - 1; i >= 0; --i) rank_[table[i]] = static_cast<int16_t>(i);
}

int TNCollation::Compare(const TNString& a, const TNString& b) const {
  int32_t la = a.Length();
  int32_t lb = b.Length();
  int32_t n = la == lb ? la : std::min(la, lb) + 1;
  // Both buffers keep zero bytes after the text, so index min(la, lb) is readable.
  const auto* pa = reinterpret_cast<const uint8_t*>(a.c_str());
  const auto* pb = reinterpret_cast<const uint8_t*>(b.c_str());
  for (int32_t i = 0; i < n; ++i) {
    int d = rank_[pa[i]] - rank_[pb[i]];
    if (d != 0) return d;
  }
  return 0;
}
