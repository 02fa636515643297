// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabledb/TNTableIndex.h"

#include <algorithm>
#include <new>

#include "tabledb/TNAllocFault.h"
#include "tabledb/TNTable.h"

// Starts with no entries but the two zero slots the row list always keeps.
TNTableIndex::TNTableIndex() : entries_(2, 0) {}

TNTableIndex::~TNTableIndex() = default;

// Fails without changing anything on a negative n, when TNAllocFault::Check() is true, or when the
// vector cannot grow; the match count is not adjusted, so readers clamp it to the count.
bool TNTableIndex::Resize(int32_t n) {
  if (n < 0) return false;
  if (TNAllocFault::Check()) return false;
  try {
    entries_.resize(static_cast<size_t>(n) + 2);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  count_ = n;
  entries_[static_cast<size_t>(n)] = 0;
  entries_[static_cast<size_t>(n) + 1] = 0;
  return true;
}

int32_t TNTableIndex::FindRow(int32_t row) const {
  int32_t m = std::min(matchCount_, count_);
  for (int32_t i = 0; i < m; ++i) {
    if (entries_[static_cast<size_t>(i)] == row) return i;
  }
  return -1;
}

void TNTableIndex::Swap(int32_t i, int32_t j) {
  if (i < 0 || j < 0 || i >= count_ || j >= count_) return;
  std::swap(entries_[static_cast<size_t>(i)], entries_[static_cast<size_t>(j)]);
}

// Gaps are filled from the end, so order is not kept: [5,-1,7,-1,9] with match count 5 becomes
// [5,9,7] with match count 3.
void TNTableIndex::Compact() {
  int32_t m = std::clamp(matchCount_, 0, count_);
  for (int32_t i = 0; i < m; ++i) {
    if (entries_[static_cast<size_t>(i)] >= 0) continue;
    while (m > 0 && entries_[static_cast<size_t>(m) - 1] < 0) --m;
    if (i < m) {
      entries_[static_cast<size_t>(i)] = entries_[static_cast<size_t>(m) - 1];
      --m;
    }
  }
  matchCount_ = m;
}
