// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ordered list of named values (the conditions of a query).
#include <cstdint>
#include <vector>

#include "tabledb/TNColumn.h"

class TNColumnList {
 public:
  // Index of the new entry, or -1 for an empty name or when the list cannot grow.
  int32_t Add(const char* name, const char* value, int32_t code);
  void Clear() { items_.clear(); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TNColumn& operator[](int32_t i) { return items_[static_cast<size_t>(i)]; }
  const TNColumn& operator[](int32_t i) const { return items_[static_cast<size_t>(i)]; }

 private:
  std::vector<TNColumn> items_;
};
