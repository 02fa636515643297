#pragma once
// Name order of the contacts. A character's rank is the position of its first occurrence among
// the first 268 bytes of the collation table, -1 when it is not there. Names compare as Czech
// orders them: by letters first (an accented letter counts as its plain capital, except Č, Ř, Š
// and Ž, which are letters of their own, and "ch" is one letter after h), then by the marks,
// then by the table's order of the characters themselves (case). Sorting builds the ranks once
// and compares many times; the result equals TNCommon::CompareNames on the same table.
#include <cstdint>

#include "core/TNString.h"

class TNCollation {
 public:
  static constexpr int kRanked = 268;
  static constexpr int kTableSize = 327;

  explicit TNCollation(const uint8_t* table);  // nullptr: the all-zero table of a missing file

  // Negative, zero or positive as a sorts before, with or after b, decided at the first letter
  // whose ranks differ. The shorter text's terminating zero takes part.
  int Compare(const TNString& a, const TNString& b) const;
  int Rank(uint8_t byte) const { return rank_[byte]; }

 private:
  struct Key {
    int letter;
    int accent;
    int rank;
  };
  // The keys of the letter at p[i], scaled to leave room for "ch"; moves i past it.
  Key Unit(const uint8_t* p, int32_t length, int32_t& i) const;

  int16_t rank_[256];
  int16_t letter_[256];  // rank of the letter it files under
  int16_t accent_[256];  // rank of its capital: the mark without the case
  bool digraph_ = false;
};
