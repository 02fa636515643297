// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One in-memory table: a name, typed columns and rows whose cells are grouped by kind.
// Rows are appended and deleted by clearing their live flag; indices never change.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/TNString.h"
#include "core/TNTime.h"
#include "tabledb/TNTableCol.h"
#include "tabledb/TNTableRow.h"

class TNTableIndex;

class TNTable {
 public:
  static constexpr int32_t kMaxColumns = 10000;
  static constexpr int32_t kMaxRows = 100000000;
  static constexpr int32_t kIdWrap = 2100000000;

  TNTable() = default;
  explicit TNTable(const char* name) { this->name.Assign(name); }
  TNTable(const TNTable&) = delete;
  TNTable& operator=(const TNTable&) = delete;

  TNString name;
  int32_t cursor = 0;  // kept for callers (a position in a row list); the table never uses it

  // A table may be refilled by one thread while another reads it; both take this lock.
  std::mutex& Lock() { return lock_; }

  // --- Columns.
  int32_t ColumnCount() const { return static_cast<int32_t>(columns_.size()); }
  const TNTableCol& Column(int32_t i) const { return columns_[static_cast<size_t>(i)]; }
  int32_t KindCount(TNKind kind) const;
  // Column index; -2 when the name exists with another type code; -1 when the list cannot grow.
  int32_t AddColumn(const char* name, int32_t typeCode, int32_t length);
  int32_t FindColumn(const char* name) const;
  // Position of the first column of that name and its type code, or -1.
  int32_t FindColumnSlot(const char* name, int32_t* typeCode = nullptr) const;
  bool CopyColumns(const TNTable* from);
  // Gives column i the attributes of src (name, caption, length, flags, and the type code
  // when it keeps the column's kind); false when the kind would change.
  bool TakeColumnAttributes(int32_t i, const TNTableCol& src);
  void SetCaption(int32_t i, const TNString& caption);
  void SetColumnFlags(int32_t i, bool isUnsigned, bool notNull, bool autoIncrement);

  // --- Rows.
  int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
  const TNTableRow& Row(int32_t i) const { return rows_[static_cast<size_t>(i)]; }
  bool IsLive(int32_t row) const;
  bool SetLive(int32_t row, bool live);
  int32_t NextRowId() const { return nextRowId_; }
  // For callers restoring a table; ids start again from here. 1 ... kIdWrap.
  bool SetNextRowId(int32_t id);
  // Index of the new row, or -1.
  int32_t AddRow();

  // Positional cell access: the column with this position in the kind of this type code.
  bool SetIntAt(int32_t position, int32_t typeCode, int32_t value, int32_t row);
  bool SetTextAt(int32_t position, int32_t typeCode, const TNString& text, int32_t row);
  bool SetTimeAt(int32_t position, int32_t typeCode, const TNTime& time, int32_t row);
  bool GetTextAt(int32_t position, int32_t typeCode, TNString& out, int32_t row) const;
  // The same by column name.
  bool SetInt(const char* column, int32_t row, int32_t value);
  bool SetText(const char* column, int32_t row, const TNString& text);
  bool SetTime(const char* column, int32_t row, const TNTime& time);
  bool GetText(const char* column, int32_t row, TNString& out) const;

  void DeleteAllRows();
  void Clear();
  // Fills holder's row list with the indices of the live rows. On failure the user is told
  // unless tellUser is false (a caller holding Lock() tells after releasing it).
  bool BuildRowIndex(TNTableIndex& holder, bool tellUser = true) const;
  static void TellOutOfMemory();

  // Appends the rows of the tagged-text table named tableName found within path of text.
  // False only when memory for the column mapping runs out.
  bool LoadTable(const char* tableName, const char* path, const TNString& text);

  // A text is a number when it is not empty and all its bytes are digits, the first may be '-'.
  static bool IsNumberText(const TNString& text);

 private:
  bool CellOk(int32_t position, int32_t typeCode, int32_t row, TNKind* kind) const;
  void Recount();

  void IndexNames();

  std::vector<TNTableCol> columns_;
  std::unordered_map<std::string, int32_t> columnByName_;  // first column of each name
  int32_t kindCounts_[4] = {0, 0, 0, 0};
  int32_t nextRowId_ = 1;
  int32_t maxRowId_ = 0;  // largest id any row carries; rows only go away by Clear
  std::vector<TNTableRow> rows_;
  std::mutex lock_;
};
