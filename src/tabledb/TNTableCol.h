// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One column definition of a table, and the type codes the columns are declared with.
#include <cstdint>

#include "core/TNString.h"

// Value kinds by type-code range; a code outside 0-199 has no kind and no cells.
enum class TNKind : int8_t { None = -1, Integer = 0, Text = 1, Time = 2, Boolean = 3 };

class TNTableCol {
 public:
  TNString name;     // matched byte for byte
  TNString caption;  // display text, filled by the tagged-text reader
  int32_t type = 0;
  int32_t length = 0;     // declared length
  int32_t position = -1;  // index among the columns of the same kind, -1 until assigned
  uint8_t isUnsigned = 0;
  uint8_t notNull = 0;
  uint8_t autoIncrement = 0;

  static TNKind KindOf(int32_t typeCode);
  // The code a type word declares (whole word, case ignored), or -1 when it is no type word.
  static int32_t TypeCodeOfWord(const char* word);
};
