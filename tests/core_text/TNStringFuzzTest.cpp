// SPDX-License-Identifier: GPL-3.0-or-later
// Random and truncated input for the searching, replacing and element readers. Each reader
// must stay inside the text (the sanitizers watch), report positions that lie in the text,
// and the fast searching and decoding must give what the plain step-by-step rules give.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/TNString.h"

namespace {

// Only the ASCII capitals A to Z fold, by adding 32, so 'Q' (81) becomes 'q' (113), while 0xC1 and
// neighbours such as '[' or '@' pass through unchanged.
uint8_t Fold(uint8_t c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c;
}

// Candidate by candidate, byte by byte, with the two closing zeros after the text.
int32_t PlainFind(const std::string& text, const std::string& pat, int32_t start,
                  bool caseSensitive, int32_t limit, bool& found) {
  found = false;
  const int32_t len = static_cast<int32_t>(text.size());
  const int32_t m = static_cast<int32_t>(pat.size());
  // An empty pattern, a start at or past the end, or fewer than m bytes left from start all give
  // no match; "abcdef" searched for "ef" from 5 has one byte left and stops here.
  if (m == 0 || start >= len || len - start < m) return 0;
  // The two zeros let a candidate near the end read past the last text byte; no pattern in these
  // tests holds a zero byte, so the comparison fails at the first zero instead of matching it.
  const std::string buf = text + std::string(2, '\0');
  // Candidates run to the last byte rather than to len - m, so a match cut by the limit can start
  // near the end; without a limit, "abcdxy" with "xyz" reaches buf[6], a zero, and fails.
  for (int32_t p = start; p <= len - 1; ++p) {
    if (limit > 0 && p > limit) break;
    bool ok = true;
    for (int32_t i = 0; i < m; ++i) {
      const int32_t at = p + i;
      // A byte past the limit ends the comparison with ok still true, so a cut match counts:
      // "abcdxy", "xyz", limit 5 compares x at 4 and y at 5, stops at 6 and reports 4.
      if (limit > 0 && at > limit) break;
      uint8_t a = static_cast<uint8_t>(buf[at]);
      uint8_t b = static_cast<uint8_t>(pat[i]);
      if (!caseSensitive) {
        a = Fold(a);
        b = Fold(b);
      }
      if (a != b) {
        ok = false;
        break;
      }
    }
    if (ok) {
      found = true;
      return p;
    }
  }
  return 0;
}

// Replacement in place, moving the rest of the text, as the rule is written.
int32_t PlainReplace(std::string& text, const std::string& pat, const std::string& rep,
                     bool caseSensitive, int32_t maxCount) {
  if (pat.empty()) return 0;
  const int32_t m = static_cast<int32_t>(pat.size());
  int32_t scan = 0, count = 0;
  while (scan <= static_cast<int32_t>(text.size()) - m) {
    bool found = false;
    // The search starts at scan, past any inserted replacement, so "aaa" with "a" to "aa" finds 0,
    // 2 and 4 and gives "aaaaaa" with a count of 3.
    const int32_t p = PlainFind(text, pat, scan, caseSensitive, 0, found);
    if (!found) break;
    text.replace(static_cast<size_t>(p), static_cast<size_t>(m), rep);
    scan = p + static_cast<int32_t>(rep.size());
    ++count;
    // A maxCount of zero or less places no cap.
    if (maxCount > 0 && count >= maxCount) break;
  }
  return count;
}

// Each name gets a full case-insensitive pass in the listed order, so "&amp;lt;" becomes "&lt;" in
// the amp pass and "<" in the lt pass, while "&amp;nbsp;" ends as "&nbsp;" because nbsp ran first.
std::string PlainDecode(std::string text) {
  const char* names[6][2] = {{"&nbsp;", " "}, {"&br;", "\n"}, {"&quot;", "\""},
                             {"&amp;", "&"},  {"&lt;", "<"},  {"&gt;", ">"}};
  for (const auto& n : names) PlainReplace(text, n[0], n[1], false, 0);
  return text;
}

// Joins 0 to maxPieces pieces, each picked uniformly; pieces must hold at least one entry.
std::string RandomFrom(std::mt19937& rng, const std::vector<std::string>& pieces, int maxPieces) {
  std::uniform_int_distribution<int> count(0, maxPieces);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::string s;
  for (int i = count(rng); i > 0; --i) s += pieces[pick(rng)];
  return s;
}

TNString Make(const std::string& s) {
  return TNString(s.data(), static_cast<int32_t>(s.size()));
}

// A fixed seed makes every run draw the same cases, so a failure can be replayed.
TEST(TNStringFuzz, FindAgreesWithThePlainScan) {
  std::mt19937 rng(20260101);
  const std::vector<std::string> textPieces = {"a",    "b",    "A", "B", "ab", std::string(1, '\0'),
                                               "\xE1", "\xC1", "Z", "["};
  const std::vector<std::string> patPieces = {"a", "b", "A", "B", "ab", "\xE1", "\xC1", "z"};
  // Values -1 and 0 both mean no limit; the clamp below turns -1 into a start of 0.
  std::uniform_int_distribution<int> small(-1, 14);
  for (int iter = 0; iter < 20000; ++iter) {
    const std::string text = RandomFrom(rng, textPieces, 8);
    const std::string pat = RandomFrom(rng, patPieces, 3);
    const int32_t start = std::max(0, small(rng));
    const int32_t limit = small(rng);
    // Bits 0 and 1 of iter cover all four mixes of case sensitivity and returnEnd in every four
    // iterations.
    const bool cs = (iter & 1) != 0;
    const bool returnEnd = (iter & 2) != 0;
    TNString t = Make(text);
    bool expectFound = false;
    int32_t expect = PlainFind(text, pat, start, cs, limit, expectFound);
    // With returnEnd the expected result is the match position plus the whole pattern length, even
    // when the limit cut the match; a miss stays 0.
    if (expectFound && returnEnd) expect += static_cast<int32_t>(pat.size());
    const int32_t got = t.Find(pat.c_str(), start, returnEnd, cs, limit);
    // found is checked on its own, since a result of 0 is both a miss and a match at position 0.
    ASSERT_EQ(t.found != 0, expectFound)
        << "text of " << text.size() << " '" << pat << "' " << start << " " << limit << " " << cs;
    ASSERT_EQ(got, expect);
  }
}

TEST(TNStringFuzz, ReplaceAndDecodeAgreeWithTheSequentialRules) {
  std::mt19937 rng(777);
  const std::vector<std::string> pieces = {"&",     "amp;",  "AMP;",  "lt;",   "gt;", "Gt;",
                                           "nbsp;", "br;",   "quot;", ";",     "a",   "l",
                                           "t",     "&amp;", "&lt;",  "&nbsp", "x",   "&&"};
  for (int iter = 0; iter < 20000; ++iter) {
    // Entity names such as "&" + "AMP;" form only across piece joins and in mixed case, and
    // decoding can create new names from what it leaves.
    const std::string text = RandomFrom(rng, pieces, 10);
    TNString t = Make(text);
    t.DecodeEntities();
    ASSERT_EQ(t.Str(), PlainDecode(text)) << text;
    // Decoding shrinks the text, and the byte after the new end must still be zero.
    ASSERT_EQ(t.c_str()[t.Length()], 0);
  }
  const std::vector<std::string> textPieces = {"a", "b", "A", "ab", "ba", "\xE1", "."};
  const std::vector<std::string> patPieces = {"a", "b", "A", "ab", "B"};
  std::uniform_int_distribution<int> maxCount(-1, 3);
  for (int iter = 0; iter < 20000; ++iter) {
    std::string text = RandomFrom(rng, textPieces, 8);
    const std::string pat = RandomFrom(rng, patPieces, 2);
    // The replacement comes from the text pieces and can hold the pattern; neither side may search
    // it again.
    const std::string rep = RandomFrom(rng, textPieces, 3);
    const bool cs = (iter & 1) != 0;
    const int32_t mc = maxCount(rng);
    TNString t = Make(text);
    const int32_t got = t.Replace(pat.c_str(), rep.c_str(), cs, mc);
    // PlainReplace edits text in place, so the next line compares the final texts as well as the
    // counts.
    const int32_t expect = PlainReplace(text, pat, rep, cs, mc);
    ASSERT_EQ(got, expect);
    ASSERT_EQ(t.Str(), text);
  }
}

TEST(TNStringFuzz, ElementAndAttributeReadersStayInsideTheText) {
  std::mt19937 rng(4242);
  const std::vector<std::string> pieces = {
      "<",     ">",    "</",   "<r>",   "</r>",  "<it",      "<it>",
      "</it>", "</it", " ",    "id=",   "=",     "\"",       "'",
      "\\\"",  "1",    "x",    "&amp;", "&lt;",  "it",       "<IT ",
      "\r\n",  "\t",   "\xE1", "</IT>", "k='v'", "id=\"1\"", std::string(1, '\0')};
  // Every prefix and every suffix of this document is tried, so each reader meets tags, quotes and
  // entities cut at every byte.
  const std::string valid =
      "<r><it id=\"1\" k='v'>a&amp;b</it><it id = \"2\">c</it><q><it>d</it></q></r>";
  std::vector<std::string> docs;
  for (size_t cut = 0; cut <= valid.size(); ++cut) docs.push_back(valid.substr(0, cut));
  for (size_t cut = 0; cut <= valid.size(); ++cut) docs.push_back(valid.substr(cut));
  std::uniform_int_distribution<int> byte(0, 255);
  for (int iter = 0; iter < 4000; ++iter) {
    std::string d = RandomFrom(rng, pieces, 24);
    if (iter % 4 == 0) {
      d.clear();
      for (int i = byte(rng) % 40; i > 0; --i) d.push_back(static_cast<char>(byte(rng)));
    }
    docs.push_back(d);
  }
  // Positions run from -2 to 60, past the end of short documents; start is clamped to 0, limit is
  // not.
  std::uniform_int_distribution<int> pos(-2, 60);
  for (const std::string& doc : docs) {
    TNString t = Make(doc);
    const int32_t len = t.Length();
    int32_t as, ae, cs, ce;
    const int32_t start = std::max(0, pos(rng));
    const int32_t limit = pos(rng);
    if (t.FindElement("it", start, limit, as, ae, cs, ce)) {
      ASSERT_GE(as, 0);
      ASSERT_LE(ae, len);
      ASSERT_LE(cs, len);
      // An empty content ends one byte before it starts, as "<a></a>" gives cs 3 and ce 2, so cs -
      // 1 is the lowest allowed end.
      ASSERT_GE(ce, cs - 1);
      ASSERT_LT(ce, len);
    }
    int32_t s, e;
    for (const char* path :
         {"r", "r q", "r,it", "q it", "it ", static_cast<const char*>(nullptr)}) {
      if (t.FindPath(path, s, e)) {
        ASSERT_GE(s, 0);
        // For an empty text the bound becomes 1, so an end of 0 is accepted there.
        ASSERT_LT(e, std::max(len, 1));
      }
    }
    TNString out, attrs;
    for (int index = 0; index < 3; ++index) {
      if (t.ExtractElement("it", index, start, limit, false, out)) {
        ASSERT_GE(t.elementStart, 0);
        ASSERT_LT(t.elementEnd, len);
        // An empty element has elementEnd one below elementStart, which maps to a zero-length
        // substring.
        const int32_t n = std::max(0, t.elementEnd - t.elementStart + 1);
        ASSERT_EQ(out.Str(),
                  doc.substr(static_cast<size_t>(t.elementStart), static_cast<size_t>(n)));
      }
      // Results here are not checked; the calls run only so the sanitizers watch their reads.
      t.ExtractElement("it", index, 0, 0, true, out);
      t.ElementText("it", "r", true, out, index);
      t.ElementWithAttributes("it", "r", true, attrs, out, index);
    }
    t.ElementWithAttribute("it", "r", true, attrs, out, "2", "id");
    t.ElementWithAttribute("it", nullptr, false, attrs, out, "v", "k");
    // Both bounds are random and may be reversed or out of range.
    if (t.CompactCopy(pos(rng), pos(rng), out)) {
      ASSERT_LE(out.Length(), len);
    }
    for (const char* name : {"id", "k", "x", "="}) {
      if (t.Attribute(name, out)) {
        ASSERT_LE(out.Length(), len);
        // The value is copied out of the text, so it must occur in the document.
        ASSERT_NE(doc.find(out.Str()), std::string::npos);
      }
      int32_t v;
      t.AttributeInt(name, v);
      t.AttributeIs(name, "1");
    }
    TNString between;
    if (t.Between("<it", "</it>", between)) {
      ASSERT_LE(between.Length(), len);
    }
    TNString copy(t);
    // With all removal flags set the copy is consumed pass by pass and must never grow past the
    // original length.
    while (copy.TakeBetween("<it", ">", true, true, true, between)) {
      ASSERT_LE(copy.Length(), len);
    }
    t.Like("%it%");
    t.Like("<r%");
    t.Like("%>");
    TNString r(t);
    r.Replace("it", "item", false, 0);
    r.Replace("<", "", true, 2);
    r.DecodeEntities();
    r.RemoveDiacritics();
    r.Trim();
    r.TrimChars("'\"`");
    r.UrlEncode();
    // After replacing, decoding, trimming and URL encoding, which can triple the length, both
    // closing zeros must still follow the text.
    ASSERT_EQ(r.c_str()[r.Length()], 0);
    ASSERT_EQ(r.c_str()[r.Length() + 1], 0);
  }
}

// Attribute by its steps: every unquoted occurrence moves the search on by the name's length
// plus one from where the last search started.
bool PlainAttribute(const std::string& text, const std::string& name, std::string& out) {
  const int32_t len = static_cast<int32_t>(text.size());
  const int32_t m = static_cast<int32_t>(name.size());
  // The name is searched with its "=" attached and without case, so "ID=" matches name "id".
  const std::string key = name + "=";
  int32_t s = 0;
  while (s < len - m) {
    bool found = false;
    const int32_t p = PlainFind(text, key, s, false, 0, found);
    if (!found) return false;
    // An occurrence glued to the byte before it, as in "xid=", ends the whole search rather than
    // moving on.
    if (p != 0 && text[p - 1] != ' ' && text[p - 1] != '"' && text[p - 1] != '\'') return false;
    const size_t v = static_cast<size_t>(p + m + 1);
    const char q = v < text.size() ? text[v] : '\0';
    if (q == '"' || q == '\'') {
      // The value runs to the next byte equal to the opening quote, with no escapes.
      const size_t close = text.find(q, v + 1);
      if (close == std::string::npos) return false;
      out = text.substr(v + 1, close - v - 1);
      return true;
    }
    // An unquoted value moves s from where this search began, not past the occurrence: in "id=5
    // id=\"6\"" s goes from 0 to 3, the next search finds p = 5, v = 8, and the value is "6".
    s += m + 1;
  }
  return false;
}

// ElementWithAttribute by its steps: the first element at or after s, then s moves on by the
// name's length plus one.
bool PlainElementWithAttribute(TNString& t, const char* name, const char* path,
                               std::string& attributes, std::string& content,
                               const std::string& value, const std::string& attributeName) {
  int32_t s, e;
  if (!t.FindPath(path, s, e)) return false;
  const int32_t limit = e == 0 ? t.Length() - 1 : e;
  const int32_t step = static_cast<int32_t>(std::string(name).size()) + 1;
  while (s < e) {
    int32_t as, ae, cs, ce;
    if (!t.FindElement(name, s, limit, as, ae, cs, ce)) return false;
    TNString compact;
    // An element without attribute text makes the copy fail and ends the whole search.
    if (!t.CompactCopy(as, ae, compact)) return false;
    std::string got;
    // The attribute name matches without case, but the value must be equal byte for byte.
    if (PlainAttribute(compact.Str(), attributeName, got) && got == value) {
      attributes = compact.Str();
      content = ce >= cs ? t.Str().substr(static_cast<size_t>(cs), static_cast<size_t>(ce - cs + 1))
                         : std::string();
      return true;
    }
    // s moves from its last value, not past the element found, so the same element may be checked
    // again.
    s += step;
  }
  return false;
}

TEST(TNStringFuzz, AttributeSearchesSkipAsTheStepRulesDo) {
  std::mt19937 rng(4242);
  int attributesFound = 0;
  int elementsFound = 0;
  const std::vector<std::string> attributePieces = {
      "id=",   "xid=",     " ",    "\"",    "'",   "1", "2",      "id", "=",
      "k='v'", "ID=\"2\"", "id=3", "\"1\"", "'2'", "a", " id=\"", "i"};
  const std::vector<std::string> elementPieces = {"<it id=\"1\">a</it>",
                                                  "<it id='2' k='v'>b</it>",
                                                  "<it>c</it>",
                                                  "<it id=1 k=\"v\">d</it>",
                                                  "<it xid=\"2\">e</it>",
                                                  "<it  id = \"2\" >f</it>",
                                                  "<r>",
                                                  "</r>",
                                                  "<it",
                                                  ">",
                                                  "</it>",
                                                  " id=\"1\"",
                                                  "'",
                                                  "\"",
                                                  " ",
                                                  "x",
                                                  "</IT>",
                                                  "<its>"};
  for (int iter = 0; iter < 6000; ++iter) {
    const std::string attributes = RandomFrom(rng, attributePieces, 10);
    TNString a = Make(attributes);
    for (const char* name : {"id", "k", "i"}) {
      std::string expected;
      const bool plain = PlainAttribute(attributes, name, expected);
      TNString got;
      ASSERT_EQ(a.Attribute(name, got), plain) << attributes << " / " << name;
      if (plain) {
        ASSERT_EQ(got.Str(), expected) << attributes << " / " << name;
        ++attributesFound;
      }
    }
    const std::string doc = RandomFrom(rng, elementPieces, 20);
    for (const char* path : {static_cast<const char*>(nullptr), "r"}) {
      for (const char* value : {"1", "2", "v"}) {
        const char* attributeName = value[0] == 'v' ? "k" : "id";
        TNString t = Make(doc);
        std::string plainAttributes, plainContent;
        // The plain steps read their own copy of the document, so nothing they leave in that
        // object reaches t.
        TNString plainText = Make(doc);
        const bool plain = PlainElementWithAttribute(plainText, "it", path, plainAttributes,
                                                     plainContent, value, attributeName);
        TNString attrs, content;
        ASSERT_EQ(t.ElementWithAttribute("it", path, false, attrs, content, value, attributeName),
                  plain)
            << doc << " / " << value;
        if (plain) {
          ASSERT_EQ(attrs.Str(), plainAttributes) << doc;
          ASSERT_EQ(content.Str(), plainContent) << doc;
          ++elementsFound;
        }
      }
    }
  }
  // The random texts hold enough hits for the comparison to mean something.
  EXPECT_GT(attributesFound, 1000);
  EXPECT_GT(elementsFound, 2000);
}

}  // namespace
