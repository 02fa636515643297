// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabledb/TNTable.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <string_view>

#include "core/TNCommon.h"
#include "core/TNMessageSink.h"
#include "tabledb/TNAllocFault.h"
#include "tabledb/TNTableIndex.h"

namespace {

std::string_view ViewOf(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

// Uses the enum value of a kind as its index into kindCounts_; every caller shown rules out
// TNKind::None before indexing.
int KindSlot(TNKind kind) {
  return static_cast<int>(kind);
}

}  // namespace

// Turns a null pointer into an empty view, so FindColumn looks up a null name as the empty name
// instead of building a std::string from null.
bool TNTable::IsNumberText(const TNString& text) {
  if (text.Length() < 1) return false;
  for (int32_t i = 0; i < text.Length(); ++i) {
    uint8_t c = text.At(i);
    if (c >= '0' && c <= '9') continue;
    if (i == 0 && c == '-') continue;
    return false;
  }
  return true;
}

// --- Columns ---------------------------------------------------------------------------------

int32_t TNTable::KindCount(TNKind kind) const {
  if (kind == TNKind::None) return 0;
  return kindCounts_[KindSlot(kind)];
}

// Gives each column its position among the columns of the same kind, in column order: columns int,
// text, int get positions 0, 0, 1 and counts of two integers and one text. Columns of kind None
// are neither counted nor repositioned.
void TNTable::Recount() {
  std::fill(std::begin(kindCounts_), std::end(kindCounts_), 0);
  for (TNTableCol& c : columns_) {
    TNKind kind = TNTableCol::KindOf(c.type);
    if (kind == TNKind::None) continue;
    c.position = kindCounts_[KindSlot(kind)]++;
  }
}

// Gives -1 for an unknown name; the answer is only as current as columnByName_, which renames must
// rebuild through IndexNames.
int32_t TNTable::FindColumn(const char* name) const {
  auto it = columnByName_.find(std::string(ViewOf(name)));
  return it == columnByName_.end() ? -1 : it->second;
}

// Rebuilds the name map from scratch; emplace keeps the first index of a duplicated name. On
// allocation failure the map is left empty, so FindColumn then finds no column at all.
void TNTable::IndexNames() {
  columnByName_.clear();
  try {
    for (size_t i = 0; i < columns_.size(); ++i) {
      columnByName_.emplace(columns_[i].name.Str(), static_cast<int32_t>(i));
    }
  } catch (const std::bad_alloc&) {
    columnByName_.clear();
  }
}

// Returns the position within the column's kind, which is what the *At cell functions take, and
// reports the type code through typeCode when it is not null.
int32_t TNTable::FindColumnSlot(const char* name, int32_t* typeCode) const {
  int32_t i = FindColumn(name);
  if (i < 0) return -1;
  const TNTableCol& c = columns_[static_cast<size_t>(i)];
  if (typeCode) *typeCode = c.type;
  return c.position;
}

// Returns the existing index when the name exists with the same type code, -2 when it exists with
// another, -1 at the column limit or on allocation failure, otherwise the new index.
int32_t TNTable::AddColumn(const char* name, int32_t typeCode, int32_t length) {
  int32_t existing = FindColumn(name);
  if (existing >= 0) {
    return columns_[static_cast<size_t>(existing)].type == typeCode ? existing : -2;
  }
  if (ColumnCount() >= kMaxColumns) return -1;
  if (TNAllocFault::Check()) return -1;
  TNKind kind = TNTableCol::KindOf(typeCode);
  bool listed = false;
  size_t grown = 0;  // rows that already got their new cell, for the roll-back
  try {
    TNTableCol col;
    col.name.Assign(name);
    col.type = typeCode;
    if (length > 0) col.length = length;
    columns_.push_back(std::move(col));
    listed = true;
    // ColumnCount() - 1 is the column just pushed, since push_back succeeded.
    columnByName_.emplace(columns_.back().name.Str(), ColumnCount() - 1);
    // Appending to the end of each row's vector for this kind matches the new column's position,
    // which is the last of its kind.
    for (TNTableRow& r : rows_) {
      switch (kind) {
        case TNKind::Integer:
          r.ints.push_back(0);
          break;
        case TNKind::Text:
          r.texts.emplace_back();
          break;
        case TNKind::Time:
          r.times.emplace_back();
          break;
        case TNKind::Boolean:
          r.bools.push_back(0);
          break;
        case TNKind::None:
          break;
      }
      ++grown;
    }
  } catch (const std::bad_alloc&) {
    // Rolls back to the state before the call: the column is dropped and the map rebuilt whole,
    // because the emplace may or may not have happened, then only the rows that got a cell lose
    // it, keeping every row's cell count equal to kindCounts_.
    if (listed) {
      columns_.pop_back();
      IndexNames();
    }
    for (size_t i = 0; i < grown; ++i) {
      TNTableRow& r = rows_[i];
      switch (kind) {
        case TNKind::Integer:
          r.ints.pop_back();
          break;
        case TNKind::Text:
          r.texts.pop_back();
          break;
        case TNKind::Time:
          r.times.pop_back();
          break;
        case TNKind::Boolean:
          r.bools.pop_back();
          break;
        case TNKind::None:
          break;
      }
    }
    return -1;
  }
  // The new column is the last of its kind, so the recount comes down to this.
  if (kind != TNKind::None) columns_.back().position = kindCounts_[KindSlot(kind)]++;
  return ColumnCount() - 1;
}

// Returns whether the type code was taken; also false for an index out of range, in which case
// nothing changes.
bool TNTable::TakeColumnAttributes(int32_t i, const TNTableCol& src) {
  if (i < 0 || i >= ColumnCount()) return false;
  TNTableCol& c = columns_[static_cast<size_t>(i)];
  // The cells stay where they are, so a column never changes kind: the type code is taken only
  // when it names the same kind, and the other attributes are taken either way.
  bool sameKind = TNTableCol::KindOf(c.type) == TNTableCol::KindOf(src.type);
  // Compared before the assignment below, after which the names would always match.
  bool renamed = c.name.View() != src.name.View();
  c.name.AssignFrom(src.name);
  c.caption.AssignFrom(src.caption);
  if (sameKind) c.type = src.type;
  c.length = src.length;
  c.isUnsigned = src.isUnsigned;
  c.notNull = src.notNull;
  c.autoIncrement = src.autoIncrement;
  if (renamed) IndexNames();
  Recount();
  return sameKind;
}

// Merges another table's columns into this one: unknown names are added with the source's type and
// length, known names take its attributes. Stops with false at the first failed add, keeping the
// columns added before it.
bool TNTable::CopyColumns(const TNTable* from) {
  if (from == nullptr) {
    MessageSink().Show("Error occurred in table CopyColumns function!\nFrom table pointer is NULL.",
                       "Error", TNMsgIcon::Error, TNMsgButtons::Ok);
    return false;
  }
  for (const TNTableCol& src : from->columns_) {
    int32_t i = FindColumn(src.name.c_str());
    if (i < 0) {
      if (AddColumn(src.name.c_str(), src.type, src.length) < 0) return false;
    } else {
      TakeColumnAttributes(i, src);
    }
  }
  return true;
}

void TNTable::SetCaption(int32_t i, const TNString& caption) {
  if (i < 0 || i >= ColumnCount()) return;
  columns_[static_cast<size_t>(i)].caption.AssignFrom(caption);
}

// Each flag is stored as 0 or 1.
void TNTable::SetColumnFlags(int32_t i, bool isUnsigned, bool notNull, bool autoIncrement) {
  if (i < 0 || i >= ColumnCount()) return;
  TNTableCol& c = columns_[static_cast<size_t>(i)];
  c.isUnsigned = isUnsigned ? 1 : 0;
  c.notNull = notNull ? 1 : 0;
  c.autoIncrement = autoIncrement ? 1 : 0;
}

// --- Rows ------------------------------------------------------------------------------------

bool TNTable::IsLive(int32_t row) const {
  // Out-of-range rows count as not live rather than failing.
  return row >= 0 && row < RowCount() && rows_[static_cast<size_t>(row)].live != 0;
}

bool TNTable::SetLive(int32_t row, bool live) {
  if (row < 0 || row >= RowCount()) return false;
  rows_[static_cast<size_t>(row)].live = live ? 1 : 0;
  return true;
}

bool TNTable::SetNextRowId(int32_t id) {
  // Row ids run from 1 to kIdWrap; AddRow wraps back to 1 after kIdWrap.
  if (id < 1 || id > kIdWrap) return false;
  nextRowId_ = id;
  return true;
}

// Appends a row whose cells are all zero or empty, returning its index or -1.
int32_t TNTable::AddRow() {
  if (RowCount() >= kMaxRows) return -1;
  if (TNAllocFault::Check()) return -1;
  // Ids only collide once they have wrapped, so the scan is needed only then.
  int32_t id = nextRowId_;
  // maxRowId_ is the largest id handed out, so an id at or below it may still be in use; e.g.
  // after a wrap nextRowId_ is 1, and if row id 1 exists the new row takes maxRowId_ + 1 instead.
  if (id <= maxRowId_) {
    bool taken =
        std::any_of(rows_.begin(), rows_.end(), [id](const TNTableRow& r) { return r.id == id; });
    if (taken) {
      if (maxRowId_ == INT32_MAX) return -1;  // no larger id left to give
      id = maxRowId_ + 1;
    }
  }
  try {
    TNTableRow r;
    r.id = id;
    // Each cell vector gets one cell per column of its kind, as counted in kindCounts_, so
    // positions from FindColumnSlot index them directly.
    r.ints.assign(static_cast<size_t>(kindCounts_[0]), 0);
    r.texts.resize(static_cast<size_t>(kindCounts_[1]));
    r.times.resize(static_cast<size_t>(kindCounts_[2]));
    r.bools.assign(static_cast<size_t>(kindCounts_[3]), 0);
    rows_.push_back(std::move(r));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // Advanced only after the row is stored, so a failed push_back leaves the id sequence untouched.
  nextRowId_ = id >= kIdWrap ? 1 : id + 1;
  maxRowId_ = std::max(maxRowId_, id);
  int32_t index = RowCount() - 1;
  // Auto-increment integer columns take the row id, so a row given id 7 reads 7 in each such
  // column.
  for (const TNTableCol& c : columns_) {
    if (c.autoIncrement && TNTableCol::KindOf(c.type) == TNKind::Integer) {
      SetIntAt(c.position, c.type, id, index);
    }
  }
  return index;
}

// Checks that the type code has a kind, the position lies within that kind's columns and the row
// exists; kind is written only when all hold.
bool TNTable::CellOk(int32_t position, int32_t typeCode, int32_t row, TNKind* kind) const {
  TNKind k = TNTableCol::KindOf(typeCode);
  if (k == TNKind::None) return false;
  if (position < 0 || position >= kindCounts_[KindSlot(k)]) return false;
  if (row < 0 || row >= RowCount()) return false;
  *kind = k;
  return true;
}

// Converts the integer to the cell's kind: text gets its decimal digits, a time cell takes it as
// Unix time, a boolean stores 1 for any nonzero value.
bool TNTable::SetIntAt(int32_t position, int32_t typeCode, int32_t value, int32_t row) {
  TNKind kind;
  if (!CellOk(position, typeCode, row, &kind)) return false;
  TNTableRow& r = rows_[static_cast<size_t>(row)];
  size_t p = static_cast<size_t>(position);
  switch (kind) {
    case TNKind::Integer:
      r.ints[p] = value;
      return true;
    case TNKind::Text: {
      // Sixteen bytes hold any int32 in decimal, at most eleven characters, plus the terminator
      // written below.
      char buf[16];
      auto res = std::to_chars(buf, buf + sizeof buf, value);
      *res.ptr = 0;
      return r.texts[p].Assign(buf);
    }
    case TNKind::Time:
      r.times[p].SetUnixTime(value);
      return true;
    case TNKind::Boolean:
      r.bools[p] = value != 0 ? 1 : 0;
      return true;
    case TNKind::None:
      break;
  }
  return false;
}

// Text enters integer and boolean cells only when IsNumberText accepts it, so "42" stores 42 or 1
// while "abc" leaves the cell unchanged and returns false; time cells always refuse text.
bool TNTable::SetTextAt(int32_t position, int32_t typeCode, const TNString& text, int32_t row) {
  TNKind kind;
  if (!CellOk(position, typeCode, row, &kind)) return false;
  TNTableRow& r = rows_[static_cast<size_t>(row)];
  size_t p = static_cast<size_t>(position);
  switch (kind) {
    case TNKind::Integer:
      if (!IsNumberText(text)) return false;
      r.ints[p] = TNCommon::LenientInt(text.c_str());
      return true;
    case TNKind::Text:
      return r.texts[p].AssignFrom(text);
    case TNKind::Time:
      return false;
    case TNKind::Boolean:
      if (!IsNumberText(text)) return false;
      r.bools[p] = TNCommon::LenientInt(text.c_str()) != 0 ? 1 : 0;
      return true;
    case TNKind::None:
      break;
  }
  return false;
}

// Only time cells accept a time; any other kind returns false.
bool TNTable::SetTimeAt(int32_t position, int32_t typeCode, const TNTime& time, int32_t row) {
  TNKind kind;
  if (!CellOk(position, typeCode, row, &kind) || kind != TNKind::Time) return false;
  return rows_[static_cast<size_t>(row)].times[static_cast<size_t>(position)].CopyFrom(time);
}

bool TNTable::GetTextAt(int32_t position, int32_t typeCode, TNString& out, int32_t row) const {
  // Cleared first so every failure leaves out empty.
  out.Clear();
  TNKind kind;
  if (!CellOk(position, typeCode, row, &kind)) return false;
  const TNTableRow& r = rows_[static_cast<size_t>(row)];
  size_t p = static_cast<size_t>(position);
  switch (kind) {
    case TNKind::Integer: {
      char buf[16];
      auto res = std::to_chars(buf, buf + sizeof buf, r.ints[p]);
      *res.ptr = 0;
      return out.Assign(buf);
    }
    case TNKind::Text:
      return out.AssignFrom(r.texts[p]);
    case TNKind::Time:
      // Time cells read as empty text while still reporting success.
      return true;
    case TNKind::Boolean:
      return out.Assign(r.bools[p] ? "1" : "0");
    case TNKind::None:
      break;
  }
  return false;
}

// The name-based setters and getter resolve the column to its position and type code, then defer
// to the matching *At function; an unknown column gives false.
bool TNTable::SetInt(const char* column, int32_t row, int32_t value) {
  int32_t type = -1;
  int32_t pos = FindColumnSlot(column, &type);
  return pos >= 0 && SetIntAt(pos, type, value, row);
}

bool TNTable::SetText(const char* column, int32_t row, const TNString& text) {
  int32_t type = -1;
  int32_t pos = FindColumnSlot(column, &type);
  return pos >= 0 && SetTextAt(pos, type, text, row);
}

bool TNTable::SetTime(const char* column, int32_t row, const TNTime& time) {
  int32_t type = -1;
  int32_t pos = FindColumnSlot(column, &type);
  return pos >= 0 && SetTimeAt(pos, type, time, row);
}

bool TNTable::GetText(const char* column, int32_t row, TNString& out) const {
  out.Clear();
  int32_t type = -1;
  int32_t pos = FindColumnSlot(column, &type);
  return pos >= 0 && GetTextAt(pos, type, out, row);
}

// Marks rows dead but keeps their storage and ids, so row indices stay valid and BuildRowIndex
// skips them.
void TNTable::DeleteAllRows() {
  for (TNTableRow& r : rows_) r.live = 0;
}

// Resets to an empty, nameless table; shrink_to_fit releases the storage and the id counters
// restart at 1.
void TNTable::Clear() {
  columns_.clear();
  columns_.shrink_to_fit();
  columnByName_.clear();
  rows_.clear();
  rows_.shrink_to_fit();
  std::fill(std::begin(kindCounts_), std::end(kindCounts_), 0);
  cursor = 0;
  nextRowId_ = 1;
  maxRowId_ = 0;
  name.Clear();
}

void TNTable::TellOutOfMemory() {
  MessageSink().Show(
      "V aplikaci došlo k závažné chybě, která je pravděpodobně způsobena nedostatkem "
      "paměti.\nUkončete některé aplikace a opakujte akci.",
      "Nedostatek paměti!", TNMsgIcon::Error, TNMsgButtons::Ok);
}

// Fills holder with the indices of live rows in row order: sized for all rows, then shrunk to the
// live count, so rows live, dead, live give entries 0 and 2 with size 2. The user hears of a
// failure only when tellUser is set.
bool TNTable::BuildRowIndex(TNTableIndex& holder, bool tellUser) const {
  bool ok = holder.Resize(RowCount());
  if (ok) {
    int32_t n = 0;
    for (int32_t i = 0; i < RowCount(); ++i) {
      if (rows_[static_cast<size_t>(i)].live) holder.SetEntry(n++, i);
    }
    ok = holder.Resize(n);
  }
  if (!ok && tellUser) TellOutOfMemory();
  return ok;
}

// --- Tagged-text tables ----------------------------------------------------------------------

bool TNTable::LoadTable(const char* tableName, const char* path, const TNString& text) {
  if (path != nullptr && path[0] == 0) path = nullptr;  // an empty path means the whole text
  if (tableName == nullptr) tableName = "";
  TNString work(text);  // the element readers keep search state in the text
  TNString attributes;
  TNString content;
  // A text without a matching table element loads nothing and still succeeds.
  if (!work.ElementWithAttribute("table", path, false, attributes, content, tableName, "name")) {
    return true;
  }

  // Column items: item i maps to a column index, or -1 when it defines none.
  std::vector<int32_t> mapping;
  TNString colContent;
  if (content.ElementText("col", nullptr, false, colContent, 0)) {
    // Walked in one pass like the rows below, so a long column list costs no more than its
    // length; item i found this way is the one an indexed search would find.
    const int32_t colLimit = colContent.Length() - 1;
    int32_t cs = 0;
    TNString itemAttributes;
    TNString caption;
    TNString colName;
    // colLimit is negative only for empty column content, where no item can be found.
    while (colLimit >= 0) {
      int32_t as, ae, ics, ice;
      if (!colContent.FindElement("item", cs, colLimit, as, ae, ics, ice)) break;
      // The next search starts at the end of this item's content, so items are taken in text
      // order.
      cs = ice;
      int32_t column = -1;
      // An item without attribute text defines no column.
      if (colContent.CompactCopy(as, ae, itemAttributes) &&
          itemAttributes.Attribute("name", colName)) {
        // Type code 50 is used when the item carries no readable type attribute.
        int32_t type = 50;
        if (!itemAttributes.AttributeInt("type", type)) type = 50;
        // A column already present keeps its own type; only its caption is taken from the item.
        column = FindColumn(colName.c_str());
        if (column < 0) column = AddColumn(colName.c_str(), type, 0);
        if (column >= 0) {
          // End before start marks an empty element, read as an empty caption.
          if (ice < ics) {
            caption.Clear();
          } else {
            colContent.Substring(ics, ice - ics + 1, caption);
            caption.DecodeEntities();
          }
          SetCaption(column, caption);
        }
      }
      if (TNAllocFault::Check()) return false;
      try {
        // Every item gets a mapping entry, even one defining no column, so the i-th item of each
        // row lines up with the i-th column item.
        mapping.push_back(column < 0 ? -1 : column);
      } catch (const std::bad_alloc&) {
        return false;
      }
    }
  }

  // Rows and their items are walked in one pass each; the i-th item found this way is the one
  // an indexed search from the row's start would find.
  int32_t limit = content.Length() - 1;
  int32_t s = 0;
  TNString value;
  while (limit >= 0) {
    int32_t as, ae, rs, re;
    if (!content.FindElement("row", s, limit, as, ae, rs, re)) break;
    s = re;
    // A row that cannot be added is skipped, but s has already moved past it, so later rows are
    // still read.
    int32_t row = AddRow();
    if (row < 0 || re < rs) continue;
    int32_t is = rs;
    // Items beyond the column list are ignored, and a row with fewer items leaves its remaining
    // cells at their defaults.
    for (size_t i = 0; i < mapping.size(); ++i) {
      int32_t ias, iae, ics, ice;
      if (!content.FindElement("item", is, re, ias, iae, ics, ice)) break;
      is = ice;
      int32_t column = mapping[i];
      if (column < 0) continue;
      if (ice < ics) {
        value.Clear();
      } else {
        content.Substring(ics, ice - ics + 1, value);
        value.DecodeEntities();
      }
      const TNTableCol& c = columns_[static_cast<size_t>(column)];
      // Goes through SetTextAt, so a value the cell's kind refuses, such as text in a time cell,
      // leaves the default in place.
      SetTextAt(c.position, c.type, value, row);
    }
  }
  // Succeeds even when rows or values were skipped; false comes only from failures while building
  // the column mapping.
  return true;
}
