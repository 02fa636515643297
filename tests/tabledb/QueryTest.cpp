// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tabledb/TNAllocFault.h"
#include "tabledb/TNAppDatabases.h"
#include "tabledb/TNMTSQL.h"
#include "tabledb/TNTable.h"

namespace {

// One token as the tests compare it: the text, tag1 (1 when the text came from inside quotes) and
// tag2 (the operator code, 0 for anything that is not an operator). Equality is field-wise, so
// whole token vectors can be checked with one EXPECT_EQ.
struct Tok {
  std::string text;
  int32_t quoted;
  int32_t code;
  bool operator==(const Tok& o) const {
    return text == o.text && quoted == o.quoted && code == o.code;
  }
};

// Lets gtest print a mismatching token as [text|quoted|code] in its failure output.
std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "[" << t.text << "|" << t.quoted << "|" << t.code << "]";
}

// Tokenizes a statement into plain Tok values. It also expects Tokenize to report success and
// every entry's mark to stay 0, so a case fails if the tokenizer leaves any entry marked.
std::vector<Tok> Tokens(const char* statement) {
  TNStringList list;
  EXPECT_TRUE(TNMTSQL::Tokenize(statement, list));
  std::vector<Tok> out;
  for (int32_t i = 0; i < list.Count(); ++i) {
    out.push_back({list[i].Str(), list[i].tag1, list[i].tag2});
    EXPECT_EQ(list[i].mark, 0);
  }
  return out;
}

TEST(QueryTokens, Splitting) {
  struct Case {
    const char* statement;
    std::vector<Tok> tokens;
  };
  // Rules traced by these cases: spaces split words, while commas and parentheses become tokens of
  // their own. An operator glued to a word stays part of it ("x=" has code 0). A quoted value
  // keeps inner spaces and commas, loses its outer padding, and keeps a backslash-escaped quote as
  // written. A quote left open yields an unquoted token, and two adjacent quoted values stay
  // separate. Only an upper-case LIKE gets code 10.
  const Case cases[] = {
      {"SELECT * FROM t", {{"SELECT", 0, 0}, {"*", 0, 53}, {"FROM", 0, 0}, {"t", 0, 0}}},
      {"select a,b from `t`",
       {{"select", 0, 0}, {"a", 0, 0}, {",", 0, 0}, {"b", 0, 0}, {"from", 0, 0}, {"t", 1, 0}}},
      {"x='a'", {{"x=", 0, 0}, {"a", 1, 0}}},  // an operator must stand apart from a quote
      {"a = 'b c, d'", {{"a", 0, 0}, {"=", 0, 1}, {"b c, d", 1, 0}}},
      // A quote as the first byte is ordinary, so the next one opens a quote.
      {"'first' x", {{"'first", 0, 0}, {" x", 0, 0}}},
      {"a = ''", {{"a", 0, 0}, {"=", 0, 1}, {"", 1, 0}}},
      {"a = '' ,", {{"a", 0, 0}, {"=", 0, 1}, {"", 1, 0}, {",", 0, 0}}},
      {"v = 'it\\'s'", {{"v", 0, 0}, {"=", 0, 1}, {"it\\'s", 1, 0}}},
      {"a = 'open end", {{"a", 0, 0}, {"=", 0, 1}, {"open end", 0, 0}}},
      {"a = ' padded '", {{"a", 0, 0}, {"=", 0, 1}, {"padded", 1, 0}}},
      {"SELECT\t*\nFROM", {{"SELECT\t*\nFROM", 0, 0}}},  // tabs and line feeds are ordinary
      {"f(1)", {{"f", 0, 0}, {"(", 0, 0}, {"1", 0, 0}, {")", 0, 0}}},
      {"a\\'b c", {{"a\\'b", 0, 0}, {"c", 0, 0}}},
      {"x '=' y", {{"x", 0, 0}, {"=", 1, 1}, {"y", 0, 0}}},
      {"a   b  ", {{"a", 0, 0}, {"b", 0, 0}}},
      {"x' y'", {{"x", 0, 0}, {"y", 1, 0}}},
      {"x 'a''b' c", {{"x", 0, 0}, {"a", 1, 0}, {"b", 1, 0}, {"c", 0, 0}}},
      {"n LIKE 'x%' or n like y",
       {{"n", 0, 0},
        {"LIKE", 0, 10},
        {"x%", 1, 0},
        {"or", 0, 0},
        {"n", 0, 0},
        {"like", 0, 0},
        {"y", 0, 0}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.statement), c.tokens) << c.statement;
}

TEST(QueryTokens, OperatorCodes) {
  struct Case {
    const char* text;
    int32_t code;
  };
  // Comparisons map to 1 through 10, arithmetic to 51 through 54 and the conjunctions to 101 and
  // 102; "!=", "<>" and "><" share 4. Words match only in upper case. Anything unknown gives 0,
  // including a longer run such as "====" and the empty string.
  const Case cases[] = {{"=", 1},    {"==", 2},  {"===", 3}, {"!=", 4}, {"<>", 4},    {"><", 4},
                        {"!==", 5},  {">", 6},   {">=", 7},  {"<", 8},  {"<=", 9},    {"LIKE", 10},
                        {"+", 51},   {"-", 52},  {"*", 53},  {"/", 54}, {"AND", 101}, {"OR", 102},
                        {"like", 0}, {"and", 0}, {"Or", 0},  {"=>", 0}, {"====", 0},  {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(TNMTSQL::OperatorCode(c.text), c.code) << c.text;
}

// Each test gets a fresh engine with one database "db" made current and a table t. The table has
// one column of each of the type codes 0, 50, 100 and 150 and six rows. Every message the engine
// produces collects in the attached list.
class Query : public ::testing::Test {
 protected:
  void SetUp() override {
    // The database must be current for unqualified names such as "FROM t" to resolve; the ASSERTs
    // stop the test before any query if either step fails.
    ASSERT_EQ(sql.AddDatabase("db"), 0);
    ASSERT_NE(sql.UseDatabase("db"), nullptr);
    sql.AttachMessages(&messages);
    TNDatabase* db = sql.Database(0);
    t = db->Table(db->AddTable("t"));
    t->AddColumn("a", 0, 0);
    // The length 20 given here reappears on the result column built for "SELECT name".
    t->AddColumn("name", 50, 20);
    t->AddColumn("d", 100, 0);
    t->AddColumn("b", 150, 0);
    // Caption of column 1 ("name"); SelectListBuildsTheResultTable expects it copied into the
    // result table.
    t->SetCaption(1, "Jméno");
    struct Row {
      int32_t a;
      const char* name;
      int32_t d;
      int32_t b;
    };
    // Column a repeats 1 on rows 0, 3 and 5 so that ties and OR order can be observed. "Alpha" and
    // "alphabet" share a prefix for LIKE and case-folded sorting. Column d holds increasing
    // numbers for ordering comparisons on the time column, and b alternates 1 and 0.
    const Row rows[] = {{1, "Alpha", 1000, 1},    {2, "beta", 2000, 0},  {3, "Gamma", 3000, 1},
                        {1, "alphabet", 4000, 0}, {5, "Delta", 5000, 1}, {1, "gone", 6000, 1}};
    for (const Row& r : rows) {
      int32_t i = t->AddRow();
      t->SetInt("a", i, r.a);
      t->SetText("name", i, r.name);
      t->SetInt("d", i, r.d);
      t->SetInt("b", i, r.b);
    }
    t->SetLive(5, false);  // a deleted row never matches
  }

  // Collects the index entries in the order the query left them. That is the match order, which
  // after an OR or an ORDER BY differs from row order.
  std::vector<int32_t> Rows(const TNTableIndex* r) {
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < r->MatchCount(); ++i) rows.push_back(r->Entry(i));
    return rows;
  }

  // Returns the collected messages and then empties the list, so each call sees only what was
  // added since the previous call.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < messages.Count(); ++i) out.push_back(messages[i].Str());
    messages.SetCount(0);
    return out;
  }

  TNMTSQL sql;
  TNStringList messages;
  TNTable* t = nullptr;
};

TEST_F(Query, ConditionsLeftToRightWithoutPrecedence) {
  struct Case {
    const char* where;
    std::vector<int32_t> rows;
  };
  // Each condition acts on the result of the ones before it, with no AND-over-OR precedence: AND
  // keeps only the current matches that pass, and OR appends the rows that newly pass after them.
  // Trace for "a = 5 OR a = 1 AND a != 5": a = 5 gives {4}; OR a = 1 appends 0 and 3, giving {4,
  // 0, 3}; AND a != 5 removes 4 and moves the last entry 3 into its slot, giving {3, 0}. Text
  // compares ignore case, a quoted "-5" reads as 5, and a boolean matches any nonzero value as
  // true.
  const Case cases[] = {
      {"", {0, 1, 2, 3, 4}},
      {"WHERE 1", {0, 1, 2, 3, 4}},
      {"WHERE 0", {0, 1, 2, 3, 4}},
      {"WHERE a = 1", {0, 3}},
      {"where a == 1", {0, 3}},
      {"WHERE a === 1", {0, 3}},
      {"WHERE a = 1 OR a = 2", {0, 3, 1}},
      {"WHERE a = 1 AND a = 2", {}},
      {"WHERE a > 1 AND a < 3", {1}},
      {"WHERE a = 1 OR a = 2 AND a = 2", {1}},  // (a = 1 OR a = 2) AND a = 2
      {"WHERE a = 2 AND a = 2 OR a = 1", {1, 0, 3}},
      {"WHERE a = 1 or a = 3", {0, 3, 2}},          // conjunctions in any case
      {"WHERE a = 5 OR a = 1 AND a != 5", {3, 0}},  // the last survivor fills the gap
      {"WHERE a = '-5'", {4}},
      {"WHERE a != 1", {1, 2, 4}},
      {"WHERE a <> 1", {1, 2, 4}},
      {"WHERE a !== 1", {1, 2, 4}},
      {"WHERE a >= 3", {2, 4}},
      {"WHERE a <= 2", {0, 1, 3}},
      {"WHERE a + 1", {}},  // arithmetic codes compare nothing
      {"WHERE a LIKE 1", {}},
      {"WHERE name = 'ALPHA'", {0}},
      {"WHERE name != alpha", {1, 2, 3, 4}},
      {"WHERE name LIKE 'alp%'", {0, 3}},
      {"WHERE name LIKE '%TA'", {1, 4}},
      {"WHERE name LIKE '%ph%'", {0, 3}},
      {"WHERE name LIKE 'beta'", {1}},
      {"WHERE name LIKE 'be%'", {}},  // three bytes: the "%" is literal
      {"WHERE name > a", {}},
      {"WHERE d > 2500", {2, 3, 4}},
      {"WHERE d = 3000", {2}},
      {"WHERE d <= 2000", {0, 1}},
      {"WHERE d != 1000 AND d < 4000", {1, 2}},
      {"WHERE b = 1", {0, 2, 4}},
      {"WHERE b = 7", {0, 2, 4}},
      {"WHERE b <> 1", {1, 3}},
      {"WHERE b > 0", {}},
      // A bare number after AND or OR ends the clause and filters nothing.
      {"WHERE a = 2 OR 0", {1, 0, 2, 3, 4}},
      {"WHERE a = 2 AND 0", {1}},
      {"WHERE a = 2 AND 7 OR a = 1", {1}},
  };
  // Ordering comparisons on the boolean column, LIKE on an integer column, arithmetic codes and a
  // text column compared with ">" all match nothing.
  for (const Case& c : cases) {
    std::string statement = std::string("SELECT * FROM t ") + c.where;
    // After OR, a bare number appends every live row not yet matched, as "a = 2 OR 0" shows. After
    // AND, any condition following the bare number is ignored.
    TNTableIndex* r = sql.Query(statement.c_str());
    ASSERT_NE(r, nullptr) << statement;
    EXPECT_EQ(Rows(r), c.rows) << statement;
    // A plain SELECT holds no entries beyond its matches, and it reports exactly one message, the
    // match count.
    EXPECT_EQ(r->Count(), r->MatchCount());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Items found: " + std::to_string(c.rows.size())})
        << statement;
  }
}

// The conditions list keeps the parsed WHERE clause with each column resolved. "name" is column 1,
// has type 50 and is the first text column, hence position 0. The first condition carries no
// conjunction. The trailing bare "2" is stored as a condition named "2" with code 0 even though it
// filters nothing. The index also records the statement kind and the database and table it read.
TEST_F(Query, ConditionsAreRecorded) {
  TNTableIndex* r = sql.Query("SELECT * FROM t WHERE name LIKE 'x%' OR a >= 3 AND 2");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->conditions.Count(), 3);
  const TNColumn& first = r->conditions[0];
  EXPECT_EQ(first.name.Str(), "name");
  EXPECT_EQ(first.value.Str(), "x%");
  EXPECT_EQ(first.code, 10);
  EXPECT_EQ(first.conjunction, 0);
  EXPECT_EQ(first.columnIndex, 1);
  EXPECT_EQ(first.columnType, 50);
  EXPECT_EQ(first.columnPosition, 0);
  EXPECT_EQ(r->conditions[1].conjunction, TNColumn::kOr);
  EXPECT_EQ(r->conditions[1].code, 7);
  EXPECT_EQ(r->conditions[2].name.Str(), "2");
  EXPECT_EQ(r->conditions[2].code, 0);
  EXPECT_EQ(r->conditions[2].conjunction, TNColumn::kAnd);
  EXPECT_EQ(r->kind, TNTableIndex::kSelect);
  EXPECT_EQ(r->databaseName.Str(), "db");
  EXPECT_EQ(r->databaseIndex, 0);
  EXPECT_EQ(r->tableName.Str(), "t");
  EXPECT_EQ(r->tableIndex, 0);
  EXPECT_EQ(r->sourceTable, t);
}

TEST_F(Query, FailuresAndTheirMessages) {
  struct Case {
    const char* statement;
    std::vector<std::string> messages;
  };
  // A failing statement returns nullptr, and several failures add no message at all. Table names
  // match case-sensitively, so "T" is not found. With an unknown ORDER BY column, the count
  // message comes before the column error, because the rows are matched before the sort key is
  // looked up.
  const Case cases[] = {
      {"UPDATE t SET a = 1", {"Unrecognized command."}},
      {"replace into t values (1)", {"Unrecognized command."}},
      {"DROP TABLE t", {}},
      {"SELECT * FROM t WHERE zz = 1", {"Error: Column doesn't exists!"}},
      {"SELECT zz FROM t", {"Error: Table column \"zz\" doesn't exists!"}},
      {"SELECT a, zz FROM t", {"Error: Table column \"zz\" doesn't exists!"}},
      {"SELECT * FROM nope", {"ERROR: No table selected!"}},
      {"SELECT * FROM T", {"ERROR: No table selected!"}},
      {"SELECT *", {"ERROR: No table selected!"}},
      {"SELECT * FROM other.t", {"ERROR: No database selected!"}},
      {"SELECT * FROM t WHERE a =", {}},
      {"SELECT * FROM t WHERE", {}},
      {"SELECT * FROM t WHERE a like 1", {}},
      {"SELECT * FROM t WHERE a = 1 AND", {}},
      {"SELECT * FROM t LIMIT", {}},
      {"SELECT * FROM t LIMIT x", {}},
      {"SELECT", {}},
      {"SELECT a,", {}},
      {"SELECT 5 FROM t", {}},
      {"SELECT * FROM 5", {}},
      {"SELECT * FROM t ORDER BY", {}},
      {"SELECT * FROM t ORDER BY 3", {}},
      {"SELECT * FROM t ORDER BY zz",
       {"Items found: 5", "Error: Table column \"zz\" doesn't exists!"}},
      {"SELECT * FROM t GROUP BY a,", {}},
  };
  for (const Case& c : cases) {
    // The result count is read before each statement so that the growth of exactly one entry can
    // be checked.
    int32_t before = sql.ResultCount();
    EXPECT_EQ(sql.Query(c.statement), nullptr) << c.statement;
    EXPECT_EQ(Messages(), c.messages) << c.statement;
    EXPECT_EQ(sql.ResultCount(), before + 1) << c.statement;  // kept also when it failed
  }
  // An empty statement returns nullptr as well; its messages are not checked here.
  EXPECT_EQ(sql.Query(""), nullptr);
}

TEST_F(Query, OutOfMemoryMessages) {
  // Growths of "SELECT name FROM t", in order: the result object, the ResultTable, its column,
  // the row list, its final size, the group list.
  struct Case {
    int32_t failing;
    bool ok;
    std::vector<std::string> messages;
  };
  // Arm(n) makes the n-th growth in the list above fail. When the result object fails, no result
  // exists at all; any later failure keeps the result entry. A failed row list is not an error:
  // the query succeeds with no matches and no count message. A failed group list is reported after
  // the count message. With 7, none of the six listed growths fails.
  const Case cases[] = {
      {1, false, {}},
      {2, false, {"ResultTable create error!"}},
      {3, false, {"Error occurred during adding new column to ResultTable."}},
      {4, true, {}},  // no row list: nothing matched, nothing counted
      {6, false, {"Items found: 5", "Error: Unable to alocate group-index memory!"}},
      {7, true, {"Items found: 5"}},
  };
  for (const Case& c : cases) {
    TNAllocFault::Arm(c.failing);
    TNTableIndex* r = sql.Query("SELECT name FROM t");
    // Disarming right after the query lets the checks and the next case allocate normally.
    TNAllocFault::Disarm();
    EXPECT_EQ(r != nullptr, c.ok) << c.failing;
    EXPECT_EQ(Messages(), c.messages) << c.failing;
    // The fixture's engine has run no query before this first case, so a failed result object
    // leaves the count at 0.
    if (c.failing == 1) {
      EXPECT_EQ(sql.ResultCount(), 0);
      continue;
    }
    // Every other case appended one result, whether or not the query returned it, so the newest
    // entry belongs to this case.
    TNTableIndex* last = sql.Result(sql.ResultCount() - 1);
    if (c.failing == 3) {
      EXPECT_EQ(last->resultTable->ColumnCount(), 0);
    }
    if (c.failing == 4) {
      EXPECT_EQ(last->MatchCount(), 0);
    }
  }
}

// Keywords match in any case, so both statements select the same rows and the lower-case one is
// still a SELECT.
TEST_F(Query, LowerCaseStatementsWork) {
  TNTableIndex* upper = sql.Query("SELECT name FROM t WHERE a = 1");
  TNTableIndex* lower = sql.Query("select name from t where a = 1");
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(Rows(upper), Rows(lower));
  EXPECT_EQ(lower->kind, TNTableIndex::kSelect);
}

TEST_F(Query, SelectListBuildsTheResultTable) {
  struct Case {
    const char* statement;
    std::vector<std::string> columns;
  };
  // The result table takes column definitions only, never rows. An "AS" alias is dropped and the
  // source name kept, a column named twice appears once, and "*" takes every column in table
  // order. A DELETE builds an empty result table.
  const Case cases[] = {
      {"SELECT name FROM t", {"name"}},      {"SELECT a AS x, name FROM t", {"a", "name"}},
      {"SELECT b, a, b FROM t", {"b", "a"}}, {"SELECT * FROM t", {"a", "name", "d", "b"}},
      {"DELETE FROM t WHERE a = 99", {}},
  };
  for (const Case& c : cases) {
    TNTableIndex* r = sql.Query(c.statement);
    ASSERT_NE(r, nullptr) << c.statement;
    ASSERT_NE(r->resultTable, nullptr);
    std::vector<std::string> got;
    for (int32_t i = 0; i < r->resultTable->ColumnCount(); ++i) {
      got.push_back(r->resultTable->Column(i).name.Str());
    }
    EXPECT_EQ(got, c.columns) << c.statement;
    EXPECT_EQ(r->resultTable->RowCount(), 0);
  }
  // The result column copies caption, length and type from the source column.
  TNTableIndex* r = sql.Query("SELECT name FROM t");
  const TNTableCol& col = r->resultTable->Column(0);
  EXPECT_EQ(col.caption.Str(), "Jméno");
  EXPECT_EQ(col.length, 20);
  EXPECT_EQ(col.type, 50);
  EXPECT_EQ(r->selectList.Count(), 1);
  EXPECT_EQ(r->fromList[0].Str(), "t");
}

TEST_F(Query, LimitForms) {
  struct Case {
    const char* tail;
    int32_t offset;
    int32_t count;
    std::vector<int32_t> rows;
  };
  // LIMIT keeps count rows from offset on; the sign of a number is ignored.
  const Case cases[] = {
      {"LIMIT 2", 0, 2, {0, 1}},
      {"LIMIT 1 , 2", 1, 2, {1, 2}},
      {"LIMIT 1,2", 1, 2, {1, 2}},
      {"LIMIT 5 , 10", 5, 10, {}},
      {"LIMIT 3, 10", 3, 10, {3, 4}},
      {"LIMIT 0", 0, 0, {}},
      {"LIMIT -3", 0, 3, {0, 1, 2}},
      {"LIMIT 2 ,", 0, 2, {0, 1}},
      {"LIMIT 1 LIMIT 4", 0, 4, {0, 1, 2, 3}},  // the last LIMIT counts
      {"WHERE a = 1 OR a = 3 LIMIT 1, 5", 1, 5, {3, 2}},
  };
  // One number sets the count; two set offset and count, with or without spaces around the comma,
  // and a trailing comma is ignored. The offset counts from the matches: "WHERE a = 1 OR a = 3"
  // matches 0, 3, 2, and "LIMIT 1, 5" skips the first, leaving 3 and 2. An offset of 5 past five
  // matches leaves nothing.
  for (const Case& c : cases) {
    std::string statement = std::string("SELECT * FROM t ") + c.tail;
    TNTableIndex* r = sql.Query(statement.c_str());
    ASSERT_NE(r, nullptr) << statement;
    EXPECT_EQ(r->hasLimit, 1);
    EXPECT_EQ(r->limitOffset, c.offset) << statement;
    EXPECT_EQ(r->limitCount, c.count) << statement;
    EXPECT_EQ(Rows(r), c.rows) << statement;
    // The group list has one entry for each row kept after LIMIT.
    EXPECT_EQ(r->groupList.size(), c.rows.size());
  }
  // Without LIMIT the flag stays 0.
  TNTableIndex* r = sql.Query("SELECT * FROM t");
  EXPECT_EQ(r->hasLimit, 0);
}

TEST_F(Query, OrderByAndGroupBy) {
  struct Case {
    const char* tail;
    std::vector<int32_t> rows;
  };
  // Sorting is stable and happens before LIMIT. In "ORDER BY a, name DESC", the two live rows with
  // a = 1 order by name descending, "alphabet" before "Alpha", giving 3, 0, then 1, 2, 4. In
  // "ORDER BY b DESC, a", the b = 1 rows 0, 2, 4 come first by a, then row 3 (a = 1) and row 1 (a
  // = 2).
  const Case cases[] = {
      {"ORDER BY a", {0, 3, 1, 2, 4}},  // equal keys keep the match order
      {"ORDER BY a DESC", {4, 2, 1, 0, 3}},
      {"ORDER BY a DESC, name ASC", {4, 2, 1, 0, 3}},
      {"ORDER BY a, name DESC", {3, 0, 1, 2, 4}},
      {"order by name", {0, 3, 1, 4, 2}},  // A-Z fold onto a-z
      {"ORDER BY d DESC LIMIT 2", {4, 3}},
      {"ORDER BY b DESC, a", {0, 2, 4, 3, 1}},
      {"WHERE a < 3 ORDER BY name DESC", {1, 3, 0}},
  };
  for (const Case& c : cases) {
    std::string statement = std::string("SELECT * FROM t ") + c.tail;
    TNTableIndex* r = sql.Query(statement.c_str());
    ASSERT_NE(r, nullptr) << statement;
    EXPECT_EQ(Rows(r), c.rows) << statement;
  }
  // The count messages of the loop's queries are dropped so only this statement's messages are
  // compared.
  messages.SetCount(0);
  // GROUP BY keys are parsed and announced as messages but do not group rows. On both key lists,
  // tag1 is 1 for DESC and 0 otherwise, and every group entry stays -1.
  TNTableIndex* r = sql.Query("SELECT a FROM t GROUP BY b DESC, a ORDER BY name DESC, a");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->groupBy.Count(), 2);
  EXPECT_EQ(r->groupBy[0].Str(), "b");
  EXPECT_EQ(r->groupBy[0].tag1, 1);
  EXPECT_EQ(r->groupBy[1].tag1, 0);
  ASSERT_EQ(r->orderBy.Count(), 2);
  EXPECT_EQ(r->orderBy[0].Str(), "name");
  EXPECT_EQ(r->orderBy[0].tag1, 1);
  EXPECT_EQ(r->orderBy[1].Str(), "a");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Items found: 5", "GroupBy: b", "GroupBy: a"}));
  EXPECT_EQ(r->groupList, std::vector<int32_t>(5, -1));  // rows are not grouped
}

// DELETE marks the matched rows as not live instead of removing them, so row numbers stay valid
// and later queries skip those rows. The second DELETE sorts the live rows 2 (a = 3) and 4 (a = 5)
// by a descending and keeps one, so only row 4 goes.
TEST_F(Query, DeleteClearsTheLiveFlagOfTheSelectedRows) {
  TNTableIndex* r = sql.Query("DELETE FROM t WHERE a = 1 OR name = 'beta'");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, TNTableIndex::kDelete);
  EXPECT_EQ(Rows(r), (std::vector<int32_t>{0, 3, 1}));
  EXPECT_EQ(t->RowCount(), 6);  // rows keep their place
  for (int32_t row : {0, 1, 3, 5}) EXPECT_FALSE(t->IsLive(row)) << row;
  for (int32_t row : {2, 4}) EXPECT_TRUE(t->IsLive(row)) << row;
  EXPECT_EQ(Rows(sql.Query("SELECT * FROM t")), (std::vector<int32_t>{2, 4}));
  ASSERT_NE(sql.Query("DELETE FROM t ORDER BY a DESC LIMIT 1"), nullptr);
  EXPECT_EQ(Rows(sql.Query("select * from t")), (std::vector<int32_t>{2}));
}

TEST_F(Query, InsertStoresByKind) {
  // Adds an integer-kind column "id" (type 2) at index 4, with all three flags set, auto increment
  // among them.
  ASSERT_EQ(t->AddColumn("id", 2, 0), 4);
  t->SetColumnFlags(4, true, true, true);
  // Values go to the columns in the listed order, not in table order. The quoted text keeps its
  // parentheses and comma, "-7" goes into the integer column as 7, and TRUE into the boolean as 1.
  // 86400 goes into the time column as a Unix time, and the explicit 99 into "id".
  TNTableIndex* r =
      sql.Query("INSERT INTO t (name, a, d, b, `id`) VALUES ('(new), row', '-7', 86400, TRUE, 99)");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, TNTableIndex::kInsert);
  ASSERT_EQ(t->RowCount(), 7);
  TNString out;
  t->GetText("name", 6, out);
  EXPECT_EQ(out.Str(), "(new), row");
  t->GetText("a", 6, out);
  EXPECT_EQ(out.Str(), "7");  // digits only, as conditions read them
  t->GetText("b", 6, out);
  EXPECT_EQ(out.Str(), "1");
  t->GetText("id", 6, out);
  EXPECT_EQ(out.Str(), "99");  // a given value wins over the row id
  TNTime expected;
  expected.SetUnixTime(86400);
  EXPECT_EQ(t->Row(6).times[0].Compare(expected), 0);

  // Without a value for "id", the column takes the row's id, which is 8 for row 7; false stores 0
  // in the boolean column.
  ASSERT_NE(sql.Query("INSERT INTO t (a, name, b) VALUES (4, 'x', false)"), nullptr);
  t->GetText("id", 7, out);
  EXPECT_EQ(out.Str(), std::to_string(t->Row(7).id));  // auto increment
  EXPECT_EQ(t->Row(7).id, 8);
  t->GetText("b", 7, out);
  EXPECT_EQ(out.Str(), "0");
  // Columns left out of the list keep their initial cells. A quoted "5" stores 1 in the boolean
  // column, and a trailing semicolon is accepted.
  EXPECT_NE(sql.Query("INSERT INTO t (b, a) VALUES (0, 2)"), nullptr);
  EXPECT_NE(sql.Query("insert into t (b) values ('5') ;"), nullptr);
  t->GetText("b", 9, out);
  EXPECT_EQ(out.Str(), "1");
  // The inserted rows are live and found by conditions; of all live rows, only row 7 has a = 4.
  EXPECT_EQ(Rows(sql.Query("SELECT * FROM t WHERE a = 4")), (std::vector<int32_t>{7}));
}

TEST_F(Query, InsertFailures) {
  // Column 4 has type 255, which has no cells, so a value given for it cannot be stored.
  ASSERT_EQ(t->AddColumn("f", 255, 0), 4);
  struct Case {
    const char* statement;
    std::vector<std::string> messages;
    int32_t rowsAfter;  // rows of t afterwards (6 before)
    bool lastLive;
  };
  // Most failures happen before a row is added, so t keeps 6 rows and its last row is the
  // fixture's deleted row 5. Only a value the boolean column rejects fails after the row exists,
  // leaving row 6 added but not live. Fewer values than columns, a missing INTO and "VALUE" fail
  // without a message.
  const Case cases[] = {
      {"INSERT INTO t (a, name, b) VALUES (1, 'x')", {}, 6, false},
      {"INSERT INTO t (a, zz) VALUES (1, 2)", {"Error: Column doesn't exists!"}, 6, false},
      {"INSERT INTO t (a, f) VALUES (1, 2)", {"Error: Unknown data type!"}, 6, false},
      {"INSERT INTO nope (a) VALUES (1)", {"ERROR: No table selected!"}, 6, false},
      {"INSERT INTO x.t (a) VALUES (1)", {"ERROR: No database selected!"}, 6, false},
      {"INSERT t (a) VALUES (1) ; ;", {}, 6, false},
      {"INSERT INTO t (a) VALUES(1", {}, 6, false},  // nine tokens
      {"INSERT INTO t (a) VALUE (1) ;", {}, 6, false},
      {"INSERT INTO t (a, b) VALUES (1, maybe)", {"Error occured due setting values!"}, 7, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sql.Query(c.statement), nullptr) << c.statement;
    EXPECT_EQ(Messages(), c.messages) << c.statement;
    EXPECT_EQ(t->RowCount(), c.rowsAfter) << c.statement;
    EXPECT_EQ(t->IsLive(t->RowCount() - 1), c.lastLive) << c.statement;
  }
}

// Running the same CREATE TABLE twice adds neither a second table nor more columns. Bare "int" and
// "text" give types 0 and 50 with length 1.
TEST_F(Query, CreateTable) {
  TNDatabase* db = sql.Database(0);
  for (int run = 0; run < 2; ++run) {
    TNTableIndex* r = sql.Query("CREATE TABLE t2 (a int, b text)");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, TNTableIndex::kCreate);
    TNTable* t2 = db->GetTable("t2");
    ASSERT_NE(t2, nullptr);
    ASSERT_EQ(t2->ColumnCount(), 2);
    EXPECT_EQ(t2->Column(0).name.Str(), "a");
    EXPECT_EQ(t2->Column(0).type, 0);
    EXPECT_EQ(t2->Column(0).length, 1);
    EXPECT_EQ(t2->Column(1).type, 50);
    EXPECT_EQ(t2->Column(1).length, 1);
    EXPECT_EQ(db->TableCount(), 2);
  }
  // "float" has type code 255, and a column of that type ends the definitions at once, so t3 is
  // created with no columns.
  ASSERT_NE(sql.Query("CREATE TABLE t3 (a float, b int)"), nullptr);
  ASSERT_NE(db->GetTable("t3"), nullptr);
  EXPECT_EQ(db->GetTable("t3")->ColumnCount(), 0);

  // TEMPORARY sets the temporary flag, and the prefix names the current database. A number in
  // parentheses becomes the length. UNSIGNED, NOT NULL and AUTO_INCREMENT set flags in either
  // case.
  TNTableIndex* r = sql.Query(
      "create temporary table db.tt (x BIGINT(11) UNSIGNED not null AUTO_INCREMENT, y date, "
      "z varchar(5) NOT NULL, w bool, v blob, u int)");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->temporary, 1);
  TNTable* tt = db->GetTable("tt");
  ASSERT_NE(tt, nullptr);
  struct Col {
    const char* name;
    int32_t type;
    int32_t length;
    int flags;  // unsigned, not null, auto increment as bits 1, 2, 4
  };
  // x sets all three flags and z only NOT NULL; types given without a length get 1.
  const Col cols[] = {{"x", 0, 11, 7}, {"y", 100, 1, 0}, {"z", 50, 5, 2}, {"w", 150, 1, 0}};
  ASSERT_EQ(tt->ColumnCount(), 4);  // the blob ends the definitions
  for (int32_t i = 0; i < 4; ++i) {
    const TNTableCol& c = tt->Column(i);
    EXPECT_EQ(c.name.Str(), cols[i].name);
    EXPECT_EQ(c.type, cols[i].type) << cols[i].name;
    EXPECT_EQ(c.length, cols[i].length) << cols[i].name;
    EXPECT_EQ(c.isUnsigned | c.notNull << 1 | c.autoIncrement << 2, cols[i].flags) << cols[i].name;
  }

  // A type change of an existing column ends the definitions; the statement still succeeds.
  ASSERT_NE(sql.Query("CREATE TABLE t2 (b int, c text)"), nullptr);
  // t2 keeps a and b: b is already text, so "b int" stops the definitions before c is read.
  EXPECT_EQ(db->GetTable("t2")->ColumnCount(), 2);

  messages.SetCount(0);
  // Only the statement naming an unattached database produces a message. A missing table name,
  // CREATE INDEX and TEMPORARY without TABLE fail silently.
  const char* failing[] = {"CREATE TABLE", "CREATE INDEX i ON t (a)", "CREATE TEMPORARY t (a int)",
                           "CREATE TABLE other.x (a int)"};
  for (const char* s : failing) EXPECT_EQ(sql.Query(s), nullptr) << s;
  EXPECT_EQ(Messages(), std::vector<std::string>{"ERROR: No database selected!"});
}

// The statements use a quoted table name, backquoted column names, int(1) lengths and a trailing
// semicolon, and they run unchanged. The insert omits ID, which auto-increments to 1, and '' is
// stored as an empty text.
TEST_F(Query, TheGroupsStatementsRunAsTheyStand) {
  ASSERT_NE(sql.Query("CREATE TABLE 'Groups' (`ID` int(1) unsigned NOT NULL auto_increment, "
                      "`ContactID` int(1) unsigned NOT NULL, `Name` text NOT NULL, `Note` text "
                      "NOT NULL);"),
            nullptr);
  ASSERT_NE(sql.Query("INSERT INTO Groups (`ContactID`,`Name`,`Note`) VALUES(1,'Rodina','');"),
            nullptr);
  TNTable* groups = sql.Database(0)->GetTable("Groups");
  ASSERT_NE(groups, nullptr);
  struct Col {
    const char* name;
    int32_t type;
    int flags;
    const char* value;
  };
  const Col cols[] = {
      {"ID", 0, 7, "1"}, {"ContactID", 0, 3, "1"}, {"Name", 50, 2, "Rodina"}, {"Note", 50, 2, ""}};
  ASSERT_EQ(groups->ColumnCount(), 4);
  ASSERT_EQ(groups->RowCount(), 1);
  for (int32_t i = 0; i < 4; ++i) {
    const TNTableCol& c = groups->Column(i);
    EXPECT_EQ(c.name.Str(), cols[i].name);
    EXPECT_EQ(c.type, cols[i].type);
    EXPECT_EQ(c.length, 1);
    EXPECT_EQ(c.isUnsigned | c.notNull << 1 | c.autoIncrement << 2, cols[i].flags) << c.name.Str();
    TNString out;
    EXPECT_TRUE(groups->GetText(cols[i].name, 0, out));
    EXPECT_EQ(out.Str(), cols[i].value);
  }
  // The lower-case pattern finds the stored value, because LIKE folds case.
  EXPECT_EQ(Rows(sql.Query("SELECT Name FROM Groups WHERE Name LIKE 'rod%'")),
            std::vector<int32_t>{0});
}

// A query creates its result entry even when it fails. The entry is named "idx" plus a counter
// that starts at 1. NewResult with a null or empty name takes the next free numbered name, while a
// given name is used even if taken. FindResult returns the first entry with that name.
TEST(QueryResults, AutomaticNames) {
  TNMTSQL sql;
  EXPECT_EQ(sql.Query("SELECT * FROM t"), nullptr);
  EXPECT_EQ(sql.Result(0)->name.Str(), "idx1");
  EXPECT_EQ(sql.NewResult(nullptr), 1);
  EXPECT_EQ(sql.Result(1)->name.Str(), "idx2");
  EXPECT_EQ(sql.NewResult("idx3"), 2);
  EXPECT_EQ(sql.NewResult(""), 3);
  EXPECT_EQ(sql.Result(3)->name.Str(), "idx4");  // idx3 is taken
  EXPECT_EQ(sql.NewResult("idx3"), 4);           // a given name is used as it is
  EXPECT_EQ(sql.FindResult("idx3"), 2);
  EXPECT_EQ(sql.FindResult("idx9"), -1);
  // The counter set here names the next result as it stands.
  sql.SetResultCounter(2130706432);
  EXPECT_EQ(sql.NewResult(nullptr), 5);
  EXPECT_EQ(sql.Result(5)->name.Str(), "idx2130706432");
  EXPECT_EQ(sql.NewResult(nullptr), 6);
  EXPECT_EQ(sql.Result(6)->name.Str(), "idx5");  // back to 1, then past the names in use
}

// Attaching rejects an empty name, a null database and a name already in use. Before any attach,
// nothing is current, so a query reports that no database is selected.
TEST(QueryDatabases, AttachedByName) {
  TNAppDatabases app;
  ASSERT_TRUE(app.Prepare());
  TNMTSQL sql;
  TNStringList messages;
  sql.AttachMessages(&messages);
  EXPECT_EQ(sql.Query("SELECT * FROM Advertisement"), nullptr);
  EXPECT_EQ(messages[0].Str(), "ERROR: No database selected!");
  EXPECT_FALSE(sql.AttachDatabase("", &app.advertisements));
  EXPECT_FALSE(sql.AttachDatabase("ads", nullptr));
  ASSERT_TRUE(sql.AttachDatabase("ads", &app.advertisements));
  EXPECT_FALSE(sql.AttachDatabase("ads", &app.mail));
  ASSERT_TRUE(sql.AttachDatabase("mail", &app.mail));
  EXPECT_EQ(sql.FindDatabase("mail"), 1);
  EXPECT_EQ(sql.FindDatabase(""), -1);
  EXPECT_EQ(sql.UseDatabase("nope"), nullptr);
  EXPECT_EQ(sql.UseDatabase("ads"), &app.advertisements);
  EXPECT_EQ(sql.CurrentDatabaseName().Str(), "ads");
  ASSERT_NE(sql.Query("INSERT INTO Advertisement (Title, Text, Link) VALUES ('T', 'x', 'l')"),
            nullptr);
  TNTable* ads = app.advertisements.GetTable("Advertisement");
  ASSERT_EQ(ads->RowCount(), 1);
  EXPECT_TRUE(app.advertisements.name.IsEmpty());  // attaching does not rename
  // A database prefix selects an attached database by name for that statement, here while "ads" is
  // current.
  EXPECT_EQ(sql.Query("SELECT * FROM mail.Mail")->sourceTable, app.mail.GetTable("Mail"));

  sql.DetachMessages();
  int32_t before = messages.Count();
  // Detaching the current database also clears the current selection, so the next query fails, and
  // its message is lost because the list was detached first.
  EXPECT_TRUE(sql.DetachDatabase("ads"));
  EXPECT_FALSE(sql.DetachDatabase("ads"));
  EXPECT_EQ(sql.CurrentDatabase(), nullptr);
  EXPECT_EQ(sql.Query("SELECT * FROM Advertisement"), nullptr);
  EXPECT_EQ(messages.Count(), before);  // no list attached: dropped
  EXPECT_EQ(ads->RowCount(), 1);        // the database itself is left alone
}

// AttachTo registers the application's five databases under the names checked below. Statements
// then reach each database through a prefix for CREATE, INSERT and SELECT.
TEST(QueryDatabases, TheApplicationsDatabases) {
  TNAppDatabases app;
  ASSERT_TRUE(app.Prepare());
  TNMTSQL sql;
  ASSERT_TRUE(app.AttachTo(sql));
  EXPECT_FALSE(app.AttachTo(sql));  // the names are taken now
  struct Case {
    const char* name;
    TNDatabase* db;
  };
  const Case cases[] = {{"groups", &app.groups},
                        {"spare", &app.spare},
                        {"advertisements", &app.advertisements},
                        {"contacts", &app.contacts},
                        {"mail", &app.mail}};
  for (const Case& c : cases) EXPECT_EQ(sql.Database(sql.FindDatabase(c.name)), c.db) << c.name;
  ASSERT_NE(sql.Query("CREATE TABLE groups.ConGroups (Name text, Note text)"), nullptr);
  EXPECT_NE(app.groups.GetTable("ConGroups"), nullptr);
  ASSERT_NE(sql.Query("INSERT INTO contacts.Contacts (FullName, Gender, BirthDayAlert) VALUES "
                      "('Jana', 2, 1)"),
            nullptr);
  TNTableIndex* r = sql.Query("SELECT FullName FROM contacts.Contacts WHERE BirthDayAlert = 1");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->MatchCount(), 1);
}

}  // namespace
