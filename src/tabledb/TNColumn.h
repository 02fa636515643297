// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A named value with codes; the query language keeps one condition in each.
#include <cstdint>

#include "core/TNString.h"

class TNColumn {
 public:
  static constexpr int32_t kAnd = 101;
  static constexpr int32_t kOr = 102;

  TNString name;            // column name, or a bare number
  TNString value;           // value text
  int32_t code = 0;         // operator code
  int32_t conjunction = 0;  // 0 first, 101 AND, 102 OR
  int32_t columnIndex = -1;
  int32_t columnType = -1;
  int32_t columnPosition = -1;
};
