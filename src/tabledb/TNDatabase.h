// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A named collection of tables. Table indices follow the order of adding and never change.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/TNString.h"
#include "tabledb/TNTable.h"

class TNDatabase {
 public:
  TNDatabase() = default;
  explicit TNDatabase(const char* name) { this->name.Assign(name); }
  TNDatabase(const TNDatabase&) = delete;
  TNDatabase& operator=(const TNDatabase&) = delete;

  TNString name;

  // Index of the table of that name, added empty when missing; -1 for an empty name or no memory.
  int32_t AddTable(const char* name);
  int32_t FindTable(const char* name) const;
  TNTable* GetTable(const char* name);
  int32_t TableCount() const { return static_cast<int32_t>(tables_.size()); }
  TNTable* Table(int32_t i) { return tables_[static_cast<size_t>(i)].get(); }

 private:
  std::vector<std::unique_ptr<TNTable>> tables_;
};
