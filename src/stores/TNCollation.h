// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Name order of the contacts. A character's rank is the position of its first occurrence among
// the first 268 bytes of the collation table, -1 when it is not there. Sorting builds the ranks
// once and compares many times; the result equals TNCommon::CompareNames on the same table.
#include <cstdint>

#include "core/TNString.h"

class TNCollation {
 public:
  static constexpr int kRanked = 268;
  static constexpr int kTableSize = 327;

  explicit TNCollation(const uint8_t* table);  // nullptr: the all-zero table of a missing file

  // Negative, zero or positive as a sorts before, with or after b: the rank difference at the
  // first position whose ranks differ. The shorter text's terminating zero takes part.
  int Compare(const TNString& a, const TNString& b) const;
  int Rank(uint8_t byte) const { return rank_[byte]; }

 private:
  int16_t rank_[256];
};
