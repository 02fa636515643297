// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabledb/TNMTSQL.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string_view>

#include "core/TNCommon.h"
#include "core/TNTime.h"
#include "tabledb/TNAllocFault.h"
#include "tabledb/TNTable.h"

namespace {

// The upper bound of the automatic result counter, and the number of tries NewResult makes before
// giving up on a free name.
constexpr int32_t kMaxAutoName = 2130706432;

// Keywords match the token whatever its case.
bool Is(const TNString& token, const char* word) {
  return token.Equals(word, false);
}

// Tokens that INSERT and CREATE TABLE pass over when they look for names and values.
bool IsFiller(const TNString& token) {
  // Only the first byte of a non-empty token is looked at.
  if (token.IsEmpty()) return true;
  switch (token.At(0)) {
    case ' ':
    case '(':
    case ')':
    case ',':
    case ';':
    case '\r':
    case '\n':
      return true;
    default:
      return false;
  }
}

bool IsNumber(const TNString& token) {
  return TNTable::IsNumberText(token);
}

int32_t Digits(const TNString& token) {
  return TNCommon::DigitsValue(token.c_str());
}

// The first (or, for LIMIT, the last) keyword token that no clause took and that was not quoted.
int32_t FindClause(const TNStringList& tokens, const char* word, bool last = false) {
  int32_t found = -1;
  for (int32_t i = 0; i < tokens.Count(); ++i) {
    const TNString& t = tokens[i];
    // mark flags a token some clause already took, and tag1 a token that came from quotes. So a
    // quoted or already used keyword is never taken as a clause.
    if (t.mark || t.tag1 || !Is(t, word)) continue;
    found = i;
    // With last set the loop goes on, so the final match wins. This is how LIMIT is taken from the
    // end of the statement.
    if (!last) break;
  }
  return found;
}

// Whether a cell that compares as cmp (sign only) with the value meets operator code.
bool Ordered(int cmp, int32_t code) {
  // Codes 1-3 (=, ==, ===) all mean equal, and 4-5 (!=, <>, ><, !==) all mean not equal. Codes 6-9
  // are >, >=, <, <=. Any other code, LIKE included, never matches here.
  switch (code) {
    case 1:
    case 2:
    case 3:
      return cmp == 0;
    case 4:
    case 5:
      return cmp != 0;
    case 6:
      return cmp > 0;
    case 7:
      return cmp >= 0;
    case 8:
      return cmp < 0;
    case 9:
      return cmp <= 0;
    default:
      return false;
  }
}

// A condition made ready for matching many rows.
struct Matcher {
  TNKind kind = TNKind::None;
  size_t position = 0;
  int32_t code = 0;
  int32_t number = 0;
  bool boolean = false;
  TNTime time;
  const TNString* value = nullptr;
  bool bare = false;
  TNString scratch;  // the pattern search keeps state in the text it searches

  // Works out everything from the condition once: its value as a number, as a boolean (not 0) and
  // as a Unix time. Matches then uses whichever form the column's kind needs.
  explicit Matcher(const TNColumn& c) {
    code = c.code;
    // A condition of code 0 is a bare number; see Matches.
    bare = c.code == 0;
    kind = TNTableCol::KindOf(c.columnType);
    // A column with no storage position gets kind None, so the condition never matches.
    if (c.columnPosition < 0) kind = TNKind::None;
    position = static_cast<size_t>(c.columnPosition < 0 ? 0 : c.columnPosition);
    number = TNCommon::DigitsValue(c.value.c_str());
    boolean = number != 0;
    time.SetUnixTime(number);
    // value points into the condition, so a Matcher must not outlive the TNColumn it was built
    // from.
    value = &c.value;
  }

  bool Matches(const TNTableRow& row) {
    if (!row.live) return false;
    // A bare number (WHERE 1, or one after AND/OR) filters nothing: it matches every live row
    // wherever it stands, as the first condition does.
    if (bare) return true;
    switch (kind) {
      case TNKind::Integer: {
        int32_t c = row.ints[position];
        // Only the sign of the comparison is used. For example, cell 5 against value 7 gives -1,
        // so code 8 (<) matches and code 6 (>) does not.
        return Ordered(c < number ? -1 : (c > number ? 1 : 0), code);
      }
      case TNKind::Text: {
        const TNString& t = row.texts[position];
        // Texts support only case-blind equal, not equal and LIKE. The ordering codes 6-9 never
        // match a text column.
        switch (code) {
          case 1:
          case 2:
          case 3:
            return t.Equals(value->c_str(), false);
          case 4:
          case 5:
            return !t.Equals(value->c_str(), false);
          case 10:
            scratch.AssignFrom(t);
            // The cell is copied into scratch first, so the search never changes the row's own
            // text.
            return scratch.Like(value->c_str(), false);
          default:
            return false;
        }
      }
      case TNKind::Time:
        // The cell is compared against the condition's number taken as Unix seconds.
        return Ordered(row.times[position].Compare(time), code);
      case TNKind::Boolean: {
        bool b = row.bools[position] != 0;
        // Booleans support only equal and not equal, compared against whether the value's number
        // is not 0.
        switch (code) {
          case 1:
          case 2:
          case 3:
            return b == boolean;
          case 4:
          case 5:
            return b != boolean;
          default:
            return false;
        }
      }
      case TNKind::None:
        break;
    }
    return false;
  }
};

// Byte order with A-Z folded onto a-z, as every case-blind comparison of the program.
int CompareFolded(const TNString& a, const TNString& b) {
  // Compares the common prefix with A-Z folded, and otherwise the shorter text comes first. For
  // example, "abc" against "ABD" gives -1, "ab" against "AB" gives 0, and "ab" against "abc" gives
  // -1.
  int32_t n = std::min(a.Length(), b.Length());
  for (int32_t i = 0; i < n; ++i) {
    uint8_t x = a.At(i);
    uint8_t y = b.At(i);
    if (x >= 'A' && x <= 'Z') x = static_cast<uint8_t>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<uint8_t>(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.Length() == b.Length() ? 0 : (a.Length() < b.Length() ? -1 : 1);
}

std::string ColumnMessage(const TNString& name) {
  return "Error: Table column \"" + name.Str() + "\" doesn't exists!";
}

}  // namespace

TNMTSQL::TNMTSQL() = default;
TNMTSQL::~TNMTSQL() = default;

void TNMTSQL::Say(const std::string& line) {
  // Messages are dropped when no message list is set.
  if (messages_ != nullptr) messages_->Add(line.c_str());
}

// --- Databases -------------------------------------------------------------------------------

int32_t TNMTSQL::FindDatabase(const char* name) const {
  // Names compare byte for byte, case included.
  if (name == nullptr || name[0] == 0) return -1;
  std::string_view wanted(name);
  for (size_t i = 0; i < databases_.size(); ++i) {
    if (databases_[i].name.View() == wanted) return static_cast<int32_t>(i);
  }
  return -1;
}

// An existing database of that name is returned unchanged. A new one is owned by its entry and
// freed with it.
int32_t TNMTSQL::AddDatabase(const char* name) {
  if (name == nullptr || name[0] == 0) return -1;
  int32_t i = FindDatabase(name);
  if (i >= 0) return i;
  if (TNAllocFault::Check()) return -1;
  try {
    Entry e;
    e.name.Assign(name);
    e.owned = std::make_unique<TNDatabase>(name);
    // database points at owned for created entries and at the caller's object for attached ones,
    // so the rest of the class uses only this pointer.
    e.database = e.owned.get();
    databases_.push_back(std::move(e));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return DatabaseCount() - 1;
}

bool TNMTSQL::AttachDatabase(const char* name, TNDatabase* database) {
  // Unlike AddDatabase, a taken name is a failure here. The database is not owned, so the caller
  // keeps it alive while it is attached.
  if (name == nullptr || name[0] == 0 || database == nullptr || FindDatabase(name) >= 0) {
    return false;
  }
  if (TNAllocFault::Check()) return false;
  try {
    Entry e;
    e.name.Assign(name);
    e.database = database;
    databases_.push_back(std::move(e));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool TNMTSQL::DetachDatabase(const char* name) {
  int32_t i = FindDatabase(name);
  if (i < 0) return false;
  // The current database is dropped when it is the one leaving. currentName_ keeps the old name,
  // and Resolve then finds nothing for it.
  if (current_ == databases_[static_cast<size_t>(i)].database) current_ = nullptr;
  // The indices of later databases shift down by one.
  databases_.erase(databases_.begin() + i);
  return true;
}

TNDatabase* TNMTSQL::UseDatabase(const char* name) {
  int32_t i = FindDatabase(name);
  if (i < 0) return nullptr;
  // Resolve looks the current database up by currentName_, so both are set together.
  current_ = Database(i);
  currentName_.Assign(name);
  return current_;
}

// --- Results ---------------------------------------------------------------------------------

int32_t TNMTSQL::NewResult(const char* name) {
  // The fault check comes first, so a forced failure uses up no counter value.
  if (TNAllocFault::Check()) return -1;
  std::string chosen;
  if (name != nullptr && name[0] != 0) {
    chosen = name;
  } else {
    // Generated names are "idx" followed by the counter, such as idx7. A name already taken is
    // passed over and the counter moves on, wrapping from the bound back to 1.
    for (int32_t tries = 0; tries < kMaxAutoName && chosen.empty(); ++tries) {
      char buf[24];
      std::snprintf(buf, sizeof buf, "idx%u", static_cast<unsigned>(resultCounter_));
      resultCounter_ = resultCounter_ >= kMaxAutoName ? 1 : resultCounter_ + 1;
      if (resultNames_.find(buf) == resultNames_.end()) chosen = buf;
    }
    if (chosen.empty()) return -1;
  }
  try {
    auto result = std::make_unique<TNTableIndex>();
    result->name.Assign(chosen.c_str());
    results_.push_back(std::move(result));
    resultNames_.emplace(chosen, ResultCount() - 1);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return ResultCount() - 1;
}

int32_t TNMTSQL::FindResult(const char* name) const {
  if (name == nullptr) return -1;
  auto it = resultNames_.find(name);
  return it == resultNames_.end() ? -1 : it->second;
}

// --- Tokens ----------------------------------------------------------------------------------

int32_t TNMTSQL::OperatorCode(const TNString& token) {
  // Operator texts match exactly and with case, so "LIKE" gets 10 but "like" gets 0. Codes 51-54
  // are arithmetic, 101 and 102 are the conjunctions, and 0 means the token is not an operator.
  struct Op {
    const char* text;
    int32_t code;
  };
  static const Op kOps[] = {{"=", 1},  {"==", 2},    {"===", 3}, {"!=", 4}, {"<>", 4},
                            {"><", 4}, {"!==", 5},   {">", 6},   {">=", 7}, {"<", 8},
                            {"<=", 9}, {"LIKE", 10}, {"+", 51},  {"-", 52}, {"*", 53},
                            {"/", 54}, {"AND", 101}, {"OR", 102}};
  std::string_view text = token.View();
  for (const Op& op : kOps) {
    if (text == op.text) return op.code;
  }
  return 0;
}

// Splits the statement at blanks and around ",", "(" and ")", which become tokens of their own.
// Quoted text stays one token with tag1 set. Each token's operator code goes into tag2. Returns
// false if any token could not be added, but keeps going. For example, a = 'x y' gives "a", "="
// with code 1, and "x y" with tag1 1.
bool TNMTSQL::Tokenize(const TNString& statement, TNStringList& tokens) {
  tokens.SetCount(0);
  TNString buffer;
  uint8_t quote = 0;
  bool closed = false;
  bool ok = true;
  // Ends the current token. Text cut short by an opening quote, or still inside a quote at the
  // end, stays as it is; every other token is trimmed of blanks and quotes and gets its code.
  auto endToken = [&](bool asItIs) {
    if (buffer.IsEmpty() && !closed) return;
    int32_t code = 0;
    if (!asItIs) {
      buffer.Trim();
      buffer.TrimChars("'`\"");
      code = OperatorCode(buffer);
    }
    ok = tokens.AddTagged(buffer.c_str(), closed ? 1 : 0, code) && ok;
    buffer.SetLength(0);
    closed = false;
  };
  int32_t n = statement.Length();
  for (int32_t i = 0; i < n; ++i) {
    uint8_t c = statement.At(i);
    bool last = i == n - 1;
    if (quote != 0) {
      // A quote preceded by a backslash is kept as text, and the backslash stays in the token too.
      if (c == quote && statement.At(i - 1) != '\\') {
        quote = 0;
        closed = true;
      } else {
        buffer.AppendChar(c);
      }
      // At the end of the statement, a still-open quote keeps its token exactly as gathered. A
      // quote closed on the last byte is trimmed and coded like any other token.
      if (last) endToken(quote != 0);
      continue;
    }
    // An opening quote first ends whatever was gathered before it, untrimmed and with no code,
    // such as the abc in abc'def'.
    if ((c == '\'' || c == '`' || c == '"') && i > 0 && statement.At(i - 1) != '\\') {
      endToken(true);
      quote = c;
      continue;
    }
    if (c == ' ') {
      endToken(false);
      continue;
    }
    // f(a,b) gives the tokens f ( a , b ).
    if (c == ',' || c == '(' || c == ')') {
      endToken(false);
      buffer.AppendChar(c);
      endToken(false);
      continue;
    }
    buffer.AppendChar(c);
    // The last byte ends the final token, since no blank follows it.
    if (last) endToken(false);
  }
  return ok;
}

// --- Statements ------------------------------------------------------------------------------

TNTableIndex* TNMTSQL::Query(const TNString& statement) {
  // A new result is made even for a statement that then fails. Its entry and name stay, and null
  // is returned.
  if (statement.IsEmpty()) return nullptr;
  int32_t index = NewResult(nullptr);
  if (index < 0) return nullptr;
  TNTableIndex& r = *Result(index);
  if (!Tokenize(statement, r.tokens) || r.tokens.Count() == 0) return nullptr;
  const TNString& first = r.tokens[0];
  static const char* const kKinds[] = {"SELECT", "DELETE", "UPDATE", "REPLACE", "INSERT", "CREATE"};
  // k + 1 gives 1 for SELECT through 6 for CREATE, compared case-blind against the first token.
  for (uint8_t k = 0; k < 6; ++k) {
    if (Is(first, kKinds[k])) r.kind = static_cast<uint8_t>(k + 1);
  }
  bool ok = false;
  switch (r.kind) {
    // DELETE is parsed and run as a SELECT. Execute then clears the live flag of the rows it
    // selected.
    case TNTableIndex::kSelect:
    case TNTableIndex::kDelete:
      ok = RunSelect(r);
      break;
    case TNTableIndex::kUpdate:
    case TNTableIndex::kReplace:
      // UPDATE and REPLACE are recognised but not run: the message is given and null is returned.
      Say("Unrecognized command.");
      break;
    case TNTableIndex::kInsert:
      ok = RunInsert(r);
      break;
    case TNTableIndex::kCreate:
      ok = RunCreate(r);
      break;
    default:
      break;
  }
  return ok ? &r : nullptr;
}

namespace {

// ORDER BY / GROUP BY: names, each optionally ASC or DESC, separated by ",".
bool ReadOrderList(TNStringList& tokens, const char* keyword, TNStringList& list) {
  int32_t n = tokens.Count();
  int32_t k = FindClause(tokens, keyword);
  // No keyword, or one not followed by BY, means there is no clause; this is not an error, and the
  // keyword stays unmarked.
  if (k < 0 || k + 1 >= n || !Is(tokens[k + 1], "BY")) return true;
  tokens[k].mark = 1;
  tokens[k + 1].mark = 1;
  int32_t i = k + 2;
  for (;;) {
    // A missing name, or a number where a name is due, fails the whole statement. For example,
    // ORDER BY 2 fails.
    if (i >= n || IsNumber(tokens[i])) return false;
    int32_t descending = 0;
    TNString& name = tokens[i];
    name.mark = 1;
    ++i;
    if (i < n && Is(tokens[i], "ASC")) {
      tokens[i++].mark = 1;
    } else if (i < n && Is(tokens[i], "DESC")) {
      tokens[i++].mark = 1;
      descending = 1;
    }
    // The descending flag travels in tag1 of the list entry, where OrderRows reads it.
    if (!list.AddTagged(name.c_str(), descending, 0)) return false;
    if (i < n && tokens[i].Equals(",")) {
      tokens[i++].mark = 1;
      continue;
    }
    return true;
  }
}

// SELECT and FROM lists: names separated by ","; "AS alias" after a name is passed over.
bool ReadNameList(TNStringList& tokens, const char* keyword, TNStringList& list) {
  int32_t n = tokens.Count();
  int32_t k = FindClause(tokens, keyword);
  if (k < 0) return true;
  tokens[k].mark = 1;
  int32_t i = k + 1;
  for (;;) {
    // A number or nothing after the keyword fails the statement. Names are taken as they stand, so
    // "*" and "db.table" both pass.
    if (i >= n || IsNumber(tokens[i])) return false;
    tokens[i].mark = 1;
    if (list.Add(tokens[i].c_str()) < 0) return false;
    ++i;
    if (i < n && Is(tokens[i], "AS")) {
      tokens[i++].mark = 1;
      // The alias is marked as taken and dropped; only the name before AS is kept.
      if (i < n) tokens[i++].mark = 1;
    }
    if (i < n && tokens[i].Equals(",")) {
      tokens[i++].mark = 1;
      continue;
    }
    return true;
  }
}

}  // namespace

// The database is the part before a dot in the first FROM entry, or else the one UseDatabase
// chose. For example, "contacts.Contacts" names database "contacts" and table "Contacts", while
// "Contacts" alone looks in the current database.
bool TNMTSQL::Resolve(TNTableIndex& r, bool needTable) {
  TNString databaseName(currentName_);
  TNString tableName;
  if (r.fromList.Count() > 0) {
    const TNString& entry = r.fromList[0];
    std::string_view v = entry.View();
    size_t dot = v.find('.');
    if (dot == std::string_view::npos) {
      tableName.AssignFrom(entry);
    } else {
      databaseName.AssignBytes(v.data(), static_cast<int32_t>(dot));
      entry.Substring(static_cast<int32_t>(dot) + 1, 0, tableName);
      // An entry that ends in a dot, such as "mail.", leaves the table name empty, so FindTable
      // finds no table.
      if (static_cast<int32_t>(dot) + 1 >= entry.Length()) tableName.Clear();
    }
  }
  int32_t di = FindDatabase(databaseName.c_str());
  if (di < 0) {
    Say("ERROR: No database selected!");
    return false;
  }
  r.databaseName.AssignFrom(databaseName);
  r.databaseIndex = di;
  r.tableName.AssignFrom(tableName);
  // CREATE asks only for the database, because its table may not exist yet.
  if (!needTable) return true;
  TNDatabase* db = Database(di);
  int32_t ti = db->FindTable(tableName.c_str());
  if (ti < 0) {
    Say("ERROR: No table selected!");
    return false;
  }
  r.tableIndex = ti;
  r.sourceTable = db->Table(ti);
  return true;
}

// Clauses are read in a fixed order: LIMIT, ORDER BY, GROUP BY, SELECT and FROM. Each marks its
// tokens so later searches pass over them. WHERE is read last because it needs the resolved table
// to look up its columns.
bool TNMTSQL::RunSelect(TNTableIndex& r) {
  TNStringList& tokens = r.tokens;
  int32_t n = tokens.Count();

  int32_t k = FindClause(tokens, "LIMIT", true);
  if (k >= 0) {
    // LIMIT must be followed by a number. "LIMIT 5, 10" means offset 5 and count 10, while "LIMIT
    // 5" means count 5 from the start.
    if (k == n - 1 || !IsNumber(tokens[k + 1])) return false;
    int32_t first = Digits(tokens[k + 1]);
    if (n - k - 1 >= 3 && tokens[k + 2].Equals(",") && IsNumber(tokens[k + 3])) {
      r.limitOffset = first;
      r.limitCount = Digits(tokens[k + 3]);
      for (int32_t i = k; i <= k + 3; ++i) tokens[i].mark = 1;
    } else {
      r.limitOffset = 0;
      r.limitCount = first;
      tokens[k].mark = tokens[k + 1].mark = 1;
    }
    r.hasLimit = 1;
  }
  if (!ReadOrderList(tokens, "ORDER", r.orderBy)) return false;
  if (!ReadOrderList(tokens, "GROUP", r.groupBy)) return false;
  if (!ReadNameList(tokens, "SELECT", r.selectList)) return false;
  if (!ReadNameList(tokens, "FROM", r.fromList)) return false;
  if (!Resolve(r, true)) return false;
  if (!ReadConditions(r)) return false;
  return Execute(r);
}

// Reads conditions as name, operator, value triples joined by AND or OR. The operator's code is
// the tag2 Tokenize gave the middle token, and a middle token without one fails the statement. For
// example, WHERE Age > 30 AND Name = 'x' gives two conditions, the second with conjunction 101.
bool TNMTSQL::ReadConditions(TNTableIndex& r) {
  TNStringList& tokens = r.tokens;
  int32_t n = tokens.Count();
  int32_t k = FindClause(tokens, "WHERE");
  if (k < 0) return true;
  tokens[k].mark = 1;
  r.conditions.Clear();
  int32_t i = k + 1;
  int32_t conjunction = 0;
  for (;;) {
    if (i < n && IsNumber(tokens[i])) {
      // A bare number ends the clause, also after AND or OR.
      int32_t c = r.conditions.Add(tokens[i].c_str(), nullptr, 0);
      if (c < 0) return false;
      r.conditions[c].conjunction = conjunction;
      tokens[i].mark = 1;
      return true;
    }
    if (i + 2 >= n || tokens[i + 1].tag2 <= 0) return false;
    TNString& name = tokens[i];
    name.mark = tokens[i + 1].mark = tokens[i + 2].mark = 1;
    int32_t c = r.conditions.Add(name.c_str(), tokens[i + 2].c_str(), tokens[i + 1].tag2);
    if (c < 0) return false;
    TNColumn& cond = r.conditions[c];
    cond.conjunction = conjunction;
    // Every named column must exist in the FROM table. The condition keeps the column's type and
    // storage position for Matcher.
    int32_t column = r.sourceTable->FindColumn(name.c_str());
    if (column < 0) {
      Say("Error: Column doesn't exists!");
      return false;
    }
    cond.columnIndex = column;
    cond.columnType = r.sourceTable->Column(column).type;
    cond.columnPosition = r.sourceTable->Column(column).position;
    i += 3;
    if (i >= n) return true;
    if (Is(tokens[i], "AND")) {
      conjunction = TNColumn::kAnd;
    } else if (Is(tokens[i], "OR")) {
      conjunction = TNColumn::kOr;
    } else {
      // Any other token after a condition ends WHERE.
      return true;
    }
    tokens[i++].mark = 1;
    // An AND or OR at the very end of the statement fails it.
    if (i >= n) return false;
  }
}

// Gives the result table only the selected columns, or all of them for *. It then lists the
// numbers of the matching live source rows, sorts and limits that list, and for DELETE clears
// those rows' live flags.
bool TNMTSQL::Execute(TNTableIndex& r) {
  TNTable* source = r.sourceTable;
  if (TNAllocFault::Check()) {
    Say("ResultTable create error!");
    return false;
  }
  try {
    r.resultTable = std::make_unique<TNTable>();
  } catch (const std::bad_alloc&) {
    Say("ResultTable create error!");
    return false;
  }
  TNTable& result = *r.resultTable;

  bool star = false;
  // A * anywhere in the list, even beside other names, selects every column.
  for (int32_t i = 0; i < r.selectList.Count(); ++i) star = star || r.selectList[i].Equals("*");
  if (star) {
    if (!result.CopyColumns(source)) {
      result.Clear();
      return false;
    }
  } else {
    for (int32_t i = 0; i < r.selectList.Count(); ++i) {
      const TNString& name = r.selectList[i];
      int32_t column = source->FindColumn(name.c_str());
      if (column < 0) {
        Say(ColumnMessage(name));
        result.Clear();
        return false;
      }
      const TNTableCol& src = source->Column(column);
      int32_t added = result.AddColumn(name.c_str(), src.type, src.length);
      if (added < 0) {
        Say("Error occurred during adding new column to ResultTable.");
        result.Clear();
        return false;
      }
      result.TakeColumnAttributes(added, src);
    }
  }

  int32_t rows = source->RowCount();
  r.SetMatchCount(0);
  // When the row list cannot be sized, it stays empty and the statement goes on with no rows.
  if (r.Resize(rows)) {
    int32_t m = 0;
    try {
      // listed marks each source row already in the list, so OR never lists a row twice.
      std::vector<uint8_t> listed(static_cast<size_t>(rows), 0);
      TNColumnList& conds = r.conditions;
      // With no WHERE, or a bare number as the first condition, every live row is listed in table
      // order.
      if (conds.Count() == 0 || conds[0].code == 0) {
        for (int32_t row = 0; row < rows; ++row) {
          if (source->IsLive(row)) r.SetEntry(m++, row);
        }
      } else {
        // Left to right, no precedence: OR adds matching rows not yet listed, AND drops the
        // listed rows that do not match.
        for (int32_t k = 0; k < conds.Count(); ++k) {
          Matcher match(conds[k]);
          // For example, A OR B AND C: A lists its rows, B appends the unlisted rows that match B,
          // and C then removes every listed row failing C. The result is (A OR B) AND C.
          if (k == 0 || conds[k].conjunction == TNColumn::kOr) {
            for (int32_t row = 0; row < rows; ++row) {
              if (listed[static_cast<size_t>(row)] || !match.Matches(source->Row(row))) continue;
              listed[static_cast<size_t>(row)] = 1;
              r.SetEntry(m++, row);
            }
          } else {
            for (int32_t i = 0; i < m; ++i) {
              int32_t row = r.Entry(i);
              if (match.Matches(source->Row(row))) continue;
              listed[static_cast<size_t>(row)] = 0;
              // A dropped entry becomes -1 in place. After Compact, the new length is read back
              // from MatchCount.
              r.SetEntry(i, -1);
            }
            r.SetMatchCount(m);
            r.Compact();
            m = r.MatchCount();
          }
        }
      }
    } catch (const std::bad_alloc&) {
      // Running out of memory while matching gives an empty result, not a failure.
      m = 0;
    }
    r.SetMatchCount(m);
    r.Resize(m);
    // Said once the matches are final but before ORDER and LIMIT, so the number counts all
    // matches, not the limited rows.
    Say("Items found: " + std::to_string(m));
  }
  if (!OrderRows(r)) return false;

  if (TNAllocFault::Check()) {
    Say("Error: Unable to alocate group-index memory!");
    return false;
  }
  try {
    // groupList gets one -1 for each listed row left after LIMIT.
    r.groupList.assign(static_cast<size_t>(r.MatchCount()), -1);
  } catch (const std::bad_alloc&) {
    Say("Error: Unable to alocate group-index memory!");
    return false;
  }
  // Grouping is recorded only: the language has no aggregates that a group could feed.
  for (int32_t i = 0; i < r.groupBy.Count(); ++i) Say("GroupBy: " + r.groupBy[i].Str());

  // DELETE deletes: the rows it selected lose their live flag and keep their place.
  if (r.kind == TNTableIndex::kDelete) {
    for (int32_t i = 0; i < r.MatchCount(); ++i) source->SetLive(r.Entry(i), false);
  }
  return true;
}

// ORDER BY sorts the selected rows (stable, so equal keys keep the match order) and LIMIT then
// keeps count rows from offset on; both apply to the row list, which is all a query returns.
bool TNMTSQL::OrderRows(TNTableIndex& r) {
  TNTable* source = r.sourceTable;
  int32_t m = r.MatchCount();
  if (r.orderBy.Count() > 0) {
    struct Key {
      TNKind kind;
      size_t position;
      bool descending;
    };
    std::vector<Key> keys;
    for (int32_t i = 0; i < r.orderBy.Count(); ++i) {
      int32_t column = source->FindColumn(r.orderBy[i].c_str());
      if (column < 0) {
        Say(ColumnMessage(r.orderBy[i]));
        return false;
      }
      const TNTableCol& c = source->Column(column);
      // A column with no storage position compares equal on every row, leaving the order to the
      // next key.
      TNKind kind = c.position < 0 ? TNKind::None : TNTableCol::KindOf(c.type);
      keys.push_back(
          {kind, static_cast<size_t>(c.position < 0 ? 0 : c.position), r.orderBy[i].tag1 != 0});
    }
    std::vector<int32_t> order;
    for (int32_t i = 0; i < m; ++i) order.push_back(r.Entry(i));
    // Keys are tried in order and the first unequal one decides; DESC reverses it. For example,
    // with ORDER BY Name, Age DESC, rows with equal names (case-blind) put the higher Age first.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
      const TNTableRow& x = source->Row(a);
      const TNTableRow& y = source->Row(b);
      for (const Key& k : keys) {
        int cmp = 0;
        switch (k.kind) {
          case TNKind::Integer:
            // Gives -1, 0 or 1, since the bool from > converts to 0 or 1.
            cmp = x.ints[k.position] < y.ints[k.position] ? -1
                                                          : x.ints[k.position] > y.ints[k.position];
            break;
          case TNKind::Text:
            cmp = CompareFolded(x.texts[k.position], y.texts[k.position]);
            break;
          case TNKind::Time:
            cmp = x.times[k.position].Compare(y.times[k.position]);
            break;
          case TNKind::Boolean:
            // Only the sign of the difference is used, so false sorts before true when ascending.
            cmp = int(x.bools[k.position]) - int(y.bools[k.position]);
            break;
          case TNKind::None:
            break;
        }
        if (cmp != 0) return k.descending ? cmp > 0 : cmp < 0;
      }
      return false;
    });
    for (int32_t i = 0; i < m; ++i) r.SetEntry(i, order[static_cast<size_t>(i)]);
  }
  if (r.hasLimit) {
    // Offset and count are clamped into the list, and a negative offset counts as 0. For example,
    // with 8 matches, LIMIT 6, 5 gives start 6 and count 2, keeping entries 6 and 7.
    int32_t start = std::min(std::max(r.limitOffset, 0), m);
    int32_t count = std::min(std::max(r.limitCount, 0), m - start);
    // Entries move down in place. start + i is never behind i, so no entry is overwritten before
    // it is read.
    for (int32_t i = 0; i < count; ++i) r.SetEntry(i, r.Entry(start + i));
    m = count;
    r.SetMatchCount(m);
    r.Resize(m);
  }
  return true;
}

bool TNMTSQL::RunInsert(TNTableIndex& r) {
  TNStringList& tokens = r.tokens;
  int32_t n = tokens.Count();
  // Expects INSERT INTO table ( names ) VALUES ( values ). Ten tokens is the least that holds one
  // name and one value.
  if (n < 10 || !Is(tokens[1], "INTO")) return false;
  // The table name goes into fromList, so Resolve handles "db.table" as it does for SELECT.
  if (r.fromList.Add(tokens[2].c_str()) < 0) return false;
  tokens[0].mark = tokens[1].mark = tokens[2].mark = 1;
  if (!Resolve(r, true)) return false;
  TNTable* table = r.sourceTable;

  int32_t i = 3;
  while (i < n && tokens[i].At(0) != '(') ++i;
  std::vector<int32_t> names;
  for (; i < n; ++i) {
    const TNString& t = tokens[i];
    // The name list ends at the first unquoted ")". Quoted names are looked up like any others.
    if (!t.tag1 && t.At(0) == ')') break;
    if (IsFiller(t)) continue;
    int32_t column = table->FindColumn(t.c_str());
    if (column < 0) {
      Say("Error: Column doesn't exists!");
      return false;
    }
    if (TNTableCol::KindOf(table->Column(column).type) == TNKind::None) {
      Say("Error: Unknown data type!");
      return false;
    }
    // names holds token positions, not column indices. The column is found again by name when the
    // value is stored.
    names.push_back(i);
  }

  std::vector<int32_t> values;
  int32_t after = n - i - 1;  // tokens after the closing ")"
  // VALUES, the two parentheses and the values with their commas come to 2 × names + 2 tokens: 4
  // for one name, 6 for two. Fewer tokens leave values empty, and the insert fails below.
  if (!names.empty() && after >= 2 * static_cast<int32_t>(names.size()) + 2) {
    int32_t v = i + 1;
    while (v + 1 < n && !(Is(tokens[v], "VALUES") && tokens[v + 1].Equals("("))) ++v;
    if (v + 1 < n) {
      for (int32_t q = v + 2; q < n; ++q) {
        const TNString& t = tokens[q];
        if (!t.tag1 && t.At(0) == ')') break;
        // A quoted value is a value whatever it begins with ("(1)", ", " or the empty text).
        if (!t.tag1 && IsFiller(t)) continue;
        values.push_back(q);
      }
    }
  }
  // The counts must agree exactly, so (a, b) VALUES (1) fails before any row is added. Values pair
  // with names by position.
  if (values.size() != names.size()) return false;

  int32_t row = table->AddRow();
  if (row < 0) return false;
  for (size_t k = 0; k < names.size(); ++k) {
    const char* name = tokens[names[k]].c_str();
    const TNString& value = tokens[values[k]];
    int32_t type = table->Column(table->FindColumn(name)).type;
    bool ok = false;
    switch (TNTableCol::KindOf(type)) {
      case TNKind::Integer:
        ok = table->SetInt(name, row, Digits(value));
        break;
      case TNKind::Text:
        ok = table->SetText(name, row, value);
        break;
      case TNKind::Time: {
        TNTime when;
        when.SetUnixTime(Digits(value));
        ok = table->SetTime(name, row, when);
        break;
      }
      case TNKind::Boolean:
        // Booleans are stored: TRUE/FALSE in any case, or a number (not 0 is true).
        if (Is(value, "TRUE")) {
          ok = table->SetInt(name, row, 1);
        } else if (Is(value, "FALSE")) {
          ok = table->SetInt(name, row, 0);
        } else if (IsNumber(value)) {
          // Any other text stores nothing and fails the insert.
          ok = table->SetInt(name, row, Digits(value));
        }
        break;
      case TNKind::None:
        break;
    }
    if (!ok) {
      Say("Error occured due setting values!");
      // The row stays in place but no longer live, so queries skip it. Values already set in it
      // stay.
      table->SetLive(row, false);
      return false;
    }
  }
  return true;
}

// Accepts CREATE TABLE name or CREATE TEMPORARY TABLE name, then column definitions. Each
// definition is a name, the next unmarked word TNTableCol knows as a type, an optional ( length ),
// and the flags unsigned, not null and auto_increment up to the next , or ).
bool TNMTSQL::RunCreate(TNTableIndex& r) {
  TNStringList& tokens = r.tokens;
  int32_t n = tokens.Count();
  int32_t k;
  if (n > 2 && Is(tokens[1], "TABLE")) {
    k = 2;
  } else if (n > 3 && Is(tokens[1], "TEMPORARY") && Is(tokens[2], "TABLE")) {
    k = 3;
    r.temporary = 1;
  } else {
    return false;
  }
  if (r.fromList.Add(tokens[k].c_str()) < 0) return false;
  for (int32_t i = 0; i <= k; ++i) tokens[i].mark = 1;
  if (!Resolve(r, false)) return false;
  TNDatabase* db = Database(r.databaseIndex);
  // AddTable returns an existing table of that name, so a repeated CREATE reuses it.
  int32_t ti = db->AddTable(r.tableName.c_str());
  if (ti < 0) return false;
  r.tableIndex = ti;
  r.sourceTable = db->Table(ti);
  TNTable* table = r.sourceTable;

  int32_t i = k + 1;
  while (i < n) {
    TNString& name = tokens[i];
    // Marked tokens and separators between definitions are passed over.
    if (name.mark || IsFiller(name)) {
      ++i;
      continue;
    }
    name.mark = 1;
    int32_t type = -1;
    int32_t q = i + 1;
    for (; q < n; ++q) {
      if (tokens[q].mark) continue;
      type = TNTableCol::TypeCodeOfWord(tokens[q].c_str());
      if (type >= 0) break;
    }
    // No type found, or type code 255, ends the definitions. The columns made so far are kept, and
    // the statement still returns true.
    if (type < 0 || type == 255) break;
    tokens[q].mark = 1;
    // The length is 1 unless ( n ) follows the type. A type followed by ( 30 ) gives length 30.
    int32_t length = 1;
    ++q;
    if (q + 2 < n && tokens[q].Equals("(") && IsNumber(tokens[q + 1]) &&
        tokens[q + 2].Equals(")")) {
      length = Digits(tokens[q + 1]);
      tokens[q].mark = tokens[q + 1].mark = tokens[q + 2].mark = 1;
      q += 3;
    }
    bool isUnsigned = false;
    bool notNull = false;
    bool autoIncrement = false;
    for (; q < n; ++q) {
      TNString& t = tokens[q];
      if (t.At(0) == ',' || t.At(0) == ')') break;
      if (t.mark) continue;
      if (Is(t, "unsigned")) {
        isUnsigned = true;
        t.mark = 1;
      } else if (Is(t, "auto_increment")) {
        autoIncrement = true;
        t.mark = 1;
      } else if (Is(t, "not") && q + 1 < n && !tokens[q + 1].mark && Is(tokens[q + 1], "null")) {
        notNull = true;
        t.mark = tokens[q + 1].mark = 1;
        ++q;
      }
    }
    int32_t column = table->AddColumn(name.c_str(), type, length);
    // A column that cannot be added also ends the definitions, and the statement still returns
    // true.
    if (column < 0) break;
    table->SetColumnFlags(column, isUnsigned, notNull, autoIncrement);
    // q stands on the , or ) that ended the flags, so the next definition starts after it.
    i = q + 1;
  }
  return true;
}
