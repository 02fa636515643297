// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "RecordingSink.h"
#include "tabledb/TNAllocFault.h"
#include "tabledb/TNTable.h"
#include "tabledb/TNTableIndex.h"

namespace {

// Reads Row(i) for every index below RowCount, so rows that DeleteAllRows took out of the live set
// still show up here with their ids.
std::vector<int32_t> Ids(const TNTable& t) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < t.RowCount(); ++i) ids.push_back(t.Row(i).id);
  return ids;
}

// AddRow returns the row's index, not its id; the id comes from a separate counter that starts at
// 1.
TEST(TableRows, IdsCountUpAndSurviveDeleteAllRows) {
  TNTable t("t");
  EXPECT_EQ(t.AddRow(), 0);
  EXPECT_EQ(t.AddRow(), 1);
  // Only marks the rows as not live; they stay in place, so the next AddRow gets index 2 and the
  // id counter carries on to 3.
  t.DeleteAllRows();
  EXPECT_FALSE(t.IsLive(0));
  EXPECT_FALSE(t.IsLive(1));
  EXPECT_EQ(t.AddRow(), 2);
  EXPECT_TRUE(t.IsLive(2));
  EXPECT_EQ(Ids(t), (std::vector<int32_t>{1, 2, 3}));
  // Unlike DeleteAllRows, Clear removes the rows and resets the id counter, so the next row is
  // index 0 with id 1 again.
  t.Clear();
  EXPECT_EQ(t.RowCount(), 0);
  EXPECT_EQ(t.AddRow(), 0);
  EXPECT_EQ(Ids(t), (std::vector<int32_t>{1}));
}

TEST(TableRows, IdsWrapAround) {
  struct Case {
    const char* what;
    int32_t rowsBefore;  // rows added with the ordinary ids 1, 2, ...
    int32_t startId;
    std::vector<int32_t> expected;  // ids of the rows added from startId on
  };
  const Case cases[] = {
      {"wraps to 1 after 2,100,000,000", 0, 2100000000, {2100000000, 1, 2}},
      {"one below the wrap", 0, 2099999999, {2099999999, 2100000000, 1}},
      // After the wrap id 1 is taken, so the largest id plus one is used; that id is past
      // the limit, so the next try is 1 again, taken again.
      {"taken id after the wrap", 2, 2100000000, {2100000000, 2100000001, 2100000002}},
  };
  // Each case uses a fresh table. The rowsBefore rows take ids 1, 2, ... so that an id the wrap
  // lands on can already be taken.
  for (const Case& c : cases) {
    TNTable t("t");
    for (int32_t i = 0; i < c.rowsBefore; ++i) t.AddRow();
    // SetNextRowId accepts only ids from 1 to 2,100,000,000; the checks after the loop show that 0
    // and one past the limit are refused.
    ASSERT_TRUE(t.SetNextRowId(c.startId));
    std::vector<int32_t> got;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      int32_t r = t.AddRow();
      // A negative index is how AddRow reports failure (see AddRowFailureLeavesRows), and Row(r)
      // must not be reached with it.
      ASSERT_GE(r, 0);
      got.push_back(t.Row(r).id);
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
  TNTable t("t");
  EXPECT_FALSE(t.SetNextRowId(0));
  EXPECT_FALSE(t.SetNextRowId(2100000001));
}

// The ID column is added with type 0 and gets all three flags; Label (type 50) and Small (type 1)
// do not. Only ID reads back the row's own id; Label stays empty and Small stays "0".
TEST(TableRows, AutoIncrementFillsIntegerColumnsOnly) {
  TNTable t("t");
  t.AddColumn("ID", 0, 1);
  t.AddColumn("Label", 50, 0);
  t.AddColumn("Small", 1, 0);
  t.SetColumnFlags(0, true, true, true);
  t.SetColumnFlags(1, false, false, true);
  for (int i = 0; i < 3; ++i) {
    int32_t r = t.AddRow();
    TNString out;
    EXPECT_TRUE(t.GetText("ID", r, out));
    EXPECT_EQ(out.Str(), std::to_string(t.Row(r).id));
    EXPECT_TRUE(t.GetText("Label", r, out));
    EXPECT_EQ(out.Str(), "");
    EXPECT_TRUE(t.GetText("Small", r, out));
    EXPECT_EQ(out.Str(), "0");
  }
}

// Builds one row with four columns whose behaviour the tests show: i reads as a number, s as free
// text, d as a date kept in times[0], and b as "0" or "1".
class TableCells : public ::testing::Test {
 protected:
  void SetUp() override {
    // Date cells take local time; fix the zone for the expected fields.
    const char* tz = std::getenv("TZ");
    // hadTz_ keeps "TZ unset" apart from "TZ set to empty", so TearDown can unset it rather than
    // set it to an empty zone.
    savedTz_ = tz ? tz : "";
    hadTz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    // The C library reads TZ again only when tzset is called, so without it the new zone would not
    // affect the local-time conversion.
    tzset();
    t.AddColumn("i", 0, 0);
    t.AddColumn("s", 50, 0);
    t.AddColumn("d", 100, 0);
    t.AddColumn("b", 150, 0);
    t.AddRow();
  }
  void TearDown() override {
    if (hadTz_) {
      setenv("TZ", savedTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  int32_t Type(const char* col) { return t.Column(t.FindColumn(col)).type; }
  std::string Text(const char* col) {
    TNString out;
    // A failed read is recorded as a test failure here and yields the empty string.
    EXPECT_TRUE(t.GetText(col, 0, out));
    return out.Str();
  }
  TNTable t{"t"};
  std::string savedTz_;
  bool hadTz_ = false;
};

TEST_F(TableCells, SetIntConverts) {
  struct Case {
    const char* col;
    int32_t value;
    const char* text;
  };
  // Any nonzero int stores as boolean "1". In column d the int counts seconds: 1000000000 in UTC
  // is 2001-09-09 01:46:40, which the field checks below verify, while the cell's text stays
  // empty.
  const Case cases[] = {{"i", -5, "-5"}, {"i", 2147483647, "2147483647"},
                        {"s", -5, "-5"}, {"s", 0, "0"},
                        {"b", 7, "1"},   {"b", -1, "1"},
                        {"b", 0, "0"},   {"d", 1000000000, ""}};
  for (const Case& c : cases) {
    EXPECT_TRUE(t.SetInt(c.col, 0, c.value)) << c.col << c.value;
    EXPECT_EQ(Text(c.col), c.text) << c.col << c.value;
  }
  const TNTime& d = t.Row(0).times[0];
  EXPECT_EQ(d.year, 2001);
  EXPECT_EQ(d.month, 9);
  EXPECT_EQ(d.day, 9);
  EXPECT_EQ(d.hour, 1);
  EXPECT_EQ(d.minute, 46);
  EXPECT_EQ(d.second, 40);
}

TEST_F(TableCells, SetTextConvertsNumberTextsOnly) {
  struct Case {
    const char* col;
    const char* input;
    bool ok;
    const char* after;  // cell as text afterwards; the cell starts as "7"/"start"/"1"
  };
  // An integer cell takes only optional minus and digits, with leading zeros dropped ("0012" gives
  // "12"). A boolean takes number text ("-0" counts as zero). A date cell refuses number text. A
  // refused set keeps the old value.
  const Case cases[] = {
      {"i", "12a", false, "7"},  {"i", "-12", true, "-12"}, {"i", "1-2", false, "7"},
      {"i", "", false, "7"},     {"i", " 12", false, "7"},  {"i", "0012", true, "12"},
      {"s", "12a", true, "12a"}, {"s", "", true, ""},       {"b", "5", true, "1"},
      {"b", "0", true, "0"},     {"b", "-0", true, "0"},    {"b", "yes", false, "1"},
      {"d", "1000", false, ""},
  };
  for (const Case& c : cases) {
    // The cells are reset before each case, so a refused set is seen as the start value ("7",
    // "start" or "1").
    t.SetInt("i", 0, 7);
    t.SetText("s", 0, "start");
    t.SetInt("b", 0, 1);
    EXPECT_EQ(t.SetText(c.col, 0, c.input), c.ok) << c.col << " " << c.input;
    EXPECT_EQ(Text(c.col), c.after) << c.col << " " << c.input;
  }
}

TEST_F(TableCells, SetTimeOnlyOnDateColumns) {
  TNTime when;
  when.day = 24;
  when.month = 12;
  when.year = 2012;
  // Each refused SetTime leaves the cell as it was, as the "0" in i shows.
  for (const char* col : {"i", "s", "b"}) EXPECT_FALSE(t.SetTime(col, 0, when)) << col;
  EXPECT_EQ(Text("i"), "0");
  EXPECT_TRUE(t.SetTime("d", 0, when));
  EXPECT_EQ(t.Row(0).times[0].Compare(when), 0);
  EXPECT_EQ(Text("d"), "");  // a date reads as the empty text
}

TEST_F(TableCells, OutOfRangeAccessFails) {
  struct Case {
    int32_t position;
    int32_t type;
    int32_t row;
  };
  // The fixture has one column per type and one row. So position 1 and position -1 miss, types 200
  // and -1 match no column, and rows -1 and 1 are outside the single row 0.
  const Case cases[] = {{0, 0, -1}, {0, 0, 1},   {1, 0, 0},   {-1, 0, 0},
                        {1, 50, 0}, {1, 150, 0}, {0, 200, 0}, {0, -1, 0}};
  for (const Case& c : cases) {
    // The text starts as "old", so the emptiness check proves that a failed read clears it rather
    // than leaving it as it was.
    TNString out("old");
    EXPECT_FALSE(t.SetIntAt(c.position, c.type, 3, c.row));
    EXPECT_FALSE(t.SetTextAt(c.position, c.type, "3", c.row));
    EXPECT_FALSE(t.SetTimeAt(c.position, c.type, TNTime(), c.row));
    EXPECT_FALSE(t.GetTextAt(c.position, c.type, out, c.row));
    EXPECT_TRUE(out.IsEmpty());  // a failed read leaves the out text empty
  }
  EXPECT_EQ(Text("i"), "0");
  TNString out;
  EXPECT_FALSE(t.GetText("missing", 0, out));
  EXPECT_FALSE(t.SetInt("missing", 0, 1));
  // A deleted row is still reached by index.
  t.DeleteAllRows();
  // Row 0 is no longer live after DeleteAllRows, yet writes by index still land in it.
  EXPECT_TRUE(t.SetInt("i", 0, 9));
  EXPECT_EQ(Text("i"), "9");
}

TEST(TableRows, ClearDropsEverything) {
  TNTable t("t");
  t.AddColumn("a", 0, 0);
  t.AddRow();
  // A nonzero cursor makes its reset to 0 by Clear visible.
  t.cursor = 4;
  t.Clear();
  // Clear also drops the table's name, its columns, the next id and the count of integer columns,
  // not just the rows.
  EXPECT_TRUE(t.name.IsEmpty());
  EXPECT_EQ(t.ColumnCount(), 0);
  EXPECT_EQ(t.RowCount(), 0);
  EXPECT_EQ(t.cursor, 0);
  EXPECT_EQ(t.NextRowId(), 1);
  EXPECT_EQ(t.KindCount(TNKind::Integer), 0);
}

TEST(TableRows, AddRowFailureLeavesRows) {
  TNTable t("t");
  t.AddColumn("a", 0, 0);
  t.AddRow();
  // The armed fault makes this AddRow's allocation fail, so it returns -1.
  TNAllocFault::Arm(1);
  EXPECT_EQ(t.AddRow(), -1);
  TNAllocFault::Disarm();
  EXPECT_EQ(t.RowCount(), 1);
  // The failed add neither kept a row nor used up an id: the new row is index 1 with id 2.
  EXPECT_EQ(t.AddRow(), 1);
  EXPECT_EQ(t.Row(1).id, 2);
}

TEST(TableRows, BuildRowIndexListsLiveRows) {
  TNTable t("t");
  for (int i = 0; i < 5; ++i) t.AddRow();
  t.SetLive(1, false);
  t.SetLive(3, false);
  TNTableIndex index;
  // The match count and the old size are set beforehand, to show that BuildRowIndex resizes the
  // entries but leaves the match count alone.
  index.SetMatchCount(9);
  ASSERT_TRUE(index.Resize(7));
  // Rows 1 and 3 were made not live, so the index lists the live rows 0, 2 and 4 in row order.
  ASSERT_TRUE(t.BuildRowIndex(index));
  ASSERT_EQ(index.Count(), 3);
  EXPECT_EQ(index.Entry(0), 0);
  EXPECT_EQ(index.Entry(1), 2);
  EXPECT_EQ(index.Entry(2), 4);
  EXPECT_EQ(index.Entry(3), 0);  // two zero slots after the entries
  EXPECT_EQ(index.Entry(4), 0);
  EXPECT_EQ(index.MatchCount(), 9);  // not touched
}

TEST(TableRows, BuildRowIndexOutOfMemoryTellsTheUser) {
  // Per its comment, BuildRowIndex resizes twice, and each run fails one of the two. Either
  // failure must produce the same single out-of-memory box.
  for (int32_t failing : {1, 2}) {  // the first or the second resize
    RecordingSink sink;
    TNTable t("t");
    t.AddRow();
    TNTableIndex index;
    TNAllocFault::Arm(failing);
    EXPECT_FALSE(t.BuildRowIndex(index));
    TNAllocFault::Disarm();
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text,
              "V aplikaci došlo k závažné chybě, která je pravděpodobně způsobena nedostatkem "
              "paměti.\nUkončete některé aplikace a opakujte akci.");
    EXPECT_EQ(sink.boxes[0].caption, "Nedostatek paměti!");
    EXPECT_EQ(sink.boxes[0].icon, TNMsgIcon::Error);

    TNAllocFault::Arm(failing);
    // With false as the second argument the failure is silent: the box count stays at the one from
    // the first call.
    EXPECT_FALSE(t.BuildRowIndex(index, false));
    TNAllocFault::Disarm();
    EXPECT_EQ(sink.boxes.size(), 1u);
  }
}

TEST(TableIndex, Compact) {
  struct Case {
    std::vector<int32_t> entries;
    int32_t match;
    std::vector<int32_t> expected;
  };
  // Compact drops the -1 entries among the first MatchCount slots by moving the last surviving
  // entry into each gap, then lowers the match count. For {-1,4,5,6} with match 4, the 6 moves
  // into slot 0, giving {6,4,5}.
  const Case cases[] = {
      {{7, -1, -1, 9, -1}, 5, {7, 9}},
      {{-1, 4, 5, 6}, 4, {6, 4, 5}},  // the last survivor takes the gap
      {{1, 2, 3}, 3, {1, 2, 3}},
      {{-1, -1}, 2, {}},
      {{}, 0, {}},
      {{-1, 3, -1, 8}, 2, {3}},  // entries past the match count are not looked at
      {{1, 2, -1}, 3, {1, 2}},
  };
  for (const Case& c : cases) {
    TNTableIndex index;
    ASSERT_TRUE(index.Resize(static_cast<int32_t>(c.entries.size())));
    for (size_t i = 0; i < c.entries.size(); ++i) {
      index.SetEntry(static_cast<int32_t>(i), c.entries[i]);
    }
    index.SetMatchCount(c.match);
    index.Compact();
    std::vector<int32_t> got;
    // Only slots below the new match count are read; stale values may remain beyond it.
    for (int32_t i = 0; i < index.MatchCount(); ++i) got.push_back(index.Entry(i));
    EXPECT_EQ(got, c.expected);
  }
}

TEST(TableIndex, ResizeFindRowSwap) {
  TNTableIndex index;
  EXPECT_EQ(index.Count(), 0);
  EXPECT_EQ(index.MatchCount(), 0);
  // A negative size is refused, and the empty index keeps its count of 0.
  EXPECT_FALSE(index.Resize(-1));
  ASSERT_TRUE(index.Resize(4));
  for (int32_t i = 0; i < 4; ++i) index.SetEntry(i, 10 + i);
  index.SetMatchCount(2);
  // FindRow returns the slot that holds the row, searching only the first MatchCount slots, so 12
  // in slot 2 is not found.
  EXPECT_EQ(index.FindRow(11), 1);
  EXPECT_EQ(index.FindRow(12), -1);  // beyond the match count
  index.Swap(0, 3);
  EXPECT_EQ(index.Entry(0), 13);
  EXPECT_EQ(index.Entry(3), 10);
  ASSERT_TRUE(index.Resize(2));  // entries below n keep their values
  EXPECT_EQ(index.Entry(0), 13);
  EXPECT_EQ(index.Entry(1), 11);
  // After shrinking to 2, slots past the size read as 0. After Resize(0), slot 0 reads as 0 as
  // well.
  EXPECT_EQ(index.Entry(2), 0);
  EXPECT_EQ(index.Entry(3), 0);
  ASSERT_TRUE(index.Resize(0));
  EXPECT_EQ(index.Entry(0), 0);
}

}  // namespace
