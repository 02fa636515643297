// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "web/TNWebData.h"

namespace {

// Item holds one parsed entry as std::string fields, so whole lists can be compared with EXPECT_EQ
// and printed when a case fails.
struct Item {
  std::string name;
  std::string value;
  int32_t number;
};

// Copies every entry from index 0 up to Pocet() - 1 in order; the name and value are taken as
// std::string, so embedded NUL bytes take part in the comparison.
std::vector<Item> Items(const TNWebData& d) {
  std::vector<Item> out;
  for (int32_t i = 0; i < d.Pocet(); ++i)
    out.push_back({d[i].Nazev.Str(), d[i].Hodnota.Str(), d[i].Cislo});
  return out;
}

// EXPECT_EQ on two vectors of Item compares them element by element and needs this; all three
// fields must match.
bool operator==(const Item& a, const Item& b) {
  return a.name == b.name && a.value == b.value && a.number == b.number;
}

// gtest calls PrintTo to show a failing Item as {name|value|number} instead of its raw bytes.
void PrintTo(const Item& i, std::ostream* os) {
  *os << "{" << i.name << "|" << i.value << "|" << i.number << "}";
}

// The label is streamed with every failed expectation, so the failing row of the table is named.
struct ParseCase {
  const char* label;
  std::string reply;
  std::vector<Item> expected;
};

TEST(WebData, ParsesTheReplyFormat) {
  // The table fixes the reply grammar. An item opens at '[', its name runs to the first colon, and
  // its value ends before the first ":]" pair. A backslash makes the next byte literal but cannot
  // hide ":]". The number is the decimal value only when every raw byte is a digit, otherwise 0,
  // and it saturates at 2147483647. A reply of 4 bytes or fewer gives no item.
  const std::vector<ParseCase> cases = {
      {"digits give the number", "xx [a:12:] yy", {{"a", "12", 12}}},
      {"a non-digit makes the number 0", "xx [a:1x:] yy", {{"a", "1x", 0}}},
      {"colon-only value is empty", "xx [a::] yy", {{"a", "", 0}}},
      {"the name's colon may close the item", "xx [a:] yy", {{"a", "", 0}}},
      {"example reply",
       "x[VypadekO2:1:] [Text:Ahoj [svete]:]",
       {{"VypadekO2", "1", 1}, {"Text", "Ahoj [svete]", 0}}},
      {"back to back", "[a:1:][b:2:]", {{"a", "1", 1}, {"b", "2", 2}}},
      {"no closing pair, no item", "text [a:never closed ] more", {}},
      {"bracket without a colon is skipped", "[[[ no colon here", {}},
      {"text around items ignored", "<html>[Kod:7:]</html>\r\n", {{"Kod", "7", 7}}},
      {"exactly 4 bytes holds nothing", "[a:]", {}},
      {"5 bytes is parsed", "[a:] ", {{"a", "", 0}}},
      {"a backslash does not hide the closing pair", "[t:a\\:]b:]", {{"t", "a", 0}}},
      {"an escaped bracket and colon are kept", "[t:\\[x\\:y:]", {{"t", "[x:y", 0}}},
      {"two backslashes give one", "[t:x\\\\y:]", {{"t", "x\\y", 0}}},
      {"escaped digits are not a number", "[n:1\\2:]", {{"n", "12", 0}}},
      {"a colon inside the value is kept", "[t:1:2:]", {{"t", "1:2", 0}}},
      {"the name runs to the first colon", "[a[b:v:]", {{"a[b", "v", 0}}},
      {"a '[' inside a value is ordinary; scan resumes after ']'",
       "[a:[b:1:]c:2:]",
       {{"a", "[b:1", 0}}},
      {"empty name", "[:5:] ", {{"", "5", 5}}},
      {"value with NUL and high bytes",
       std::string("[a:\x00\xE8:]", 8),
       {{"a", std::string("\x00\xE8", 2), 0}}},
      {"overlong number saturates",
       "[n:99999999999999999999:]",
       {{"n", "99999999999999999999", 2147483647}}},
  };
  for (const ParseCase& c : cases) {
    // A fresh list for each case, so items from the previous reply cannot leak into this one.
    TNWebData d;
    // Building the TNString from data and size keeps embedded NUL bytes that a C string would cut
    // off.
    TNString reply(c.reply.data(), static_cast<int32_t>(c.reply.size()));
    // On a fresh list the returned count equals the number of items found.
    int32_t n = d.Parsuj(reply);
    EXPECT_EQ(n, static_cast<int32_t>(c.expected.size())) << c.label;
    EXPECT_EQ(Items(d), c.expected) << c.label;
  }
}

TEST(WebData, ParseAppendsToExistingItems) {
  TNWebData d;
  ASSERT_TRUE(d.Pridej("first", "x", 0));
  // The result is 2, the length of the whole list including the entry added before, not only the
  // one item this reply added; the new item is placed after the old one.
  EXPECT_EQ(d.Parsuj("....[a:1:]"), 2);
  EXPECT_EQ(d[0].Nazev.Str(), "first");
  EXPECT_EQ(d[1].Nazev.Str(), "a");
  // A short reply adds nothing and reports 0, whatever the list held.
  EXPECT_EQ(d.Parsuj("[b:]"), 0);
  // The rejected short reply returned 0 and removed nothing: both entries are still there.
  EXPECT_EQ(d.Pocet(), 2);
}

TEST(WebData, FindsByExactNameFromAStartIndex) {
  TNWebData d;
  // Names are compared case-sensitively: "Kod" at 0 and 2, "kod" at 1, "Text" at 3.
  d.Parsuj("[Kod:1:][kod:2:][Kod:3:][Text:x:]");
  struct Case {
    const char* name;
    int32_t start;
    int32_t expected;
  };
  // Najdi returns the first index at or after start whose name matches exactly. A start past the
  // end gives -1, a negative start acts as 0, and a prefix ("Ko") or a different case does not
  // match.
  const Case cases[] = {
      {"Kod", 0, 0},  {"Kod", 1, 2},   {"Kod", 3, -1},   {"kod", 0, 1}, {"KOD", 0, -1},
      {"Text", 0, 3}, {"Text", 4, -1}, {"Text", 99, -1}, {"Ko", 0, -1}, {"Kod", -5, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(d.Najdi(c.name, c.start), c.expected) << c.name << "@" << c.start;
  EXPECT_EQ(d.Najdi(nullptr, 0), -1);
}

TEST(WebData, ResizeAndCopy) {
  TNWebData d;
  // A negative size is refused; growing adds empty entries whose Cislo is 0.
  EXPECT_FALSE(d.NastavPocet(-1));
  ASSERT_TRUE(d.NastavPocet(3));
  EXPECT_EQ(d.Pocet(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(d[i].Nazev.IsEmpty());
    EXPECT_EQ(d[i].Cislo, 0);
  }
  d[1].Nazev = "n";
  // Shrinking from 3 to 2 keeps the earlier entries, including the one just set.
  ASSERT_TRUE(d.NastavPocet(2));
  EXPECT_EQ(d[1].Nazev.Str(), "n");

  TNWebData source;
  source.Parsuj("[a:1:][b:two:][c:3:]");
  TNWebData copy;
  copy.Pridej("old", "old", 9);
  copy.Pridej("old2", "old", 9);
  copy.Pridej("old3", "old", 9);
  copy.Pridej("old4", "old", 9);
  // Kopiruj replaces the four old entries with the three from the source rather than appending to
  // them.
  ASSERT_TRUE(copy.Kopiruj(source));
  EXPECT_EQ(Items(copy), Items(source));
  // The copy owns its texts.
  source[0].Hodnota = "changed";
  EXPECT_EQ(copy[0].Hodnota.Str(), "1");
  // Copying a list onto itself succeeds and keeps its three entries.
  EXPECT_TRUE(copy.Kopiruj(copy));
  EXPECT_EQ(copy.Pocet(), 3);
}

// Random and truncated replies built from the bytes that matter: no crash, no read outside the
// text (the sanitizers watch), and every item found really occurs in the text.
TEST(WebData, FuzzedRepliesStayInBounds) {
  // The fixed seed makes every round repeatable, so the round number printed on failure can be
  // replayed.
  std::mt19937 rng(12345);
  // The alphabet holds the bytes the grammar reacts to, plus NUL and 0xff, so short random strings
  // hit openings, colons, closings and escapes often.
  const char alphabet[] = {'[', ']', ':', '\\', 'a', '1', '0', ' ', '\0', '\xff'};
  for (int round = 0; round < 20000; ++round) {
    size_t len = rng() % 64;
    std::string text;
    for (size_t i = 0; i < len; ++i) text += alphabet[rng() % sizeof alphabet];
    TNWebData d;
    int32_t n = d.Parsuj(TNString(text.data(), static_cast<int32_t>(text.size())));
    // On a fresh list the returned count must equal Pocet().
    ASSERT_EQ(n, d.Pocet());
    for (int32_t i = 0; i < n; ++i) {
      // A name always starts right after a '[' and ends at the next colon, so "[name:" must occur
      // somewhere in the reply.
      std::string needle = "[" + d[i].Nazev.Str() + ":";
      EXPECT_NE(text.find(needle), std::string::npos) << "round " << round;
      // Unescaping only drops bytes, so no value can be longer than the whole reply.
      EXPECT_LE(d[i].Hodnota.Length(), static_cast<int32_t>(text.size()));
    }
    // Only replies longer than 5 bytes are cut, at a random length below len; this parse has only
    // to finish, and its result is not checked.
    if (len > 5) {
      // Every truncation of the same reply parses too.
      TNWebData t;
      t.Parsuj(TNString(text.data(), static_cast<int32_t>(rng() % len)));
    }
  }
}

// The reply rules taken one step at a time, without shortcuts: slow, but plainly right.
std::vector<Item> Reference(const std::string& t) {
  std::vector<Item> out;
  const size_t len = t.size();
  // The same 4-byte limit as the parser: such a reply gives no item.
  if (len <= 4) return out;
  size_t p = 0;
  while (p < len) {
    if (t[p] != '[') {
      ++p;
      continue;
    }
    // The name search runs to the first colon anywhere after the '[', crossing other brackets
    // ("[a[b:v:]" names "a[b").
    const size_t colon = t.find(':', p + 1);
    if (colon == std::string::npos) {
      ++p;
      continue;
    }
    const std::string name = t.substr(p + 1, colon - p - 1);
    p = colon + 1;
    size_t e = p;
    while (e < len && !(t[e] == ']' && t[e - 1] == ':')) ++e;
    // With no closing pair, scanning goes on from two bytes past the name's colon.
    if (e >= len) {
      ++p;
      continue;
    }
    // When the name's colon closes the item, e - 1 lies before p, and the value is clamped to
    // empty: for "[a:]" p = 3 and e = 3, so the raw value is empty.
    const size_t valueEnd = e - 1 > p ? e - 1 : p;
    const std::string raw = t.substr(p, valueEnd - p);
    bool digits = true;
    int64_t n = 0;
    // Digits are checked on the raw bytes, so "1\2" holds a backslash and gives 0. Once n passes
    // INT32_MAX, further digits are ignored, which keeps the int64_t from overflowing before the
    // cap below.
    for (char c : raw) {
      if (c < '0' || c > '9') {
        digits = false;
      } else if (n <= INT32_MAX) {
        n = n * 10 + (c - '0');
      }
    }
    std::string value;
    for (size_t i = 0; i < raw.size(); ++i) {
      // A backslash copies the byte after it as it stands; a lone backslash at the end is dropped.
      if (raw[i] == '\\' && ++i >= raw.size()) break;
      value += raw[i];
    }
    out.push_back({name, value, digits ? static_cast<int32_t>(n > INT32_MAX ? INT32_MAX : n) : 0});
    // Scanning resumes right after the ']', so a '[' inside a value never starts another item.
    p = e + 1;
  }
  return out;
}

TEST(WebData, RandomRepliesParseAsTheRulesSay) {
  std::mt19937 rng(777);
  // NUL and 0xff are left out of this alphabet; every item list must equal the slow reference
  // exactly.
  const char alphabet[] = {'[', ']', ':', '\\', 'a', '1', '0', ' '};
  for (int round = 0; round < 20000; ++round) {
    const size_t len = rng() % 48;
    std::string text;
    for (size_t i = 0; i < len; ++i) text += alphabet[rng() % sizeof alphabet];
    TNWebData d;
    d.Parsuj(TNString(text.data(), static_cast<int32_t>(text.size())));
    ASSERT_EQ(Items(d), Reference(text)) << "reply: " << text;
  }
}

// Replies shaped so that a parser searching from every '[' again reads the whole rest each
// time: a linear parse ends in a moment, a quadratic one runs for minutes.
TEST(WebData, HostileRepliesDoNotHang) {
  // Each hostile reply is 4 MiB.
  const size_t size = 4u << 20;
  struct Case {
    const char* label;
    std::string reply;
    size_t items;
  };
  std::string manyItems;
  while (manyItems.size() < size) manyItems += "[a:1:]";
  std::vector<Case> cases;
  cases.push_back({"items that never end",
                   [&] {
                     std::string r;
                     while (r.size() < size) r += "[a:";
                     return r;
                   }(),
                   0});
  // Megabytes of '[' with a single colon at the end and no ":]": no item.
  cases.push_back({"brackets, one colon at the end", std::string(size, '[') + ":", 0});
  cases.push_back({"names that swallow brackets",
                   [&] {
                     std::string r;
                     while (r.size() < size) r += "[[[[";
                     // The first name swallows the whole run of brackets up to the one colon, and
                     // ":x:]" closes it, so exactly one item is found.
                     return r + ":x:]";
                   }(),
                   1});
  // Each "[a:1:]" is 6 bytes and the loop appends whole copies, so the item count is the size
  // divided by 6.
  cases.push_back({"many small items", manyItems, manyItems.size() / 6});
  for (const Case& c : cases) {
    // The parse runs on its own thread, so the test can stop waiting after 60 seconds and report
    // the case as a hang.
    auto parsed = std::async(std::launch::async, [&c] {
      TNWebData d;
      return d.Parsuj(TNString(c.reply.data(), static_cast<int32_t>(c.reply.size())));
    });
    ASSERT_EQ(parsed.wait_for(std::chrono::seconds(60)), std::future_status::ready) << c.label;
    EXPECT_EQ(static_cast<size_t>(parsed.get()), c.items) << c.label;
  }
}

// "[Polozka:12345:]" is 16 bytes and the reply holds whole copies, so a full parse finds size / 16
// items.
TEST(WebData, ParseStopsWhenCancelled) {
  std::string reply;
  while (reply.size() < (3u << 20)) reply += "[Polozka:12345:]";
  const TNString text(reply.data(), static_cast<int32_t>(reply.size()));
  std::atomic<bool> cancel{true};
  TNWebData stopped;
  // With the cancel flag already set, the parse stops and reports no items.
  EXPECT_EQ(stopped.Parsuj(text, &cancel), 0);
  cancel.store(false);
  TNWebData whole;
  // With the flag cleared, the same text parses completely.
  EXPECT_EQ(whole.Parsuj(text, &cancel), static_cast<int32_t>(reply.size() / 16));
}

}  // namespace
