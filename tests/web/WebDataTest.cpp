#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "web/TNWebData.h"

namespace {

struct Item {
  std::string name;
  std::string value;
  int32_t number;
};

std::vector<Item> Items(const TNWebData& d) {
  std::vector<Item> out;
  for (int32_t i = 0; i < d.Pocet(); ++i) out.push_back({d[i].Nazev.Str(), d[i].Hodnota.Str(), d[i].Cislo});
  return out;
}

bool operator==(const Item& a, const Item& b) {
  return a.name == b.name && a.value == b.value && a.number == b.number;
}

void PrintTo(const Item& i, std::ostream* os) {
  *os << "{" << i.name << "|" << i.value << "|" << i.number << "}";
}

struct ParseCase {
  const char* label;
  std::string reply;
  std::vector<Item> expected;
};

TEST(WebData, ParsesTheReplyFormat) {
  const std::vector<ParseCase> cases = {
      {"digits give the number", "xx [a:12:] yy", {{"a", "12", 12}}},
      {"a non-digit makes the number 0", "xx [a:1x:] yy", {{"a", "1x", 0}}},
      {"colon-only value is empty", "xx [a::] yy", {{"a", "", 0}}},
      {"the name's colon may close the item", "xx [a:] yy", {{"a", "", 0}}},
      {"example reply", "x[VypadekO2:1:] [Text:Ahoj [svete]:]",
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
      {"a '[' inside a value is ordinary; scan resumes after ']'", "[a:[b:1:]c:2:]",
       {{"a", "[b:1", 0}}},
      {"empty name", "[:5:] ", {{"", "5", 5}}},
      {"value with NUL and high bytes", std::string("[a:\x00\xE8:]", 8), {{"a", std::string("\x00\xE8", 2), 0}}},
      {"overlong number saturates", "[n:99999999999999999999:]", {{"n", "99999999999999999999", 2147483647}}},
  };
  for (const ParseCase& c : cases) {
    TNWebData d;
    TNString reply(c.reply.data(), static_cast<int32_t>(c.reply.size()));
    int32_t n = d.Parsuj(reply);
    EXPECT_EQ(n, static_cast<int32_t>(c.expected.size())) << c.label;
    EXPECT_EQ(Items(d), c.expected) << c.label;
  }
}

TEST(WebData, ParseAppendsToExistingItems) {
  TNWebData d;
  ASSERT_TRUE(d.Pridej("first", "x", 0));
  EXPECT_EQ(d.Parsuj("....[a:1:]"), 2);
  EXPECT_EQ(d[0].Nazev.Str(), "first");
  EXPECT_EQ(d[1].Nazev.Str(), "a");
  // A short reply adds nothing and reports 0, whatever the list held.
  EXPECT_EQ(d.Parsuj("[b:]"), 0);
  EXPECT_EQ(d.Pocet(), 2);
}

TEST(WebData, FindsByExactNameFromAStartIndex) {
  TNWebData d;
  d.Parsuj("[Kod:1:][kod:2:][Kod:3:][Text:x:]");
  struct Case {
    const char* name;
    int32_t start;
    int32_t expected;
  };
  const Case cases[] = {
      {"Kod", 0, 0},  {"Kod", 1, 2},  {"Kod", 3, -1}, {"kod", 0, 1},   {"KOD", 0, -1},
      {"Text", 0, 3}, {"Text", 4, -1}, {"Text", 99, -1}, {"Ko", 0, -1}, {"Kod", -5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(d.Najdi(c.name, c.start), c.expected) << c.name << "@" << c.start;
  EXPECT_EQ(d.Najdi(nullptr, 0), -1);
}

TEST(WebData, ResizeAndCopy) {
  TNWebData d;
  EXPECT_FALSE(d.NastavPocet(-1));
  ASSERT_TRUE(d.NastavPocet(3));
  EXPECT_EQ(d.Pocet(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(d[i].Nazev.IsEmpty());
    EXPECT_EQ(d[i].Cislo, 0);
  }
  d[1].Nazev = "n";
  ASSERT_TRUE(d.NastavPocet(2));
  EXPECT_EQ(d[1].Nazev.Str(), "n");

  TNWebData source;
  source.Parsuj("[a:1:][b:two:][c:3:]");
  TNWebData copy;
  copy.Pridej("old", "old", 9);
  copy.Pridej("old2", "old", 9);
  copy.Pridej("old3", "old", 9);
  copy.Pridej("old4", "old", 9);
  ASSERT_TRUE(copy.Kopiruj(source));
  EXPECT_EQ(Items(copy), Items(source));
  // The copy owns its texts.
  source[0].Hodnota = "changed";
  EXPECT_EQ(copy[0].Hodnota.Str(), "1");
  EXPECT_TRUE(copy.Kopiruj(copy));
  EXPECT_EQ(copy.Pocet(), 3);
}

// Random and truncated replies built from the bytes that matter: no crash, no read outside the
// text (the sanitizers watch), and every item found really occurs in the text.
TEST(WebData, FuzzedRepliesStayInBounds) {
  std::mt19937 rng(12345);
  const char alphabet[] = {'[', ']', ':', '\\', 'a', '1', '0', ' ', '\0', '\xff'};
  for (int round = 0; round < 20000; ++round) {
    size_t len = rng() % 64;
    std::string text;
    for (size_t i = 0; i < len; ++i) text += alphabet[rng() % sizeof alphabet];
    TNWebData d;
    int32_t n = d.Parsuj(TNString(text.data(), static_cast<int32_t>(text.size())));
    ASSERT_EQ(n, d.Pocet());
    for (int32_t i = 0; i < n; ++i) {
      std::string needle = "[" + d[i].Nazev.Str() + ":";
      EXPECT_NE(text.find(needle), std::string::npos) << "round " << round;
      EXPECT_LE(d[i].Hodnota.Length(), static_cast<int32_t>(text.size()));
    }
    if (len > 5) {
      // Every truncation of the same reply parses too.
      TNWebData t;
      t.Parsuj(TNString(text.data(), static_cast<int32_t>(rng() % len)));
    }
  }
}

}  // namespace
