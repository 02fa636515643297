// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabledb/TNColumnList.h"

#include <new>

#include "tabledb/TNAllocFault.h"

int32_t TNColumnList::Add(const char* name, const char* value, int32_t code) {
  if (name == nullptr || name[0] == 0) return -1;
  // Checked before any allocation, so a forced fault or lack of memory leaves the list unchanged.
  // A null value leaves the new entry's value empty.
  if (TNAllocFault::Check()) return -1;
  try {
    TNColumn c;
    c.name.Assign(name);
    if (value != nullptr) c.value.Assign(value);
    c.code = code;
    items_.push_back(std::move(c));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return Count() - 1;
}
