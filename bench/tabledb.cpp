// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the table database: reading a tagged text of 10,000 rows of 5 columns, and a
// SELECT with two conditions over the table it gives. Target: 100 ms or less each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tabledb/TNMTSQL.h"
#include "tabledb/TNTable.h"

namespace {

// Used both as the main table's row count and as the wide table's column count.
constexpr int kRows = 10000;
// An odd count gives a single middle sample as the median, index 3 of 7.
constexpr int kRuns = 7;

std::string MakeText() {
  // The table sits inside reply and advertisement, matching the path "reply advertisement" passed
  // to LoadTable. Shown alternates 0 and 1 by row, and each Title carries an &amp; entity.
  std::string text =
      "<reply><advertisement><table name=\"Advertisement\">\n<col>\n"
      "<item name=\"Id\" type=\"0\">Id</item>\n"
      "<item name=\"Title\" type=\"50\">Title</item>\n"
      "<item name=\"Text\" type=\"50\">Text</item>\n"
      "<item name=\"Link\" type=\"50\">Link</item>\n"
      "<item name=\"Shown\" type=\"150\">Shown</item>\n</col>\n";
  for (int i = 0; i < kRows; ++i) {
    text +=
        "<row><item>" + std::to_string(i) + "</item><item>Title &amp; number " + std::to_string(i) +
        "</item><item>Some advertisement text of row " + std::to_string(i) +
        ", long enough to look real.</item><item>https://example.org/ad?id=" + std::to_string(i) +
        "</item><item>" + std::to_string(i % 2) + "</item></row>\n";
  }
  text += "</table></advertisement></reply>";
  return text;
}

// A column list as long as the table allows, with one row naming every column.
std::string MakeWideText() {
  // This text has no enclosing elements, which is why its LoadTable call gets a null path.
  std::string text = "<table name=\"Wide\"><col>";
  std::string row = "<row>";
  for (int i = 0; i < kRows; ++i) {
    text += "<item name=\"c" + std::to_string(i) + "\" type=\"0\">Column " + std::to_string(i) +
            "</item>";
    row += "<item>" + std::to_string(i) + "</item>";
  }
  // The result has 10,000 columns and a single row.
  return text + "</col>" + row + "</row></table>";
}

// Runs body kRuns times with no warm-up and returns the median in milliseconds. A cold first run
// is among the samples, but the median limits its weight.
template <typename F>
double MedianMs(F&& body) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    auto start = std::chrono::steady_clock::now();
    body();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  std::string raw = MakeText();
  // Built once outside the timings, so only parsing is measured.
  TNString text(raw.data(), static_cast<int32_t>(raw.size()));

  int32_t loadedRows = 0;
  double loadMs = MedianMs([&] {
    // A fresh table each run keeps earlier loads from accumulating. Construction and destruction
    // are timed along with the load.
    TNTable t("Advertisement");
    t.LoadTable("Advertisement", "reply advertisement", text);
    loadedRows = t.RowCount();
  });

  TNMTSQL sql;
  sql.AddDatabase("db");
  sql.UseDatabase("db");
  TNDatabase* db = sql.Database(0);
  // The queried table is loaded once, outside the timing, so only Query is measured.
  TNTable* t = db->Table(db->AddTable("Advertisement"));
  t->LoadTable("Advertisement", "reply advertisement", text);
  int32_t matched = 0;
  double selectMs = MedianMs([&] {
    // With this data, Ids 2501 to 9999 give 7,499 rows. Of those, the odd Ids have Shown = 1,
    // which is 3,750 rows.
    TNTableIndex* r = sql.Query(
        "SELECT Title, Link FROM Advertisement WHERE Id > 2500 AND "
        "Shown = 1");
    // -1 marks a null result, keeping a failed query apart from zero matches.
    matched = r ? r->MatchCount() : -1;
  });
  int32_t liked = 0;
  double likeMs = MedianMs([&] {
    TNTableIndex* r =
        sql.Query("SELECT * FROM Advertisement WHERE Title LIKE '%number 7%' OR Shown = 0");
    liked = r ? r->MatchCount() : -1;
  });

  std::string wideRaw = MakeWideText();
  TNString wide(wideRaw.data(), static_cast<int32_t>(wideRaw.size()));
  int32_t wideColumns = 0;
  double wideMs = MedianMs([&] {
    TNTable w("Wide");
    w.LoadTable("Wide", nullptr, wide);
    wideColumns = w.ColumnCount();
  });

  std::printf("LoadTable, %d rows x 5 columns (%zu bytes): %.2f ms (median of %d; %d rows read)\n",
              kRows, raw.size(), loadMs, kRuns, loadedRows);
  std::printf("SELECT ... WHERE Id > 2500 AND Shown = 1 over %d rows: %.2f ms (%d rows)\n", kRows,
              selectMs, matched);
  std::printf(
      "SELECT ... WHERE Title LIKE '%%number 7%%' OR Shown = 0 over %d rows: %.2f ms (%d "
      "rows)\n",
      kRows, likeMs, liked);
  std::printf("LoadTable, 1 row x %d columns (%zu bytes): %.2f ms (%d columns read)\n", kRows,
              wideRaw.size(), wideMs, wideColumns);
  // A single verdict covers all four figures.
  std::printf(
      "target: 100 ms or less each -> %s\n",
      loadMs <= 100 && selectMs <= 100 && likeMs <= 100 && wideMs <= 100 ? "met" : "MISSED");
  return 0;
}
