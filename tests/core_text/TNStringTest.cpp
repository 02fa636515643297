// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TNString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Returns a std::string so expectations compare every byte, zero bytes included.
std::string S(const TNString& t) {
  return t.Str();
}

// ------------------------------------------------------------------------------------------
// Storage

TEST(TNStringStorage, ConstructedAndClearedStateIsEmptyWithZeroTail) {
  TNString t;
  EXPECT_EQ(t.Length(), 0);
  EXPECT_EQ(t.c_str()[0], 0);
  EXPECT_EQ(t.c_str()[1], 0);
  EXPECT_EQ(t.tag1, 0);
  EXPECT_EQ(t.found, 0);

  t.Assign("hello");
  t.tag1 = 7;
  t.tag2 = -3;
  t.mark = 1;
  // found is set here so the Clear below can be seen to reset it along with tags and mark.
  t.Find("ll");
  ASSERT_EQ(t.found, 1);
  t.Clear();
  EXPECT_EQ(t.Length(), 0);
  EXPECT_EQ(t.c_str()[0], 0);
  EXPECT_EQ(t.c_str()[1], 0);
  EXPECT_EQ(t.tag1, 0);
  EXPECT_EQ(t.tag2, 0);
  EXPECT_EQ(t.mark, 0);
  EXPECT_EQ(t.found, 0);
  // Usable again after clearing.
  t.Append("ab");
  EXPECT_EQ(S(t), "ab");
}

TEST(TNStringStorage, SetLengthKeepsPrefixAndClosesWithTwoZeros) {
  TNString t("abcdef");
  // Shrinking keeps the first bytes and writes zeros at the new end and one past it.
  ASSERT_TRUE(t.SetLength(3));
  EXPECT_EQ(S(t), "abc");
  EXPECT_EQ(t.c_str()[3], 0);
  EXPECT_EQ(t.c_str()[4], 0);
  // Growing keeps the old prefix; only those three bytes are known, and the two zeros follow the
  // new length.
  ASSERT_TRUE(t.SetLength(5));
  EXPECT_EQ(t.Length(), 5);
  EXPECT_EQ(t.View().substr(0, 3), "abc");
  EXPECT_EQ(t.c_str()[5], 0);
  EXPECT_EQ(t.c_str()[6], 0);
  // A negative length is refused and leaves the length as it was.
  EXPECT_FALSE(t.SetLength(-1));
  EXPECT_EQ(t.Length(), 5);
  ASSERT_TRUE(t.SetLength(0));
  EXPECT_EQ(S(t), "");
}

TEST(TNStringStorage, AssignAppendAndCopyKeepZeroBytesAndOwnership) {
  TNString t;
  // A null source succeeds and gives an empty text.
  EXPECT_TRUE(t.Assign(nullptr));
  EXPECT_EQ(t.Length(), 0);
  EXPECT_TRUE(t.Assign("x"));

  TNString zeros("a\0b\0", 4);
  TNString copy;
  ASSERT_TRUE(copy.AssignFrom(zeros));
  EXPECT_EQ(copy.Length(), 4);
  EXPECT_EQ(copy.Str(), std::string("a\0b\0", 4));

  TNString other(copy);
  // other was built as a copy, so changing it must leave copy untouched.
  other.SetAt('z', 0);
  EXPECT_EQ(copy.At(0), 'a');  // no shared buffer
  EXPECT_EQ(other.At(0), 'z');

  // The moved-from object is left empty, and appending to it must still work.
  TNString moved(std::move(other));
  EXPECT_EQ(moved.At(0), 'z');
  EXPECT_EQ(other.Length(), 0);  // NOLINT: the moved-from object is empty but usable
  other.Append("again");
  EXPECT_EQ(S(other), "again");

  TNString a("ab");
  a.Append("");
  a.Append(nullptr);
  EXPECT_EQ(S(a), "ab");
  a.AppendChar('c');
  // AppendChar(0) stores a real zero byte that counts in the length.
  a.AppendChar(0);
  EXPECT_EQ(a.Length(), 4);
  EXPECT_EQ(a.Str(), std::string("abc\0", 4));

  // Appending our own text (the buffer may move while it grows).
  TNString self("0123456789");
  // The source is the text's own buffer while it grows; each pass doubles the length, so six
  // passes give 10 × 2^6 = 640.
  for (int i = 0; i < 6; ++i) self.Append(self.c_str());
  EXPECT_EQ(self.Length(), 640);
  EXPECT_EQ(self.View().substr(630), "0123456789");

  TNString enc("a");
  // With true only the appended part is URL-encoded: "b c-\xE1" becomes "b+c%2D%E1", while the "a"
  // already held stays.
  enc.Append("b c-\xE1", true);
  EXPECT_EQ(S(enc), "ab+c%2D%E1");
}

TEST(TNStringStorage, DataOfAnEmptyTextIsItsOwn) {
  TNString a;
  // Writing into one empty text's data must not show up in another empty text.
  a.Data()[0] = 'x';
  TNString b;
  EXPECT_EQ(b.c_str()[0], 0);
  TNString c;
  // After SetLength(3) there is room for three bytes, and writing through Data leaves the closing
  // zero at index 3.
  ASSERT_TRUE(c.SetLength(3));
  std::memcpy(c.Data(), "abc", 3);
  EXPECT_EQ(S(c), "abc");
  EXPECT_EQ(c.c_str()[3], 0);
}

TEST(TNStringStorage, FillAndSetAt) {
  TNString t("abc");
  EXPECT_TRUE(t.Fill('x'));
  EXPECT_EQ(S(t), "xxx");
  // Valid indices run from 0 to Length() - 1; 3 and -1 are refused without change.
  EXPECT_TRUE(t.SetAt('y', 2));
  EXPECT_FALSE(t.SetAt('y', 3));
  EXPECT_FALSE(t.SetAt('y', -1));
  EXPECT_EQ(S(t), "xxy");
}

// ------------------------------------------------------------------------------------------
// Find

struct FindCase {
  std::string text;
  const char* pattern;
  int32_t start;
  bool returnEnd;
  bool caseSensitive;
  // 0 means no limit; otherwise no match may start past it, and a match cut by it still counts.
  int32_t limit;
  bool found;
  // The match position, or with returnEnd the position just past it; 0 on a miss.
  int32_t result;
};

TEST(TNStringFind, Table) {
  // Worked: "abcabc" with "bc" from 3 and returnEnd finds 4 and returns 4 + 2 = 6; "xxabxx" with
  // "ab" and limit 2 compares 'a' at 2, stops at 3 and reports 2.
  const std::vector<FindCase> cases = {
      {"abcabc", "abc", 0, false, true, 0, true, 0},
      {"abcabc", "abc", 1, false, true, 0, true, 3},
      {"abcabc", "abc", 0, true, true, 0, true, 3},
      {"abcabc", "bc", 3, true, true, 0, true, 6},
      {"abcdef", "xyz", 0, false, true, 0, false, 0},
      {"abcdef", "ef", 5, false, true, 0, false, 0},  // too few bytes left
      {"abcdef", "ef", 4, false, true, 0, true, 4},
      {"abc", "a", 3, false, true, 0, false, 0},
      {"abc", "abcd", 0, false, true, 0, false, 0},
      {"abc", "", 0, false, true, 0, false, 0},
      // A limit inside the text accepts a match cut short by it.
      {"abcdxy", "xyz", 0, false, true, 5, true, 4},
      {"abcdxy", "xyz", 0, true, true, 5, true, 7},
      {"abcdxy", "xyz", 0, false, true, 4, true, 4},
      {"abcdxy", "xyz", 0, false, true, 3, false, 0},
      {"abcdxy", "xyz", 0, false, true, 0, false, 0},
      {"abcdxy", "xyz", 0, false, true, 100, false, 0},  // the closing zeros stop it
      {"abcdxy", "XYZ", 0, false, false, 5, true, 4},
      {"aaaa", "a", 3, false, true, 2, false, 0},  // start beyond the limit
      {"xxabxx", "ab", 0, false, true, 3, true, 2},
      {"xxabxx", "ab", 0, false, true, 2, true, 2},
      {"xxabxx", "ab", 0, false, true, 1, false, 0},
      // Letter case: only A-Z fold.
      {"xxABCdef", "abc", 0, false, false, 0, true, 2},
      {"xxABCdef", "abc", 0, false, true, 0, false, 0},
      {"xxabcdef", "ABC", 0, false, false, 0, true, 2},
      {"\xC1", "\xE1", 0, false, false, 0, false, 0},
      {"x\xE1y", "\xE1Y", 0, false, false, 0, true, 1},
      {"[@]", "@", 0, false, false, 0, true, 1},
      {"`", "@", 0, false, false, 0, false, 0},  // neighbours of A-Z do not fold
      {std::string("a\0b", 3), "b", 0, false, true, 0, true, 2},
  };
  for (const FindCase& c : cases) {
    TNString t(c.text.data(), static_cast<int32_t>(c.text.size()));
    const int32_t r = t.Find(c.pattern, c.start, c.returnEnd, c.caseSensitive, c.limit);
    EXPECT_EQ(t.found != 0, c.found)
        << c.text << " / " << c.pattern << " from " << c.start << " limit " << c.limit;
    EXPECT_EQ(r, c.result) << c.text << " / " << c.pattern << " from " << c.start << " limit "
                           << c.limit;
  }
  TNString t("abc");
  t.Find("a");
  ASSERT_EQ(t.found, 1);
  // A null pattern returns 0 and clears the found flag left by the search above.
  EXPECT_EQ(t.Find(nullptr), 0);
  EXPECT_EQ(t.found, 0);
}

TEST(TNStringCompare, EqualsTable) {
  struct Case {
    const char* text;
    const char* other;
    bool caseSensitive;
    bool equal;
  };
  // A null other equals only the empty text, and the case-insensitive compare does not fold 0xE1
  // against 0xC1.
  const std::vector<Case> cases = {
      {"abc", "abc", true, true},    {"abc", "ABC", true, false},    {"abc", "ABC", false, true},
      {"abc", "abcd", false, false}, {"", nullptr, true, true},      {"", "", true, true},
      {"a", nullptr, true, false},   {"\xE1", "\xC1", false, false},
  };
  for (const Case& c : cases) {
    TNString t(c.text);
    EXPECT_EQ(t.Equals(c.other, c.caseSensitive), c.equal)
        << c.text << " vs " << (c.other ? c.other : "(null)");
  }
}

TEST(TNStringCompare, LikeTable) {
  struct Case {
    const char* text;
    const char* pattern;
    bool caseSensitive;
    bool match;
  };
  // "abcxabc" matches "%abc" because it ends with the core although the core also occurs earlier,
  // while "xxabcx" contains it without ending with it.
  const std::vector<Case> cases = {
      // Closing % (pattern of 4+ bytes): the text begins with the core.
      {"abcdef", "abc%", true, true},
      {"xabcdef", "abc%", true, false},
      {"abc", "abc%", true, true},
      // Leading %: the text ends with the core, not merely contains it.
      {"xxabc", "%abc", true, true},
      {"xxabcx", "%abc", true, false},
      {"abcxabc", "%abc", true, true},
      // Both sides: contains.
      {"xxabcx", "%abc%", true, true},
      {"xxabx", "%abc%", true, false},
      // Three bytes or fewer: a closing % is a plain byte.
      {"ab%", "ab%", true, true},
      {"abc", "ab%", true, false},
      {"ab", "ab%", true, false},
      {"xa%", "%a%", true, true},  // leading only, core "a%"
      {"xab", "%a%", true, false},
      {"xabc", "%ab%", true, true},
      // No wildcard: equality.
      {"abc", "abc", true, true},
      {"abcd", "abc", true, false},
      {"ABC", "abc", false, true},
      {"ABC", "abc", true, false},
      {"XXABC", "%abc", false, true},
      {"ABCx", "abc%", false, true},
      // Nothing to match.
      {"%", "%", true, false},
      {"abc", "%", true, false},
      {"abc", "", true, false},
      {"abc", nullptr, true, false},
      {"", "%a%%", true, false},
  };
  for (const Case& c : cases) {
    TNString t(c.text);
    EXPECT_EQ(t.Like(c.pattern, c.caseSensitive), c.match)
        << "'" << c.text << "' like '" << (c.pattern ? c.pattern : "(null)") << "'";
  }
}

// ------------------------------------------------------------------------------------------
// Cleaning

TEST(TNStringCleaning, TrimsTable) {
  struct Case {
    std::string text;
    std::string left, right, both;
  };
  // Blanks are space, CR, LF and zero bytes, but not tab; "\0 a b\0" loses "\0 " on the left and
  // "\0" on the right, and an all-blank text becomes empty.
  const std::vector<Case> cases = {
      {"  ab  ", "ab  ", "  ab", "ab"},
      {"\r\nab\r\n", "ab\r\n", "\r\nab", "ab"},
      {"\tab\r\n", "\tab\r\n", "\tab", "\tab"},  // a tab is not blank
      {std::string("\0 a b\0", 6), std::string("a b\0", 4), std::string("\0 a b", 5), "a b"},
      {"   ", "", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    TNString l(c.text.data(), static_cast<int32_t>(c.text.size()));
    TNString r(l), b(l);
    l.TrimLeft();
    r.TrimRight();
    b.Trim();
    EXPECT_EQ(S(l), c.left);
    EXPECT_EQ(S(r), c.right);
    EXPECT_EQ(S(b), c.both);
  }
}

TEST(TNStringCleaning, TrimCharsOfTheQuerySet) {
  struct Case {
    const char* text;
    const char* set;
    const char* expected;
  };
  const char* quotes = "'`\"";
  // Bytes of the set are stripped from both ends only: "`'a'b'`" loses "`'" and "'`" and keeps
  // "a'b"; an empty or null set changes nothing.
  const std::vector<Case> cases = {
      {"'word'", quotes, "word"}, {"\"it's\"", quotes, "it's"}, {"`'a'b'`", quotes, "a'b"},
      {"'''", quotes, ""},        {"plain", quotes, "plain"},   {"xxaxx", "x", "a"},
      {"abc", "", "abc"},         {"abc", nullptr, "abc"},
  };
  for (const Case& c : cases) {
    TNString t(c.text);
    t.TrimChars(c.set);
    EXPECT_EQ(S(t), c.expected) << c.text;
  }
  // A zero byte in the text is never in the set.
  TNString z(std::string("\0a\0", 3).data(), 3);
  // Both ends are zero bytes, so trimming stops at once and the 'a' between them stays.
  z.TrimChars("a");
  EXPECT_EQ(z.Length(), 3);
}

TEST(TNStringCleaning, UrlEncodeTable) {
  struct Case {
    std::string text;
    const char* expected;
  };
  // Letters and digits stay, a space becomes '+', and every other byte, zero, '_', '.' and '~'
  // included, becomes '%' and two capital hex digits: "a b&c=d" gives "a+b%26c%3Dd".
  const std::vector<Case> cases = {
      {"\xE1", "%E1"},
      {" ", "+"},
      {"-", "%2D"},
      {"AZaz09", "AZaz09"},
      {"a b&c=d", "a+b%26c%3Dd"},
      {std::string("\0\xFF", 2), "%00%FF"},
      {"_.~", "%5F%2E%7E"},
      {"", ""},
  };
  for (const Case& c : cases) {
    TNString t(c.text.data(), static_cast<int32_t>(c.text.size()));
    t.UrlEncode();
    EXPECT_EQ(S(t), c.expected);
  }
}

TEST(TNStringCleaning, DecodeEntitiesTable) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The table follows full case-insensitive passes in the order nbsp, br, quot, amp, lt, gt:
  // "&amp;&amp;lt;" becomes "&&lt;" after amp and "&<" after lt; unknown names and names without
  // ';' stay.
  const std::vector<Case> cases = {
      {"a&nbsp;b", "a b"},
      {"a&NBSP;b&Br;c", "a b\nc"},
      {"&quot;x&QUOT;", "\"x\""},
      {"&lt;b&gt;", "<b>"},
      {"&LT;&Gt;", "<>"},
      {"a&amp;b", "a&b"},
      {"&amp;lt;", "<"},  // "&amp;" goes first, the "&lt;" it leaves goes next
      {"&AMP;gt;", ">"},
      {"&amp;amp;", "&amp;"},
      {"&amp;amp;lt;", "&amp;lt;"},
      {"&amp;nbsp;", "&nbsp;"},  // nbsp was decoded before amp
      {"&amp;quot;", "&quot;"},
      {"&&lt;", "&<"},
      {"&amp;&amp;lt;", "&<"},
      {"&foo; & &amp &lt &", "&foo; & &amp &lt &"},
      {"&nbsp", "&nbsp"},
      {"", ""},
  };
  for (const Case& c : cases) {
    TNString t(c.text);
    t.DecodeEntities();
    EXPECT_EQ(S(t), c.expected) << c.text;
  }
}

TEST(TNStringCleaning, RemoveDiacriticsTable) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Accented letters become their plain ASCII letter with case kept, the marks in the fourth case
  // become spaces, and the letters in the fifth case are left alone.
  const std::vector<Case> cases = {
      {"k\xF9\xF2", "kun"},                                   // kůň
      {"\x9El\x75\x9Do\x75\xE8k\xFD", "zlutoucky"},           // žluťoučký
      {"\x8E\x8A\x8D\xC8\xD8\xCF\xD2\xCC\xD9", "ZSTCRDNEU"},  // ŽŠŤČŘĎŇĚŮ
      {"`~\xA1\xA8\xA7", "     "},                            // ` ~ ˇ ¨ §
      {"\xBE\xE5\xE0\xF4\xBC\xC5\xC0\xD4", "\xBE\xE5\xE0\xF4\xBC\xC5\xC0\xD4"},  // ľĺŕô stay
      {"plain ASCII 123", "plain ASCII 123"},
  };
  for (const Case& c : cases) {
    TNString t(c.text);
    t.RemoveDiacritics();
    EXPECT_EQ(S(t), c.expected) << c.text;
  }
}

TEST(TNStringCleaning, ReplaceTable) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    bool caseSensitive;
    int32_t maxCount;
    const char* expected;
    int32_t count;
  };
  // Worked: "abab" with "AB" to "x" without case and a cap of 1 replaces only the first, giving
  // "xab"; a cap of -1 means no cap.
  const std::vector<Case> cases = {
      {"aaa", "a", "aa", true, 0, "aaaaaa", 3},  // never searched inside inserted text
      {"abab", "ab", "", true, 0, "", 2},
      {"abab", "AB", "x", false, 1, "xab", 1},
      {"abab", "AB", "x", true, 0, "abab", 0},
      {"aaaa", "aa", "b", true, 0, "bb", 2},
      {"aaa", "aa", "b", true, 0, "ba", 1},  // non-overlapping, left to right
      {"a.b.c", ".", "::", true, 2, "a::b::c", 2},
      {"a.b.c.d", ".", "--", true, 2, "a--b--c.d", 2},
      {"a.b.c.d", ".", "-", true, -1, "a-b-c-d", 3},
      {"abc", "", "x", true, 0, "abc", 0},
      {"abc", nullptr, "x", true, 0, "abc", 0},
      {"abc", "d", "x", true, 0, "abc", 0},
      {"abc", "abcd", "x", true, 0, "abc", 0},
      {"xyz", "xyz", "", true, 0, "", 1},
      {"<B>bold</b>", "<b>", "[", false, 0, "[bold</b>", 1},
  };
  for (const Case& c : cases) {
    TNString t(c.text);
    const int32_t n = t.Replace(c.pattern, c.replacement, c.caseSensitive, c.maxCount);
    EXPECT_EQ(S(t), c.expected) << c.text;
    EXPECT_EQ(n, c.count) << c.text;
    // The byte after the end must be zero even when the text shrank.
    EXPECT_EQ(t.c_str()[t.Length()], 0);
  }
  // Pattern and replacement taken from the text itself.
  TNString self("abab");
  // The pattern points at "ab" inside the text's own buffer; "xyzxyz" shows the second occurrence
  // is still found as "ab" after the first replacement rewrote that buffer.
  self.Replace(self.c_str() + 2, "xyz", true, 0);
  EXPECT_EQ(S(self), "xyzxyz");
}

// ------------------------------------------------------------------------------------------
// Extraction

TEST(TNStringExtraction, SubstringTable) {
  struct Case {
    int32_t index, count;
    bool ok;
    const char* expected;
  };
  // A count of zero or less takes the rest and a count past the end is clipped, so (4, 10) gives
  // "ef"; a failure leaves out holding "old".
  const std::vector<Case> cases = {
      {0, 3, true, "abc"},  {2, 2, true, "cd"},    {4, 10, true, "ef"},
      {2, 0, true, "cdef"}, {2, -5, true, "cdef"}, {6, 0, true, ""},
      {7, 0, false, "old"}, {8, 2, true, ""},      {-1, 2, false, "old"},
  };
  for (const Case& c : cases) {
    TNString t("abcdef");
    TNString out("old");
    EXPECT_EQ(t.Substring(c.index, c.count, out), c.ok) << c.index << "," << c.count;
    EXPECT_EQ(S(out), c.expected) << c.index << "," << c.count;
  }
  TNString t("abcdef");
  // The output may be the source text itself.
  ASSERT_TRUE(t.Substring(1, 3, t));
  EXPECT_EQ(S(t), "bcd");
}

TEST(TNStringExtraction, BetweenTable) {
  struct Case {
    const char* text;
    const char* start;
    const char* end;
    bool ok;
    const char* out;
  };
  // Markers match without case, the end marker is searched only after the start marker, the text
  // is never changed, and a failure leaves out as it was.
  const std::vector<Case> cases = {
      {"ab[cd]ef", "[", "]", true, "cd"},         {"ab[]cd", "[", "]", true, ""},
      {"ab[cd", "[", "]", false, "old"},          {"abcd]", "[", "]", false, "old"},
      {"ab]x[cd]", "[", "]", true, "cd"},  // the end marker is looked for after the start
      {"<TD>v</td>", "<td>", "</TD>", true, "v"}, {"ab[", "[", "]", false, "old"},
      {"abc", nullptr, "]", false, "old"},
  };
  for (const Case& c : cases) {
    TNString t(c.text);
    TNString out("old");
    EXPECT_EQ(t.Between(c.start, c.end, out), c.ok) << c.text;
    EXPECT_EQ(S(out), c.out) << c.text;
    EXPECT_EQ(S(t), c.text);
  }
  TNString t("<TD>v</td>");
  TNString out;
  // The trailing true makes the markers case-sensitive, so "<TD>" no longer matches "<td>".
  EXPECT_FALSE(t.Between("<td>", "</td>", out, true));
}

TEST(TNStringExtraction, TakeBetweenConsumesAListItemByItem) {
  TNString t("<ul><li>one</li><li>two</li><li></li></ul>");
  std::vector<std::string> items;
  TNString out;
  while (t.TakeBetween("<li>", "</li>", true, true, true, out)) items.push_back(S(out));
  EXPECT_EQ(items, (std::vector<std::string>{"one", "two", ""}));
  EXPECT_EQ(S(t), "<ul></ul>");
}

TEST(TNStringExtraction, TakeBetweenRemovesTheFirstOccurrenceOfEachPiece) {
  struct Case {
    bool content, end, start;
    const char* expected;
  };
  // "b" also occurs before the markers, so removing the content takes that earlier copy.
  const std::vector<Case> cases = {
      {false, false, false, "xb(b)+"}, {false, false, true, "xbb)+"}, {false, true, false, "xb(b+"},
      {true, false, false, "x(b)+"},   {true, true, true, "xb+"},
  };
  for (const Case& c : cases) {
    TNString t("xb(b)+");
    TNString out;
    // With all three flags, removing the first "(", the first ")" and the first "b" from "xb(b)+"
    // leaves "xb+".
    ASSERT_TRUE(t.TakeBetween("(", ")", c.content, c.end, c.start, out));
    EXPECT_EQ(S(out), "b");
    EXPECT_EQ(S(t), c.expected) << c.content << c.end << c.start;
  }
}

// ------------------------------------------------------------------------------------------
// Tagged elements

TEST(TNStringElements, FindElementPositions) {
  struct Case {
    const char* text;
    const char* name;
    int32_t start, limit;
    bool ok;
    int32_t as, ae, cs, ce;
  };
  // Attribute text runs from as up to ae, the index of '>', and content is cs..ce inclusive: in
  // "<item a=\"1\">xy</item>" attributes start at 6, '>' is at 11, content is 12..13; without
  // attribute text as is one past ae.
  const std::vector<Case> cases = {
      {"<item a=\"1\">xy</item>", "item", 0, 0, true, 6, 11, 12, 13},
      {"<a></a>", "a", 0, 0, true, 3, 2, 3, 2},  // empty content ends before it starts
      {"..<ITEM>x</Item>", "item", 0, 0, true, 8, 7, 8, 8},
      {"<items><item>x</item></items>", "item", 0, 0, false, 0, 0, 0, 0},
      {"<item x", "item", 0, 0, false, 0, 0, 0, 0},           // no ">"
      {"<item>x</itemx>", "item", 0, 0, false, 0, 0, 0, 0},   // no end tag
      {"<i>1</i><i>2</i>", "i", 1, 0, true, 11, 10, 11, 11},  // from a later start
      {"<i>1</i><i>2</i>", "i", 0, 5, true, 3, 2, 3, 3},      // end tag cut by the limit
      {"<i>1</i>", "i", 0, 3, false, 0, 0, 0, 0},
      {"<i", "i", 0, 0, false, 0, 0, 0, 0},
      {"<i>", "i", 0, 0, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TNString t(c.text);
    int32_t as = 0, ae = 0, cs = 0, ce = 0;
    const bool ok = t.FindElement(c.name, c.start, c.limit, as, ae, cs, ce);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (ok && c.ok) {
      EXPECT_EQ(as, c.as) << c.text;
      EXPECT_EQ(ae, c.ae) << c.text;
      EXPECT_EQ(cs, c.cs) << c.text;
      EXPECT_EQ(ce, c.ce) << c.text;
    }
  }
}

TEST(TNStringElements, FindPathTable) {
  const std::string doc = "<a><b>x</b></a><b>y</b><c><d><e>deep</e></d></c>";
  struct Case {
    const char* path;
    bool ok;
    const char* content;
  };
  // Names are split by space, comma, semicolon or CR LF, empty names are skipped, and each is
  // searched inside the previous one's content, so "a c" fails because c is not inside a.
  const std::vector<Case> cases = {
      {"a b", true, "x"},
      {"a,b", true, "x"},
      {"a;b", true, "x"},
      {"a\r\nb", true, "x"},
      {"b", true, "x"},
      {"c d e", true, "deep"},
      {"c,,d", true, "<e>deep</e>"},
      {"a c", false, ""},
      {"e d", false, ""},
      {"x", false, ""},
  };
  for (const Case& c : cases) {
    TNString t(doc.c_str());
    int32_t s = -9, e = -9;
    const bool ok = t.FindPath(c.path, s, e);
    EXPECT_EQ(ok, c.ok) << c.path;
    if (ok && c.ok) {
      EXPECT_EQ(doc.substr(s, e - s + 1), c.content) << c.path;
    }
  }
  TNString t(doc.c_str());
  int32_t s = -1, e = -1;
  // A null path selects the whole text, from 0 to its last index.
  ASSERT_TRUE(t.FindPath(nullptr, s, e));
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, static_cast<int32_t>(doc.size()) - 1);
  // The last byte of the path belongs to the last name, even a separator.
  TNString spaced("<a><b >z</b ></a>");
  // The trailing space stays in "b ", which matches "<b >"; its content "z" is at index 7.
  ASSERT_TRUE(spaced.FindPath("a b ", s, e));
  EXPECT_EQ(s, 7);
  EXPECT_EQ(e, 7);
  // A path whose last name is 512 bytes long must fail.
  EXPECT_FALSE(t.FindPath(("a " + std::string(512, 'n')).c_str(), s, e));
}

TEST(TNStringElements, ExtractElementTable) {
  const char* doc = "<r><i>one</i><i>t&amp;o</i><I></I></r>";
  struct Case {
    const char* name;
    int32_t index;
    bool decode;
    bool ok;
    const char* out;
    int32_t es, ee;
  };
  // Names match without case, so "<I></I>" is index 2, whose empty content has elementEnd 29 below
  // elementStart 30; a failure leaves out as "old".
  const std::vector<Case> cases = {
      {"i", 0, false, true, "one", 6, 8},
      {"i", 1, false, true, "t&amp;o", 16, 22},
      {"i", 1, true, true, "t&o", 16, 22},
      {"i", 2, false, true, "", 30, 29},
      {"i", 3, false, false, "old", 0, 0},
      {"i", -1, false, false, "old", 0, 0},
      {"", 0, false, false, "old", 0, 0},
      {nullptr, 0, false, false, "old", 0, 0},
      {"r", 0, false, true, "<i>one</i><i>t&amp;o</i><I></I>", 3, 33},
  };
  for (const Case& c : cases) {
    TNString t(doc);
    TNString out("old");
    const bool ok = t.ExtractElement(c.name, c.index, 0, 0, c.decode, out);
    EXPECT_EQ(ok, c.ok) << (c.name ? c.name : "(null)") << c.index;
    EXPECT_EQ(S(out), c.out) << (c.name ? c.name : "(null)") << c.index;
    if (c.ok) {
      EXPECT_EQ(t.elementStart, c.es);
      EXPECT_EQ(t.elementEnd, c.ee);
    }
  }
  TNString t(doc);
  TNString out;
  EXPECT_FALSE(t.ExtractElement(std::string(512, 'i').c_str(), 0, 0, 0, false, out));
  // From a later start, and within a limit.
  ASSERT_TRUE(t.ExtractElement("i", 0, 10, 0, false, out));
  EXPECT_EQ(S(out), "t&amp;o");
  ASSERT_TRUE(t.ExtractElement("i", 0, 0, 12, false, out));
  EXPECT_EQ(S(out), "one");
  // Limit 7 stops inside the first content, which ends at 8, so nothing is found.
  EXPECT_FALSE(t.ExtractElement("i", 0, 0, 7, false, out));
}

TEST(TNStringElements, ElementTextFollowsThePath) {
  TNString t("<a><i>1</i></a><b><i>2</i><i>3</i></b>");
  TNString out;
  // Path "b" scopes the search, so indices 0 and 1 give "2" and "3"; a null path finds the first
  // "i" in the text.
  ASSERT_TRUE(t.ElementText("i", "b", false, out));
  EXPECT_EQ(S(out), "2");
  ASSERT_TRUE(t.ElementText("i", "b", false, out, 1));
  EXPECT_EQ(S(out), "3");
  ASSERT_TRUE(t.ElementText("i", nullptr, false, out));
  EXPECT_EQ(S(out), "1");
  EXPECT_FALSE(t.ElementText("i", "a", false, out, 1));
  EXPECT_FALSE(t.ElementText("i", "c", false, out));
}

TEST(TNStringElements, ElementWithAttributesCompactsTheAttributeText) {
  TNString t("<list><it id = \"5\"  name=\"x y\">c&lt;</it><it>plain</it></list>");
  TNString attrs, content;
  // Spaces outside quotes are dropped while "x y" keeps its space, and decoding turns "c&lt;" into
  // "c<".
  ASSERT_TRUE(t.ElementWithAttributes("it", "list", true, attrs, content));
  EXPECT_EQ(S(attrs), "id=\"5\"name=\"x y\"");
  EXPECT_EQ(S(content), "c<");
  TNString name;
  // The compacted text still reads through Attribute, since a name right after a closing quote is
  // accepted.
  ASSERT_TRUE(attrs.Attribute("name", name));
  EXPECT_EQ(S(name), "x y");
  // Second element has no attribute text.
  EXPECT_FALSE(t.ElementWithAttributes("it", "list", false, attrs, content, 1));
  EXPECT_EQ(S(content), "plain");
}

TEST(TNStringElements, ElementWithAttributeTable) {
  const char* doc =
      "<r><it id=\"1\">a</it><it id=\"2\" k='v'>b</it><it id='3'>c</it></r><it id=\"4\">d</it>";
  struct Case {
    const char* path;
    const char* value;
    const char* attribute;
    bool ok;
    const char* content;
  };
  // Path "r" keeps the search inside r, so id 4, after it, is found only with the null path;
  // single-quoted values match too.
  const std::vector<Case> cases = {
      {"r", "1", "id", true, "a"}, {"r", "2", "id", true, "b"}, {"r", "3", "id", true, "c"},
      {"r", "v", "k", true, "b"},  {"r", "4", "id", false, ""}, {nullptr, "4", "id", true, "d"},
      {"r", "9", "id", false, ""}, {"q", "1", "id", false, ""},
  };
  for (const Case& c : cases) {
    TNString t(doc);
    TNString attrs, content;
    const bool ok =
        t.ElementWithAttribute("it", c.path, false, attrs, content, c.value, c.attribute);
    EXPECT_EQ(ok, c.ok) << c.value;
    if (c.ok) {
      EXPECT_EQ(S(content), c.content) << c.value;
    }
  }
  // An element without attribute text in the way ends the search.
  TNString t("<r><it>x</it><it id=\"1\">y</it></r>");
  TNString attrs, content;
  // The first "it" has no attribute text, so its compact copy fails and the search stops before id
  // 1.
  EXPECT_FALSE(t.ElementWithAttribute("it", "r", false, attrs, content, "1", "id"));
}

TEST(TNStringElements, CompactCopyTable) {
  struct Case {
    const char* text;
    int32_t start, end;
    bool ok;
    const char* out;
  };
  // The end is exclusive and blanks outside quotes are dropped; in "\"a b\" c" the quote at 0 does
  // not open, so the inner space goes, the quote at 4 opens a part, and " c" keeps its space.
  const std::vector<Case> cases = {
      {"a = \"x y\"", 0, 9, true, "a=\"x y\""},
      {"a = \"x\\\" y\" b", 0, 13, true, "a=\"x\\\" y\"b"},  // \" does not switch
      {"\"a b\" c", 0, 7, true, "\"ab\" c"},                 // nor does a quote at 0
      {" k=\"\xE1 \xFF\"\t\r\n", 0, 11, true, "k=\"\xE1 \xFF\""},
      {"a b c", 1, 4, true, "b"},
      {"abc", 2, 2, false, ""},
      {"abc", 3, 1, false, ""},
  };
  for (const Case& c : cases) {
    TNString t(c.text);
    TNString out("old");
    // A start not below the end fails and still empties out.
    EXPECT_EQ(t.CompactCopy(c.start, c.end, out), c.ok) << c.text;
    EXPECT_EQ(S(out), c.out) << c.text;
  }
}

TEST(TNStringElements, AttributeTable) {
  struct Case {
    const char* text;
    const char* name;
    bool ok;
    const char* value;
  };
  const std::vector<Case> cases = {
      {"id=\"5\"", "id", true, "5"},
      {"id='5'", "id", true, "5"},
      {"ID=\"5\"", "id", true, "5"},
      {"a=\"1\" id=\"2\"", "id", true, "2"},
      {"a=\"1\"id=\"2\"", "id", true, "2"},  // after a double quote
      {"a='1''id='2'", "id", true, "2"},     // after an apostrophe
      {"id=5 id=\"6\"", "id", true, "6"},    // unquoted passed over
      {"id=5 id=6 id='7'", "id", true, "7"},
      {"id=5", "id", false, ""},
      {"xid=\"5\"", "id", false, ""},
      {"a=\"1\" xid=\"2\" id=\"3\"", "id", false, ""},  // glued occurrence ends the search
      {"id=\"5", "id", false, ""},
      {"id=\"\"", "id", true, ""},
      {"id=\"a\\\"b\"", "id", true, "a\\"},  // no escapes
      {"id='it\"s'", "id", true, "it\"s"},
      {"id=", "id", false, ""},
      {"id=\"5\"", "", false, ""},
      {"id=\"5\"", nullptr, false, ""},
      {"", "id", false, ""},
  };
  for (const Case& c : cases) {
    TNString t(c.text);
    TNString out;
    const bool ok = t.Attribute(c.name, out);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(S(out), c.value) << c.text;
    }
  }
  TNString t("id=\"5\"");
  TNString out;
  // A 513-byte name is refused.
  EXPECT_FALSE(t.Attribute(std::string(513, 'a').c_str(), out));
}

TEST(TNStringElements, AttributeIntAndAttributeIs) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  // Digits are gathered across the value: "a1b2" gives 12, "--3" gives -3, "-x5" gives -5; no
  // digits gives 0 with true, and a missing attribute returns false and leaves v as it was.
  const std::vector<Case> cases = {
      {"n=\"-12\"", true, -12}, {"n=\"a1b2\"", true, 12}, {"n=\" 7\"", true, 7},
      {"n=\"--3\"", true, -3},  {"n=\"-x5\"", true, -5},  {"n=\"\"", true, 0},
      {"n=\"x\"", true, 0},     {"m=\"1\"", false, 99},
  };
  for (const Case& c : cases) {
    TNString t(c.text);
    int32_t v = 99;
    EXPECT_EQ(t.AttributeInt("n", v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  TNString t("k=\"Ab\"");
  // The name matches without case, but the value must be equal exactly and in full.
  EXPECT_TRUE(t.AttributeIs("k", "Ab"));
  EXPECT_TRUE(t.AttributeIs("K", "Ab"));
  EXPECT_FALSE(t.AttributeIs("k", "ab"));
  EXPECT_FALSE(t.AttributeIs("k", "Abc"));
  EXPECT_FALSE(t.AttributeIs("j", "Ab"));
}

// ------------------------------------------------------------------------------------------
// TNStringList

TEST(TNStringList, AddSetCountAndTags) {
  TNStringList list;
  EXPECT_EQ(list.Count(), 0);
  // Add returns the new index, a null source adds an empty item, and only AddTagged sets tags.
  EXPECT_EQ(list.Add("a"), 0);
  EXPECT_EQ(list.Add(nullptr), 1);
  EXPECT_TRUE(list.AddTagged("c", 4, -5));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(S(list[0]), "a");
  EXPECT_EQ(S(list[1]), "");
  EXPECT_EQ(S(list[2]), "c");
  EXPECT_EQ(list[2].tag1, 4);
  EXPECT_EQ(list[2].tag2, -5);
  EXPECT_EQ(list[0].tag1, 0);

  // A negative count is refused; growing adds empty items, shrinking drops from the end, so the
  // next Add gets index 1.
  EXPECT_FALSE(list.SetCount(-1));
  EXPECT_EQ(list.Count(), 3);
  ASSERT_TRUE(list.SetCount(5));
  EXPECT_EQ(list[4].Length(), 0);
  EXPECT_EQ(S(list[0]), "a");
  ASSERT_TRUE(list.SetCount(1));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Add("d"), 1);
  ASSERT_TRUE(list.SetCount(0));
  EXPECT_EQ(list.Count(), 0);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(list.Add(std::to_string(i).c_str()), i);
  EXPECT_EQ(S(list[999]), "999");
}

}  // namespace
