// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TNText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every byte value from 0 to 255 is converted to UTF-8 and back. The round trip must return the
// identical 256 bytes, so each byte needs a UTF-8 form that Utf8ToCp1250 maps back to that same
// byte without loss.
TEST(TNText, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = TNText::Cp1250ToUtf8(all);
  // The flag starts as true, so the later EXPECT_FALSE passes only if Utf8ToCp1250 writes false
  // itself rather than leaving the flag alone when nothing is lost.
  bool lossy = true;
  EXPECT_EQ(TNText::Utf8ToCp1250(utf8, &lossy), all);
  EXPECT_FALSE(lossy);
}

// Each pair is checked both ways. The UTF-8 text must convert to exactly these code page bytes
// with no loss, and those bytes must convert back to the identical UTF-8 text. The last case shows
// that empty input gives empty output in both directions.
TEST(TNText, KnownCharactersTable) {
  struct Case {
    const char* utf8;
    std::string cp1250;
  };
  const std::vector<Case> cases = {
      {"Příliš žluťoučký kůň úpěl ďábelské ódy",
       "P\xF8\xEDli\x9A \x9Elu\x9Do\x75\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1\x62\x65lsk\xE9 "
       "\xF3\x64y"},
      {"PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ĎÁBELSKÉ ÓDY",
       "P\xD8\xCDLI\x8A \x8ELU\x8DOU\xC8K\xDD K\xD9\xD2 \xCF\xC1\x42\x45LSK\xC9 \xD3\x44Y"},
      {"€„“”–—…™", "\x80\x84\x93\x94\x96\x97\x85\x99"},
      {"ľĺŕôäĽĹŔÔÄ", "\xBE\xE5\xE0\xF4\xE4\xBC\xC5\xC0\xD4\xC4"},
      {"ąęłńśźżĄĘŁŃŚŹŻ", "\xB9\xEA\xB3\xF1\x9C\x9F\xBF\xA5\xCA\xA3\xD1\x8C\x8F\xAF"},
      {"ˇ§¨°×÷ß\u00A0", "\xA1\xA7\xA8\xB0\xD7\xF7\xDF\xA0"},
      {"plain ASCII\r\n\t~", "plain ASCII\r\n\t~"},
      {"", ""},
  };
  for (const Case& c : cases) {
    bool lossy = true;
    // Streaming c.utf8 into the failure message names the case that failed.
    EXPECT_EQ(TNText::Utf8ToCp1250(c.utf8, &lossy), c.cp1250) << c.utf8;
    EXPECT_FALSE(lossy) << c.utf8;
    EXPECT_EQ(TNText::Cp1250ToUtf8(c.cp1250), c.utf8);
  }
}

// Characters the code page lacks and malformed UTF-8 both become '?'. A sequence cut short gives
// one '?' and keeps the byte after it, as in "?z". The two-byte overlong form gives two, one per
// byte. The three-byte overlong form, the surrogate and the value above U+10FFFF each give a
// single '?'.
TEST(TNText, UnmappableAndMalformedBecomeQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string cp1250;
  };
  const std::vector<Case> cases = {
      {"ñ", "?"},         // Latin-1 letter outside the code page
      {"a中b", "a?b"},    // three-byte character
      {"x😀y", "x?y"},     // four-byte character
      {"\xC3", "?"},      // cut after the lead byte
      {"\xE2\x82", "?"},  // cut euro sign
      {"\xE2\x82z", "?z"},
      {"\x80", "?"},              // stray continuation byte
      {"\xC0\xAF", "??"},         // overlong slash
      {"\xE0\x80\xAF", "?"},      // overlong in three bytes
      {"\xED\xA0\x80", "?"},      // surrogate
      {"\xF4\x90\x80\x80", "?"},  // above U+10FFFF
      {"\xFF", "?"},
  };
  for (const Case& c : cases) {
    // Starting from false, EXPECT_TRUE shows that the converter sets the flag whenever it
    // substitutes a character.
    bool lossy = false;
    EXPECT_EQ(TNText::Utf8ToCp1250(c.utf8, &lossy), c.cp1250);
    EXPECT_TRUE(lossy);
  }
  EXPECT_EQ(TNText::Utf8ToCp1250("ñ"), "?");  // the flag is optional
}

// FromUtf8 and ToUtf8 run the same conversion through TNString. "ñ" has no code page byte, so the
// flag is set and the '?' is what gets stored; ToUtf8 then gives back "?" rather than the original
// letter.
TEST(TNText, TNStringHelpers) {
  bool lossy = true;
  const TNString t = TNText::FromUtf8("kůň ñ", &lossy);
  EXPECT_TRUE(lossy);
  EXPECT_EQ(t.Str(), "k\xF9\xF2 ?");
  EXPECT_EQ(TNText::ToUtf8(t), "kůň ?");
}

// The expected text shows that RemoveDiacritics reduces every letter of the first group to its
// base letter and turns each of the five marks and symbols before '|' into a single space. The '|'
// is kept, and the letters after it are left unchanged.
TEST(TNText, RemoveDiacriticsOverTheWholeTable) {
  TNString t = TNText::FromUtf8("áäčďéěëíňóöřšťúůüýžÁÄČĎÉĚËÍŇÓÖŘŠŤÚŮÜÝŽ`~ˇ¨§|ľĺŕôĽĹŔÔąęłĄĘŁ");
  t.RemoveDiacritics();
  EXPECT_EQ(TNText::ToUtf8(t), "aacdeeeinoorstuuuyzAACDEEEINOORSTUUUYZ     |ľĺŕôĽĹŔÔąęłĄĘŁ");
}

}  // namespace
