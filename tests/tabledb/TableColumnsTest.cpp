// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "RecordingSink.h"
#include "tabledb/TNAllocFault.h"
#include "tabledb/TNColumnList.h"
#include "tabledb/TNTable.h"

namespace {

// Each column's position is its index among the columns of its kind. Traced: codes 0, 3 and 49
// count as integer (positions 0, 1, 2), 50 and 53 as text, 102 as time, and 150 and 199 as
// boolean. Codes 255, -4 and 200 belong to no kind and get -1, yet FindColumn still finds those
// columns.
TEST(TableColumns, PositionsAreCountedPerKind) {
  struct Col {
    const char* name;
    int32_t type;
    int32_t position;
  };
  const Col cols[] = {{"A", 0, 0},   {"B", 50, 0},   {"C", 3, 1},   {"D", 150, 0},
                      {"E", 102, 0}, {"F", 255, -1}, {"G", 53, 1},  {"H", -4, -1},
                      {"I", 49, 2},  {"J", 199, 1},  {"K", 200, -1}};
  TNTable t("t");
  for (const Col& c : cols) {
    ASSERT_GE(t.AddColumn(c.name, c.type, 0), 0) << c.name;
  }
  for (int32_t i = 0; i < t.ColumnCount(); ++i) {
    EXPECT_EQ(t.Column(i).position, cols[i].position) << cols[i].name;
    EXPECT_EQ(t.FindColumn(cols[i].name), i);
  }
  EXPECT_EQ(t.KindCount(TNKind::Integer), 3);
  EXPECT_EQ(t.KindCount(TNKind::Text), 2);
  EXPECT_EQ(t.KindCount(TNKind::Time), 1);
  EXPECT_EQ(t.KindCount(TNKind::Boolean), 2);
}

// AddColumn returns the index of an existing column with the same name and type without changing
// it. It returns -2 when the name exists with another type, and a new index otherwise; names
// compare byte for byte. A negative length is stored as 0. A new column starts with no caption and
// no flags.
TEST(TableColumns, AddColumnByNameAndType) {
  TNTable t("t");
  int32_t title = t.AddColumn("Title", 50, 0);
  EXPECT_EQ(title, 0);
  EXPECT_EQ(t.AddColumn("Title", 50, 9), title);  // same name and type: the same column
  EXPECT_EQ(t.Column(title).length, 0);           // and nothing changes
  EXPECT_EQ(t.AddColumn("Title", 0, 0), -2);
  EXPECT_EQ(t.AddColumn("title", 0, 0), 1);  // names match byte for byte
  EXPECT_EQ(t.ColumnCount(), 2);

  EXPECT_EQ(t.AddColumn("Len", 0, 7), 2);
  EXPECT_EQ(t.Column(2).length, 7);
  EXPECT_EQ(t.AddColumn("NoLen", 0, -3), 3);
  EXPECT_EQ(t.Column(3).length, 0);
  const TNTableCol& c = t.Column(0);
  EXPECT_TRUE(c.caption.IsEmpty());
  EXPECT_EQ(c.isUnsigned + c.notNull + c.autoIncrement, 0);
}

TEST(TableColumns, NewColumnGivesEveryRowAnInitialCell) {
  struct Case {
    int32_t type;
    const char* initialText;
  };
  // Adding a column extends every existing row: each row's per-kind arrays grow to the new kind
  // counts, and the existing cells keep their values. The new cell reads back as "0" for integer
  // and boolean and as empty for text and time. A new time cell holds a fixed default, checked
  // field by field below.
  const Case cases[] = {{0, "0"}, {50, ""}, {100, ""}, {150, "0"}};
  for (const Case& c : cases) {
    TNTable t("t");
    ASSERT_EQ(t.AddColumn("x", 50, 0), 0);
    for (int i = 0; i < 3; ++i) {
      int32_t r = t.AddRow();
      ASSERT_TRUE(t.SetText("x", r, "keep"));
    }
    ASSERT_EQ(t.AddColumn("y", c.type, 0), 1);
    for (int32_t r = 0; r < 3; ++r) {
      const TNTableRow& row = t.Row(r);
      EXPECT_EQ(row.ints.size(), static_cast<size_t>(t.KindCount(TNKind::Integer)));
      EXPECT_EQ(row.texts.size(), static_cast<size_t>(t.KindCount(TNKind::Text)));
      EXPECT_EQ(row.times.size(), static_cast<size_t>(t.KindCount(TNKind::Time)));
      EXPECT_EQ(row.bools.size(), static_cast<size_t>(t.KindCount(TNKind::Boolean)));
      TNString out;
      EXPECT_TRUE(t.GetText("y", r, out)) << c.type;
      EXPECT_EQ(out.Str(), c.initialText) << c.type;
      EXPECT_TRUE(t.GetText("x", r, out));
      EXPECT_EQ(out.Str(), "keep");
    }
    if (c.type == 100) {
      const TNTime& d = t.Row(0).times[0];
      EXPECT_EQ(d.day, 1);
      EXPECT_EQ(d.month, 1);
      EXPECT_EQ(d.year, 1980);
      EXPECT_EQ(d.hour, 12);
    }
  }
}

// A column of unsupported type is listed and found by name but has no slot. Every setter and
// getter fails, whether called by name or through the At variants, and GetText empties its output
// string.
TEST(TableColumns, UnsupportedTypeHasNoCells) {
  TNTable t("t");
  ASSERT_EQ(t.AddColumn("f", 255, 0), 0);
  ASSERT_EQ(t.AddRow(), 0);
  EXPECT_EQ(t.FindColumn("f"), 0);
  int32_t type = 0;
  EXPECT_EQ(t.FindColumnSlot("f", &type), -1);
  EXPECT_EQ(t.Column(0).position, -1);
  TNString out("x");
  EXPECT_FALSE(t.SetInt("f", 0, 1));
  EXPECT_FALSE(t.SetText("f", 0, "1"));
  EXPECT_FALSE(t.SetTime("f", 0, TNTime()));
  EXPECT_FALSE(t.GetText("f", 0, out));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_FALSE(t.SetIntAt(0, 255, 1, 0));
  EXPECT_FALSE(t.GetTextAt(0, 255, out, 0));
}

// Type codes cycle through 0 to 199, so all four kinds are filled. Once kMaxColumns columns exist,
// a new name gets -1, but an existing name and type is still found, so the lookup comes before the
// limit check.
TEST(TableColumns, ColumnLimitIsTenThousand) {
  TNTable t("t");
  for (int i = 0; i < TNTable::kMaxColumns; ++i) {
    ASSERT_EQ(t.AddColumn(("c" + std::to_string(i)).c_str(), i % 200, 0), i);
  }
  EXPECT_EQ(t.AddColumn("one-more", 0, 0), -1);
  EXPECT_EQ(t.ColumnCount(), TNTable::kMaxColumns);
  EXPECT_EQ(t.AddColumn("c17", 17, 0), 17);  // an existing column is still found
}

// With the first allocation armed to fail, AddColumn returns -1 and leaves both the column list
// and the rows unchanged. Once disarmed, the same call succeeds at index 1.
TEST(TableColumns, FailedGrowthLeavesColumnsAndRows) {
  TNTable t("t");
  t.AddColumn("a", 0, 0);
  t.AddRow();
  TNAllocFault::Arm(1);
  EXPECT_EQ(t.AddColumn("b", 50, 0), -1);
  TNAllocFault::Disarm();
  EXPECT_EQ(t.ColumnCount(), 1);
  EXPECT_TRUE(t.Row(0).texts.empty());
  EXPECT_EQ(t.AddColumn("b", 50, 0), 1);
}

// A null source makes CopyColumns return false and show one error box, which RecordingSink records
// while it is installed.
TEST(TableColumns, CopyColumnsFromNoTableTellsTheUser) {
  RecordingSink sink;
  TNTable t("t");
  EXPECT_FALSE(t.CopyColumns(nullptr));
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text,
            "Error occurred in table CopyColumns function!\nFrom table pointer is NULL.");
  EXPECT_EQ(sink.boxes[0].caption, "Error");
  EXPECT_EQ(sink.boxes[0].icon, TNMsgIcon::Error);
}

// A source column missing from the target is added with its name, type and length only. A column
// already present takes every attribute, caption and flags included.
TEST(TableColumns, CopyColumnsAddsMissingAndOverwritesExisting) {
  TNTable from("from");
  from.AddColumn("a", 2, 4);
  from.AddColumn("b", 51, 8);
  from.SetCaption(1, "Bee");
  from.SetColumnFlags(1, true, true, false);
  from.SetColumnFlags(0, false, false, true);

  TNTable to("to");
  ASSERT_TRUE(to.CopyColumns(&from));
  ASSERT_EQ(to.ColumnCount(), 2);
  // A column that is added takes only name, type and length.
  EXPECT_EQ(to.Column(0).type, 2);
  EXPECT_EQ(to.Column(0).length, 4);
  EXPECT_EQ(to.Column(0).autoIncrement, 0);
  EXPECT_TRUE(to.Column(1).caption.IsEmpty());

  // Copying again over existing columns adds nothing and takes every attribute.
  ASSERT_TRUE(to.CopyColumns(&from));
  EXPECT_EQ(to.ColumnCount(), 2);
  EXPECT_EQ(to.Column(1).caption.Str(), "Bee");
  EXPECT_EQ(to.Column(1).isUnsigned, 1);
  EXPECT_EQ(to.Column(1).notNull, 1);
  EXPECT_EQ(to.Column(0).autoIncrement, 1);
}

// When a copied column has another kind than the target's column, the target keeps its type and
// cells but takes caption and length. With the same kind, the type code is taken too. Positions
// stay 0 and 1, so the stored 42 still reads back.
TEST(TableColumns, CopyColumnsNeverChangesTheKindOfACell) {
  TNTable from("from");
  from.AddColumn("x", 50, 3);  // text
  from.AddColumn("y", 3, 0);   // integer, same kind as the target's
  from.SetCaption(0, "Ex");

  TNTable to("to");
  to.AddColumn("x", 0, 0);  // integer
  to.AddColumn("y", 1, 0);
  int32_t r = to.AddRow();
  to.SetInt("x", r, 42);
  ASSERT_TRUE(to.CopyColumns(&from));
  EXPECT_EQ(to.Column(0).type, 0);  // kind kept
  EXPECT_EQ(to.Column(0).caption.Str(), "Ex");
  EXPECT_EQ(to.Column(0).length, 3);
  EXPECT_EQ(to.Column(1).type, 3);  // same kind: the code is taken
  EXPECT_EQ(to.Column(0).position, 0);
  EXPECT_EQ(to.Column(1).position, 1);
  TNString out;
  EXPECT_TRUE(to.GetText("x", r, out));
  EXPECT_EQ(out.Str(), "42");

  // Taking another column's attributes renames the column for every lookup.
  TNTableCol renamed = to.Column(1);
  renamed.name.Assign("z");
  EXPECT_TRUE(to.TakeColumnAttributes(1, renamed));
  EXPECT_EQ(to.FindColumn("z"), 1);
  EXPECT_EQ(to.FindColumn("y"), -1);
  // The old name is free again, so "y" is added as a new column.
  EXPECT_EQ(to.AddColumn("y", 0, 0), 2);
}

TEST(TableColumns, TypeWords) {
  struct Case {
    const char* word;
    int32_t code;
  };
  // Type words match in any case. Recognised types without cells give 255. An unknown word, an
  // empty one, or one with a length suffix such as "int(1)" gives -1, so the length has to be
  // split off before the lookup.
  const Case cases[] = {
      {"INT", 0},        {"bigint", 0},       {"TinyInt", 1},     {"char", 1},
      {"SMALLINT", 2},   {"mediumint", 3},    {"varchar", 50},    {"TEXT", 50},
      {"longtext", 50},  {"tinytext", 51},    {"MEDIUMTEXT", 53}, {"binary", 54},
      {"varbinary", 54}, {"date", 100},       {"YEAR", 100},      {"timestamp", 101},
      {"time", 101},     {"datetime", 102},   {"bit", 150},       {"BOOL", 150},
      {"float", 255},    {"double", 255},     {"decimal", 255},   {"tinyblob", 255},
      {"blob", 255},     {"mediumblob", 255}, {"longblob", 255},  {"enum", 255},
      {"set", 255},      {"integer", -1},     {"boolean", -1},    {"", -1},
      {"int(1)", -1},    {"TEXTS", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(TNTableCol::TypeCodeOfWord(c.word), c.code) << c.word;
  // A null word also gives -1.
  EXPECT_EQ(TNTableCol::TypeCodeOfWord(nullptr), -1);
}

// Add rejects an empty or null name with -1 and stores a null value as empty. Each new entry has
// no conjunction and -1 for column index, type and position; a query resolves these for its
// conditions, as ConditionsAreRecorded shows.
TEST(TableColumns, ColumnList) {
  TNColumnList list;
  EXPECT_EQ(list.Add("", "v", 1), -1);
  EXPECT_EQ(list.Add(nullptr, "v", 1), -1);
  EXPECT_EQ(list.Add("a", "1", 6), 0);
  EXPECT_EQ(list.Add("5", nullptr, 0), 1);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].name.Str(), "a");
  EXPECT_EQ(list[0].value.Str(), "1");
  EXPECT_EQ(list[0].code, 6);
  EXPECT_EQ(list[1].value.Str(), "");
  for (int32_t i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list[i].conjunction, 0);
    EXPECT_EQ(list[i].columnIndex, -1);
    EXPECT_EQ(list[i].columnType, -1);
    EXPECT_EQ(list[i].columnPosition, -1);
  }
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
