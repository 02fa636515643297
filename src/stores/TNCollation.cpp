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

int TNCollation::Unit(const uint8_t* p, int32_t length, int32_t& i) const {
  const uint8_t b = p[i++];
  // Czech files "ch" under its own letter after h; a table without c or h ranks nothing so.
  if ((b == 'C' || b == 'c') && i < length && (p[i] == 'h' || p[i] == 'H') && rank_['c'] >= 0 &&
      rank_['h'] >= 0) {
    const bool upperH = p[i++] == 'H';
    return rank_['h'] * 4 + (b == 'c' ? 3 : upperH ? 1 : 2);  // CH, Ch, ch like the table's case
  }
  return rank_[b] * 4;
}

int TNCollation::Compare(const TNString& a, const TNString& b) const {
  const int32_t la = a.Length();
  const int32_t lb = b.Length();
  // Both buffers keep a zero byte after the text: the shorter text's terminator takes part.
  const auto* pa = reinterpret_cast<const uint8_t*>(a.c_str());
  const auto* pb = reinterpret_cast<const uint8_t*>(b.c_str());
  int32_t i = 0;
  int32_t j = 0;
  while (i < la || j < lb) {
    const int d = Unit(pa, la, i) - Unit(pb, lb, j);
    if (d != 0) return d;
    if (i > la || j > lb) break;  // a terminator compared equal
  }
  return 0;
}
