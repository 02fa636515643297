// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Removal of the marked records of the contacts and the archive: each marked record takes the
// place of the last unmarked one, then the marked tail is cut off. The rest keeps its order
// except for the records moved forward, which the next sort puts back in place.
#include <memory>
#include <utility>
#include <vector>

namespace TNMarkedRemoval {

template <class T>
void Remove(std::vector<std::unique_ptr<T>>& records) {
  size_t end = records.size();  // everything at or after `end` is marked
  for (size_t j = 0; j < end; ++j) {
    if (!records[j]->oznaceni) continue;
    while (end > j + 1 && records[end - 1]->oznaceni) --end;
    // Nothing unmarked is left after j: the exchange would move a marked record back.
    if (end <= j + 1) {
      end = j;
      break;
    }
    std::swap(records[j], records[end - 1]);
    --end;
  }
  records.resize(end);
}

}  // namespace TNMarkedRemoval
