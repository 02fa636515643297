// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One row of a table: an id, a live flag and the cells grouped by kind. The cell of a column
// sits at the column's position in the array of its kind.
#include <cstdint>
#include <vector>

#include "core/TNString.h"
#include "core/TNTime.h"

class TNTableRow {
 public:
  int32_t id = 0;
  uint8_t live = 1;
  std::vector<int32_t> ints;
  std::vector<TNString> texts;
  std::vector<TNTime> times;
  std::vector<uint8_t> bools;
};
