// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/TNText.h"
#include "tabledb/TNAllocFault.h"
#include "tabledb/TNAppDatabases.h"
#include "tabledb/TNDatabase.h"
#include "tabledb/TNTable.h"
#include "tabledb/TNTableIndex.h"

namespace {

// Every live row as "a|b|c" over the named columns.
std::vector<std::string> LiveRows(const TNTable& t, const std::vector<const char*>& cols) {
  // A cell that GetText cannot read appears as "?", so reading a column that is absent shows in
  // the strings.
  std::vector<std::string> rows;
  for (int32_t r = 0; r < t.RowCount(); ++r) {
    if (!t.IsLive(r)) continue;
    std::string line;
    for (size_t i = 0; i < cols.size(); ++i) {
      TNString out;
      if (i) line += "|";
      line += t.GetText(cols[i], r, out) ? out.Str() : "?";
    }
    rows.push_back(line);
  }
  return rows;
}

// A bare table element with three text columns and one row; later tests wrap it in other elements.
const char* kAdvert =
    "<table name=\"Advertisement\">\n"
    "<col>\n"
    "<item name=\"Title\" type=\"50\">Title</item>\n"
    "<item name=\"Text\" type=\"50\">Text</item>\n"
    "<item name=\"Link\" type=\"50\">Link</item>\n"
    "</col>\n"
    "<row><item>first title</item><item>first text</item><item>first link</item></row>\n"
    "</table>";

TEST(LoadTable, ReadsTheTaggedForm) {
  struct Case {
    const char* what;
    const char* text;
    const char* path;
    std::vector<const char*> columns;
    std::vector<std::string> rows;
  };
  // An empty path acts as none, while a missing path element loads nothing. The table name matches
  // case-sensitively, but tag names do not. Entities decode through &amp; chains, in capitals too.
  // A row before col is still read, extra items are dropped, an empty row gives empty cells, and a
  // look-alike tag before the rows hides them.
  const Case cases[] = {
      {"the example",
       kAdvert,
       "",
       {"Title", "Text", "Link"},
       {"first title|first text|first link"}},
      {"name in other letter case",
       "<table name=\"advertisement\"><col><item name=\"Title\">T</item></col>"
       "<row><item>x</item></row></table>",
       "",
       {},
       {}},
      {"blanks, line breaks and capitals",
       "<TABLE name = \"Advertisement\" >\r\n<COL>\n<ITEM  type='50'\n name = \"Title\" >T</ITEM>"
       "</COL>\n<Row>\n<Item> padded \n</Item></Row></TABLE>",
       "",
       {"Title"},
       {" padded \n"}},
      {"entities",
       "<table name=\"Advertisement\"><col><item name=\"Title\">T</item></col>"
       "<row><item>&amp;lt;b&AMP;GT; &quot;x&quot;&nbsp;y&br;z</item></row></table>",
       "",
       {"Title"},
       {"<b> \"x\" y\nz"}},
      {"the second of two tables",
       "<table name=\"Other\"><col><item name=\"Title\">T</item></col>"
       "<row><item>wrong</item></row></table>"
       "<table name=\"Advertisement\"><col><item name=\"Title\">T</item></col>"
       "<row><item>right</item></row></table>",
       "",
       {"Title"},
       {"right"}},
      {"within a path",
       "<reply><advertisement><table name=\"Advertisement\"><col><item name=\"Title\">T</item>"
       "</col><row><item>inside</item></row></table></advertisement></reply>",
       "reply advertisement",
       {"Title"},
       {"inside"}},
      {"a path element that is missing",
       "<table name=\"Advertisement\"><col><item name=\"Title\">T</item></col>"
       "<row><item>x</item></row></table>",
       "advertisement",
       {},
       {}},
      {"rows before the col element, short and long rows",
       "<table name=\"Advertisement\"><row><item>a</item></row>"
       "<col><item name=\"A\">A</item><item name=\"B\">B</item></col>"
       "<row><item>b1</item><item>b2</item><item>extra</item></row><row></row></table>",
       "",
       {"A", "B"},
       {"a|", "b1|b2", "|"}},
      {"a look-alike tag ahead of the rows hides them",
       "<table name=\"Advertisement\"><col><item name=\"A\">A</item></col><rows/>"
       "<row><item>x</item></row></table>",
       "",
       {"A"},
       {}},
      {"an empty item",
       "<table name=\"Advertisement\"><col><item name=\"A\">A</item><item name=\"B\">B</item>"
       "</col><row><item></item><item>b</item></row></table>",
       "",
       {"A", "B"},
       {"|b"}},
  };
  for (const Case& c : cases) {
    TNTable t("Advertisement");
    // LoadTable returns true even when nothing matches, so success alone says nothing about rows.
    EXPECT_TRUE(t.LoadTable("Advertisement", c.path, c.text)) << c.what;
    EXPECT_EQ(t.ColumnCount(), static_cast<int32_t>(c.columns.size())) << c.what;
    EXPECT_EQ(LiveRows(t, c.columns), c.rows) << c.what;
  }
}

TEST(LoadTable, ColumnItems) {
  const char* text =
      "<table name=\"t\"><col>"
      "<item name=\"plain\">Plain &amp; simple</item>"
      "<item name=\"n\" type=\"0\">Number</item>"
      "<item name=unquoted type=\"0\">U</item>"
      "<item>no attributes</item>"
      "<item name=\"flag\" type=\"150\">F</item>"
      "<item name=\"when\" type=\"100\">W</item>"
      "<item name=\"odd\" type=\"-7\">O</item>"
      "<item name=\"empty\"></item>"
      "<item \n name = \"spaced\"\ttype='0'> keeps &lt;blanks&gt; </item>"
      "</col>"
      "<row><item>p1</item><item>12</item><item>u</item><item>z</item><item>3</item>"
      "<item>100</item><item>o</item></row>"
      "<row><item>p2</item><item>1x</item><item>u</item><item>z</item><item>no</item></row>"
      "</table>";
  TNTable t("t");
  ASSERT_TRUE(t.LoadTable("t", nullptr, text));
  // Only items with a quoted name attribute become columns. The unquoted name and the item with no
  // attributes add none, leaving 7 of 9.
  ASSERT_EQ(t.ColumnCount(), 7);
  struct Col {
    const char* name;
    int32_t type;
    const char* caption;
  };
  // A missing type becomes 50 and a negative type is kept as given. The caption is the decoded
  // item text with its blanks kept.
  const Col cols[] = {{"plain", 50, "Plain & simple"},
                      {"n", 0, "Number"},
                      {"flag", 150, "F"},
                      {"when", 100, "W"},
                      {"odd", -7, "O"},
                      {"empty", 50, ""},
                      {"spaced", 0, " keeps <blanks> "}};
  for (const Col& c : cols) {
    int32_t i = t.FindColumn(c.name);
    ASSERT_GE(i, 0) << c.name;
    EXPECT_EQ(t.Column(i).type, c.type) << c.name;
    EXPECT_EQ(t.Column(i).caption.Str(), c.caption) << c.name;
    EXPECT_EQ(t.Column(i).length, 0);
  }
  // In the flag column, 3 reads back as 1 and "no" as 0. The non-numeric "1x" in n reads as 0. The
  // when item is not stored, so it reads empty.
  EXPECT_EQ(LiveRows(t, {"plain", "n", "flag", "when"}),
            (std::vector<std::string>{"p1|12|1|", "p2|0|0|"}));
  EXPECT_EQ(t.Row(0).times[0].year, 1980);  // dates are not filled from this form
}

TEST(LoadTable, NoTableName) {
  TNTable t("t");
  // A null or an empty table name loads nothing, yet LoadTable still returns true.
  EXPECT_TRUE(t.LoadTable(nullptr, nullptr, kAdvert));
  EXPECT_TRUE(t.LoadTable("", nullptr, kAdvert));
  EXPECT_EQ(t.ColumnCount(), 0);
  EXPECT_EQ(t.RowCount(), 0);
}

TEST(LoadTable, ExistingColumnKeepsItsType) {
  TNTable t("t");
  t.AddColumn("a", 0, 0);
  // Column a already exists with type 0, so the item's type 50 is ignored while its caption is
  // taken. "five" in that integer column reads back as 0.
  ASSERT_TRUE(t.LoadTable("t", nullptr,
                          "<table name=\"t\"><col><item name=\"a\" type=\"50\">Cap</item></col>"
                          "<row><item>5</item></row><row><item>five</item></row></table>"));
  ASSERT_EQ(t.ColumnCount(), 1);
  EXPECT_EQ(t.Column(0).type, 0);
  EXPECT_EQ(t.Column(0).caption.Str(), "Cap");
  EXPECT_EQ(LiveRows(t, {"a"}), (std::vector<std::string>{"5", "0"}));
}

TEST(LoadTable, RepeatedLoadsAppend) {
  const char* text =
      "<table name=\"t\"><col><item name=\"a\">A</item></col>"
      "<row><item>1</item></row><row><item>2</item></row></table>";
  TNTable t("t");
  for (int i = 0; i < 2; ++i) {
    t.DeleteAllRows();
    ASSERT_TRUE(t.LoadTable("t", "", text));
  }
  // DeleteAllRows keeps deleted rows in RowCount. Two loads give 4 rows, of which only indexes 2
  // and 3 are live and indexed.
  EXPECT_EQ(t.RowCount(), 4);
  EXPECT_EQ(LiveRows(t, {"a"}), (std::vector<std::string>{"1", "2"}));
  TNTableIndex index;
  ASSERT_TRUE(t.BuildRowIndex(index));
  ASSERT_EQ(index.Count(), 2);
  EXPECT_EQ(index.Entry(0), 2);
  EXPECT_EQ(index.Entry(1), 3);
}

TEST(LoadTable, MappingOutOfMemoryReadsNoRows) {
  TNTable t("t");
  TNAllocFault::Arm(2);  // the AddColumn succeeds, the mapping fails
  // When the mapping allocation fails, LoadTable returns false and adds no row.
  EXPECT_FALSE(t.LoadTable("t", nullptr,
                           "<table name=\"t\"><col><item name=\"a\">A</item></col>"
                           "<row><item>1</item></row></table>"));
  TNAllocFault::Disarm();
  EXPECT_EQ(t.RowCount(), 0);
}

TEST(Database, Tables) {
  TNDatabase db("db");
  // Empty and null names are rejected with -1. A repeated name returns the existing index without
  // adding a table.
  EXPECT_EQ(db.AddTable(""), -1);
  EXPECT_EQ(db.AddTable(nullptr), -1);
  EXPECT_EQ(db.AddTable("a"), 0);
  EXPECT_EQ(db.AddTable("b"), 1);
  EXPECT_EQ(db.AddTable("a"), 0);
  EXPECT_EQ(db.TableCount(), 2);
  EXPECT_EQ(db.FindTable("b"), 1);
  // Table lookup is case-sensitive.
  EXPECT_EQ(db.FindTable("B"), -1);
  EXPECT_EQ(db.FindTable(""), -1);
  ASSERT_NE(db.GetTable("b"), nullptr);
  EXPECT_EQ(db.GetTable("b")->name.Str(), "b");
  EXPECT_EQ(db.GetTable("c"), nullptr);
  TNAllocFault::Arm(1);
  // A failed allocation returns -1 and leaves the table count at 2.
  EXPECT_EQ(db.AddTable("c"), -1);
  TNAllocFault::Disarm();
  EXPECT_EQ(db.TableCount(), 2);
}

// Calling Prepare twice must give the same layout: each of the three databases is unnamed and
// holds one table with the listed columns in order, while groups and spare stay empty.
TEST(AppDatabases, PrepareIsIdempotent) {
  struct Expect {
    TNDatabase TNAppDatabases::*db;
    const char* table;
    std::vector<std::pair<const char*, int32_t>> columns;
  };
  const Expect expected[] = {
      {&TNAppDatabases::advertisements,
       "Advertisement",
       {{"Title", 50}, {"Text", 50}, {"Link", 50}}},
      {&TNAppDatabases::contacts,
       "Contacts",
       {{"FullName", 51},
        {"Gender", 1},
        {"BirthDay", 100},
        {"BirthDayAlert", 150},
        {"MainGroup", 0},
        {"MobilePhone", 51},
        {"SmsGate", 1},
        {"Email", 51},
        {"Note", 52}}},
      {&TNAppDatabases::mail,
       "Mail",
       {{"SentDate", 100}, {"MobilePhone", 51}, {"SmsGate", 1}, {"FullName", 51}, {"Text", 52}}},
  };
  TNAppDatabases app;
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(app.Prepare());
    for (const Expect& e : expected) {
      TNDatabase& db = app.*e.db;
      EXPECT_TRUE(db.name.IsEmpty());
      ASSERT_EQ(db.TableCount(), 1) << e.table;
      TNTable* t = db.GetTable(e.table);
      ASSERT_NE(t, nullptr) << e.table;
      ASSERT_EQ(t->ColumnCount(), static_cast<int32_t>(e.columns.size())) << e.table;
      for (size_t i = 0; i < e.columns.size(); ++i) {
        EXPECT_EQ(t->Column(static_cast<int32_t>(i)).name.Str(), e.columns[i].first);
        EXPECT_EQ(t->Column(static_cast<int32_t>(i)).type, e.columns[i].second);
      }
    }
    EXPECT_EQ(app.groups.TableCount(), 0);
    EXPECT_EQ(app.spare.TableCount(), 0);
  }
}

TEST(AppDatabases, RefillAdvertisements) {
  TNAppDatabases app;
  EXPECT_FALSE(app.RefillAdvertisements(TNString(kAdvert)));  // not prepared yet
  ASSERT_TRUE(app.Prepare());
  TNTable* ads = app.advertisements.GetTable("Advertisement");
  std::string reply = std::string("<advertisement>") + kAdvert + "</advertisement>";
  for (int login = 0; login < 3; ++login) {
    // cursor is set to 5 so the test can see that each refill resets it to 0.
    ads->cursor = 5;
    ASSERT_TRUE(app.RefillAdvertisements(TNString(reply.c_str())));
    EXPECT_EQ(ads->cursor, 0);
    ASSERT_EQ(app.advertisementRows.Count(), 1);
    // Each refill deletes the old rows and appends one new row after them, so the single live
    // row's index is 0, 1, 2 over the logins.
    EXPECT_EQ(app.advertisementRows.Entry(0), login);
    EXPECT_EQ(LiveRows(*ads, {"Title", "Text", "Link"}),
              (std::vector<std::string>{"first title|first text|first link"}));
    // The lock is free again for the readers.
    std::unique_lock<std::mutex> reader(ads->Lock(), std::try_to_lock);
    EXPECT_TRUE(reader.owns_lock());
  }
  // A reply without advertisements leaves none live.
  ASSERT_TRUE(app.RefillAdvertisements(TNString("<advertisement></advertisement>")));
  EXPECT_EQ(app.advertisementRows.Count(), 0);
}

}  // namespace
