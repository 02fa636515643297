// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabledb/TNDatabase.h"

#include <new>
#include <string_view>

#include "tabledb/TNAllocFault.h"

int32_t TNDatabase::AddTable(const char* name) {
  if (name == nullptr || name[0] == 0) return -1;
  // An existing table is returned as it is, so no database ever holds two tables of one name and
  // callers can use this as find-or-create.
  int32_t i = FindTable(name);
  if (i >= 0) return i;
  if (TNAllocFault::Check()) return -1;
  try {
    tables_.push_back(std::make_unique<TNTable>(name));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return TableCount() - 1;
}

int32_t TNDatabase::FindTable(const char* name) const {
  if (name == nullptr || name[0] == 0) return -1;
  std::string_view wanted(name);
  for (size_t i = 0; i < tables_.size(); ++i) {
    // Names compare byte for byte with case, unlike the case-blind comparisons inside queries.
    if (tables_[i]->name.View() == wanted) return static_cast<int32_t>(i);
  }
  return -1;
}

TNTable* TNDatabase::GetTable(const char* name) {
  int32_t i = FindTable(name);
  return i < 0 ? nullptr : Table(i);
}
