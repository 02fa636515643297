// SPDX-License-Identifier: GPL-3.0-or-later
// Random statements and damaged tagged texts, with a fixed seed and a fixed number of rounds;
// the sanitizers of the test build watch every access while the invariants are checked.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "tabledb/TNMTSQL.h"
#include "tabledb/TNTable.h"

namespace {

// A table's rows hold exactly one cell per column of each kind, and ids are unique.
void ExpectConsistent(const TNTable& t) {
  // counts is indexed by the integer value of TNKind, and the row checks below pair index 0 with
  // ints, 1 with texts, 2 with times and 3 with bools. A typed column's position must equal the
  // number of earlier columns of the same kind. For example, the kinds int, text, int must have
  // positions 0, 0, 1.
  int32_t counts[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < t.ColumnCount(); ++i) {
    const TNTableCol& c = t.Column(i);
    TNKind kind = TNTableCol::KindOf(c.type);
    // A column of kind None has no cell in any row and takes no position.
    if (kind == TNKind::None) continue;
    ASSERT_EQ(c.position, counts[static_cast<int>(kind)]);
    ++counts[static_cast<int>(kind)];
  }
  std::set<int32_t> ids;
  for (int32_t r = 0; r < t.RowCount(); ++r) {
    const TNTableRow& row = t.Row(r);
    ASSERT_EQ(row.ints.size(), static_cast<size_t>(counts[0]));
    ASSERT_EQ(row.texts.size(), static_cast<size_t>(counts[1]));
    ASSERT_EQ(row.times.size(), static_cast<size_t>(counts[2]));
    ASSERT_EQ(row.bools.size(), static_cast<size_t>(counts[3]));
    // insert reports false in .second for an id it has already seen, so a duplicate row id fails
    // the test.
    ASSERT_TRUE(ids.insert(row.id).second);
  }
}

// Half the rounds damage a valid seed statement and half join random words. Every statement must
// tokenize, and any select or delete result may point only at existing rows of its source table.
TEST(Fuzz, Statements) {
  // The words mix keywords in both letter cases, operators, the table and column names, numbers
  // inside and past the 32-bit range, unbalanced quotes, control characters and a lone high byte.
  static const char* const kWords[] = {
      "SELECT",    "select", "DELETE", "INSERT",     "INTO",       "CREATE",   "TABLE",
      "TEMPORARY", "UPDATE", "FROM",   "WHERE",      "AND",        "OR",       "and",
      "LIKE",      "like",   "LIMIT",  "ORDER",      "GROUP",      "BY",       "ASC",
      "DESC",      "AS",     "VALUES", "NOT",        "NULL",       "unsigned", "auto_increment",
      "int",       "text",   "date",   "bool",       "float",      "*",        "=",
      "!=",        "<>",     ">",      ">=",         "<",          "<=",       "==",
      "+",         "a",      "s",      "d",          "b",          "t",        "db.t",
      "x.t",       "db.",    ".",      "0",          "1",          "-5",       "42",
      "'al%'",     "'%a'",   "`a`",    "\"s\"",      "''",         "'",        "`",
      "\"",        "\\",     "(",      ")",          ",",          ";",        "\t",
      "\r\n",      "\xE1",   "-",      "2100000000", "99999999999"};
  // The fixed seed makes every run produce the same statements, so a failing statement printed by
  // an assertion can be replayed.
  std::mt19937 rng(20260115);
  TNMTSQL sql;
  ASSERT_EQ(sql.AddDatabase("db"), 0);
  sql.UseDatabase("db");
  TNStringList messages;
  // Query messages collect in this list. The loop trims it so that thousands of failing statements
  // cannot grow it without bound.
  sql.AttachMessages(&messages);
  TNDatabase* db = sql.Database(0);
  // Table t with columns a, s, d and b is the target of both the seeds and the random words.
  TNTable* t = db->Table(db->AddTable("t"));
  t->AddColumn("a", 0, 0);
  t->AddColumn("s", 50, 0);
  t->AddColumn("d", 100, 0);
  t->AddColumn("b", 150, 0);
  // Eight rows give WHERE, ORDER BY and LIMIT something to filter: a cycles 0, 1, 2, s alternates
  // beta and alpha, d steps by 1000, and b alternates 0 and 1.
  for (int i = 0; i < 8; ++i) {
    int32_t r = t->AddRow();
    t->SetInt("a", r, i % 3);
    t->SetText("s", r, i % 2 ? "alpha" : "beta");
    t->SetInt("d", r, i * 1000);
    t->SetInt("b", r, i % 2);
  }
  // Valid statements, damaged word by word, reach deep into each kind; pure noise covers the
  // rest.
  static const char* const kSeeds[] = {
      "SELECT * FROM t WHERE a = 1 OR s LIKE 'al%' AND b = 1 ORDER BY a DESC , s LIMIT 1 , 3",
      "DELETE FROM t WHERE d > 2000 AND a != 0 LIMIT 2",
      "INSERT INTO t ( a , s , d , b ) VALUES ( 1 , 'x y' , 5000 , TRUE )",
      "CREATE TABLE u ( k int ( 3 ) unsigned NOT NULL auto_increment , v text , w date )",
      "SELECT a AS x , s FROM db.t GROUP BY a WHERE 1 OR 0"};
  const size_t nWords = sizeof kWords / sizeof kWords[0];
  // The repeated spaces weight the draw toward plain separation. The '\0' entry adds no separator
  // at all, so neighbouring words fuse, as "a" and "=" become "a=".
  const char kSeparators[] = {' ', ' ', ' ', ',', '(', ')', '\'', '\0'};
  // Indexed by r->kind. The final checks read only the four statement kinds listed there.
  int succeeded[7] = {0, 0, 0, 0, 0, 0, 0};
  for (int round = 0; round < 6000; ++round) {
    std::vector<std::string> words;
    if (round % 2 == 0) {
      // The seed is split at single spaces. The piece after the last space is pushed once the loop
      // ends.
      std::string seed = kSeeds[rng() % (sizeof kSeeds / sizeof kSeeds[0])];
      size_t from = 0;
      for (size_t sp; (sp = seed.find(' ', from)) != std::string::npos; from = sp + 1) {
        words.push_back(seed.substr(from, sp - from));
      }
      words.push_back(seed.substr(from));
      // Zero to three edits are made. With zero, the seed runs unchanged, which keeps a steady
      // share of statements that should succeed.
      int edits = static_cast<int>(rng() % 4);
      for (int e = 0; e < edits; ++e) {
        // at may equal words.size(), so an insert can append at the end; erase and replace skip
        // that position.
        size_t at = rng() % (words.size() + 1);
        switch (rng() % 3) {
          case 0:
            words.insert(words.begin() + static_cast<long>(at), kWords[rng() % nWords]);
            break;
          case 1:
            if (at < words.size()) words.erase(words.begin() + static_cast<long>(at));
            break;
          case 2:
            if (at < words.size()) words[at] = kWords[rng() % nWords];
            break;
        }
      }
    } else {
      int count = 1 + static_cast<int>(rng() % 14);
      for (int w = 0; w < count; ++w) words.push_back(kWords[rng() % nWords]);
    }
    std::string statement;
    for (const std::string& w : words) {
      statement += w;
      // In seed rounds, three of four joins use a space, keeping the damaged statement close to
      // valid. Noise rounds always draw from kSeparators.
      char sep = round % 2 == 0 && rng() % 4 ? ' ' : kSeparators[rng() % sizeof kSeparators];
      if (sep) statement += sep;
    }
    TNStringList tokens;
    // Tokenize must accept every input. Each token's tag1 must be 0 or 1, and its tag2 must be 0
    // or the token's operator code.
    ASSERT_TRUE(TNMTSQL::Tokenize(statement.c_str(), tokens));
    for (int32_t i = 0; i < tokens.Count(); ++i) {
      ASSERT_TRUE(tokens[i].tag1 == 0 || tokens[i].tag1 == 1);
      ASSERT_TRUE(tokens[i].tag2 == 0 || tokens[i].tag2 == TNMTSQL::OperatorCode(tokens[i]));
    }
    // There can be at most one token per byte plus one.
    ASSERT_LE(tokens.Count(), static_cast<int32_t>(statement.size()) + 1);

    // A null result counts as a failed statement; otherwise its kind picks the succeeded slot.
    TNTableIndex* r = sql.Query(statement.c_str());
    if (r != nullptr) ++succeeded[r->kind];
    // For select and delete, the entries and groupList must both hold exactly MatchCount items,
    // and each entry must be a row index inside sourceTable.
    if (r != nullptr && (r->kind == TNTableIndex::kSelect || r->kind == TNTableIndex::kDelete)) {
      ASSERT_EQ(r->Count(), r->MatchCount()) << statement;
      ASSERT_EQ(r->groupList.size(), static_cast<size_t>(r->MatchCount()));
      for (int32_t i = 0; i < r->MatchCount(); ++i) {
        ASSERT_GE(r->Entry(i), 0) << statement;
        ASSERT_LT(r->Entry(i), r->sourceTable->RowCount()) << statement;
      }
    }
    if (messages.Count() > 1000) messages.SetCount(0);
  }
  // After all rounds, every table in db must still hold one cell per typed column and unique ids,
  // including tables added by fuzzed statements.
  for (int32_t i = 0; i < db->TableCount(); ++i) ExpectConsistent(*db->Table(i));
  // Each kind must succeed more than 50 times, which shows the damage leaves enough valid
  // statements to reach execution and not only the parser.
  for (int kind : {TNTableIndex::kSelect, TNTableIndex::kDelete, TNTableIndex::kInsert,
                   TNTableIndex::kCreate}) {
    EXPECT_GT(succeeded[kind], 50) << kind;
  }
}

// One table sits under reply and advertisement. It has four columns, one single-quoted type,
// entity-escaped text, and a second row that is one item short.
const char kTaggedBase[] =
    "<reply><advertisement><table name=\"Advertisement\">\n<col>\n"
    "<item name=\"Title\" type=\"50\">Title</item>\n<item name=\"N\" type=\"0\">N</item>\n"
    "<item name=\"B\" type='150'>B &amp;lt;</item>\n<item name=\"D\" type=\"100\">D</item>\n"
    "</col>\n<row><item>first &amp; title</item><item>12</item><item>1</item><item>9</item>"
    "</row>\n<row><item>second</item><item>-3</item><item>0</item></row>\n"
    "</table></advertisement></reply>";

// One to six random edits: pieces of the tagged form inserted, bytes erased or replaced, a cut.
std::string Damage(std::string text, std::mt19937& rng) {
  static const char* const kPieces[] = {
      "<",        ">",      "</",    "<item",  "</item>",
      "<row>",    "</row>", "<col>", "</col>", "<table name=\"Advertisement\">",
      "</table>", "name=",  "type=", "\"",     "'",
      " ",        "&amp;",  "&lt;",  "\n",     "\0",
      "-",        "9"};
  const size_t nPieces = sizeof kPieces / sizeof kPieces[0];
  // One to six edits are made. The loop stops early once the text is empty.
  int edits = 1 + static_cast<int>(rng() % 6);
  for (int e = 0; e < edits && !text.empty(); ++e) {
    // at may equal the size. An insert then appends, an erase removes nothing, a replace is
    // skipped, and a resize keeps the whole text.
    size_t at = rng() % (text.size() + 1);
    switch (rng() % 4) {
      case 0:
        text.insert(at, kPieces[rng() % nPieces]);
        break;
      case 1:
        // std::string::erase clamps the count to what remains, so a cut near the end just shortens
        // the text.
        text.erase(at, 1 + rng() % 8);
        break;
      case 2:
        // Any byte value from 0 to 255 can be written. Callers build the TNString with an explicit
        // length, so an embedded NUL reaches the reader.
        if (at < text.size()) text[at] = static_cast<char>(rng() % 256);
        break;
      case 3:
        text.resize(at);
        break;
    }
  }
  return text;
}

// The tagged-text reading done plainly with the indexed element readers: the table by its name
// attribute, column item i and row item i each searched from the start of their parent.
void IndexedLoad(TNTable& t, const char* name, const char* path, const TNString& input) {
  TNString text(input);
  TNString attributes, content;
  // Without a table element whose name attribute matches under path, nothing is added. The test
  // expects LoadTable to leave the table unchanged in that case too.
  if (!text.ElementWithAttribute("table", path, false, attributes, content, name, "name")) return;
  // mapping[i] is the table column for col item i, or -1 when that item adds no column. Row item i
  // is read only while i is inside mapping.
  std::vector<int32_t> mapping;
  TNString col;
  if (content.ElementText("col", nullptr, false, col, 0)) {
    for (int32_t i = 0;; ++i) {
      TNString itemAttributes, caption, columnName;
      int32_t column = -1;
      // Only an item with a name attribute yields a column. A missing or non-integer type falls
      // back to 50. A column that already exists keeps its type and only takes the new caption.
      if (col.ElementWithAttributes("item", nullptr, true, itemAttributes, caption, i)) {
        if (itemAttributes.Attribute("name", columnName)) {
          int32_t type = 50;
          if (!itemAttributes.AttributeInt("type", type)) type = 50;
          column = t.FindColumn(columnName.c_str());
          if (column < 0) column = t.AddColumn(columnName.c_str(), type, 0);
          if (column >= 0) t.SetCaption(column, caption);
        }
      } else if (!col.ElementText("item", nullptr, false, caption, i)) {
        break;
      }
      mapping.push_back(column);
    }
  }
  for (int32_t k = 0;; ++k) {
    TNString row;
    // Rows are searched by index from the start of the table content, so a row placed before the
    // col element is read as well.
    if (!content.ElementText("row", nullptr, false, row, k)) break;
    const int32_t r = t.AddRow();
    // A row that cannot be added is skipped, but later rows are still tried.
    if (r < 0) continue;
    for (size_t i = 0; i < mapping.size(); ++i) {
      TNString value;
      // A row's cells stop at its first missing item, so the later cells of a short row keep their
      // defaults; items past the mapping are ignored.
      if (!row.ElementText("item", nullptr, true, value, static_cast<int32_t>(i))) break;
      if (mapping[i] < 0) continue;
      const TNTableCol& c = t.Column(mapping[i]);
      t.SetTextAt(c.position, c.type, value, r);
    }
  }
}

// Everything LoadTable can set, as text: columns with type, caption and position; rows with
// id, live flag and every cell read back.
std::string Dump(const TNTable& t) {
  std::string out;
  for (int32_t i = 0; i < t.ColumnCount(); ++i) {
    const TNTableCol& c = t.Column(i);
    out += c.name.Str() + "|" + std::to_string(c.type) + "|" + c.caption.Str() + "|" +
           std::to_string(c.position) + "\n";
  }
  for (int32_t r = 0; r < t.RowCount(); ++r) {
    // Each row gives its id, then + when live or - when not, then every cell; a cell that
    // GetTextAt cannot read shows as #.
    out += std::to_string(t.Row(r).id) + (t.IsLive(r) ? "+" : "-");
    for (int32_t i = 0; i < t.ColumnCount(); ++i) {
      TNString cell;
      const TNTableCol& c = t.Column(i);
      out += t.GetTextAt(c.position, c.type, cell, r) ? "|" + cell.Str() : "|#";
    }
    out += "\n";
  }
  return out;
}

// Each damaged text is loaded by both LoadTable and IndexedLoad, into fresh tables and into tables
// that keep earlier content, and the two results must dump identically.
TEST(Fuzz, LoadTableReadsAsTheIndexedElementReaders) {
  std::mt19937 rng(2024);
  TNTable kept("Advertisement");
  TNTable keptIndexed("Advertisement");
  int withRows = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string text = Damage(kTaggedBase, rng);
    TNString input(text.data(), static_cast<int32_t>(text.size()));
    // Every third round reads with no path; the others read under reply advertisement.
    const char* path = round % 3 == 0 ? nullptr : "reply advertisement";
    TNTable fresh("Advertisement");
    TNTable indexed("Advertisement");
    ASSERT_TRUE(fresh.LoadTable("Advertisement", path, input));
    IndexedLoad(indexed, "Advertisement", path, input);
    ASSERT_EQ(Dump(fresh), Dump(indexed)) << text;
    if (fresh.RowCount() > 0) ++withRows;
    // Loads onto a table that already has columns and rows agree as well.
    ASSERT_TRUE(kept.LoadTable("Advertisement", path, input));
    IndexedLoad(keptIndexed, "Advertisement", path, input);
    // The kept pair is compared every 50 rounds and then both are cleared, so each comparison
    // covers at most 50 stacked loads. Round 0 compares after a single load.
    if (round % 50 == 0) {
      ASSERT_EQ(Dump(kept), Dump(keptIndexed)) << text;
      kept.Clear();
      keptIndexed.Clear();
    }
  }
  EXPECT_GT(withRows, 500);  // many damaged texts still hold a table with rows
}

// One fresh table is loaded per round under the full path. The kept table is loaded twice per
// round, under a partial path and with none.
TEST(Fuzz, LoadTable) {
  std::mt19937 rng(77);
  TNTable kept("Advertisement");  // one table reloaded again and again, as the login does
  for (int round = 0; round < 3000; ++round) {
    const std::string text = Damage(kTaggedBase, rng);
    TNString input(text.data(), static_cast<int32_t>(text.size()));
    TNTable fresh("Advertisement");
    ASSERT_TRUE(fresh.LoadTable("Advertisement", "reply advertisement", input));
    ExpectConsistent(fresh);
    // Deleted rows stay in RowCount but are not live, as RepeatedLoadsAppend shows, so kept keeps
    // growing and new loads append after dead rows.
    if (round % 10 == 0) kept.DeleteAllRows();
    ASSERT_TRUE(kept.LoadTable("Advertisement", "advertisement", input));
    ASSERT_TRUE(kept.LoadTable("Advertisement", nullptr, input));
  }
  ExpectConsistent(kept);
  TNTableIndex index;
  // BuildRowIndex must succeed on the grown table and list only live rows.
  ASSERT_TRUE(kept.BuildRowIndex(index));
  for (int32_t i = 0; i < index.Count(); ++i) ASSERT_TRUE(kept.IsLive(index.Entry(i)));
}

}  // namespace
