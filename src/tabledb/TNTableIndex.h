// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A row list (numbers of selected rows of a table) and, for the query language, everything a
// statement named and produced.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/TNString.h"
#include "tabledb/TNColumnList.h"

class TNTable;

class TNTableIndex {
 public:
  TNTableIndex();
  ~TNTableIndex();
  TNTableIndex(const TNTableIndex&) = delete;
  TNTableIndex& operator=(const TNTableIndex&) = delete;

  // --- Row list. The storage always holds two zero slots after the entries.
  // n must be 0 or more; entries below n keep their values.
  bool Resize(int32_t n);
  int32_t Count() const { return count_; }
  int32_t Entry(int32_t i) const { return entries_[static_cast<size_t>(i)]; }
  void SetEntry(int32_t i, int32_t row) { entries_[static_cast<size_t>(i)] = row; }
  int32_t MatchCount() const { return matchCount_; }
  void SetMatchCount(int32_t n) { matchCount_ = n; }
  // First position below the match count holding row, or -1.
  int32_t FindRow(int32_t row) const;
  void Swap(int32_t i, int32_t j);
  // Drops the negative entries below the match count; the last survivors fill the gaps.
  void Compact();

  // --- What a statement named and produced.
  enum Kind : uint8_t { kOther = 0, kSelect, kDelete, kUpdate, kReplace, kInsert, kCreate };

  std::vector<int32_t> groupList;
  uint8_t temporary = 0;
  uint8_t kind = kOther;
  TNString name;
  TNString databaseName;
  int32_t databaseIndex = -1;
  TNString tableName;
  int32_t tableIndex = -1;
  TNTable* sourceTable = nullptr;
  // Token text; tag1 = came from a closed quote, tag2 = operator code, mark = consumed.
  TNStringList tokens;
  uint8_t hasLimit = 0;
  int32_t limitOffset = 0;
  int32_t limitCount = 0;
  TNStringList orderBy;  // tag1 = 1 when descending
  TNStringList groupBy;  // tag1 = 1 when descending
  TNStringList selectList;
  TNStringList fromList;
  TNColumnList conditions;
  std::unique_ptr<TNTable> resultTable;

 private:
  int32_t count_ = 0;
  int32_t matchCount_ = 0;
  std::vector<int32_t> entries_;
};
