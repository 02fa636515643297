// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "common/TestEnv.h"
#include "core/TNCommon.h"
#include "core/TNText.h"
#include "core/TNTime.h"

namespace {

bool IsDir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Each case pins one rule of UrlEncode: letters and digits stay, a space becomes '+', and every
// other byte becomes '%' plus two upper-case hex digits. That includes '-', '_', '.', '~', '*',
// control bytes, bytes above 127 and '%' itself.
TEST(CommonText, UrlEncode) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {"a&b", "a%26b"},
      {"Ahoj svete", "Ahoj+svete"},
      {"AZaz09", "AZaz09"},
      {"-_.~*", "%2D%5F%2E%7E%2A"},
      {"\xF8\x9A", "%F8%9A"},  // ř š in Windows-1250
      {"\x01\x7F\xFF", "%01%7F%FF"},
      {"100%", "100%25"},
  };
  // The input is streamed so that a failing case names itself. A null input gives an empty result
  // rather than a crash.
  for (const Case& c : cases) EXPECT_EQ(TNCommon::UrlEncode(c.in).Str(), c.out) << c.in;
  EXPECT_EQ(TNCommon::UrlEncode(nullptr).Length(), 0);
}

// HasForeignChar reports whether text holds any byte that is not in allowed. Empty or null text
// has nothing foreign. Any character checked against an empty or null allowed set is foreign. The
// order of allowed does not matter, and a byte above 127 is not matched by a similar plain letter.
TEST(CommonText, HasForeignChar) {
  struct Case {
    const char* text;
    const char* allowed;
    bool foreign;
  };
  const Case cases[] = {
      {"123", "0123456789", false}, {"12a", "0123456789", true},
      {"", "0123456789", false},    {"a", "", true},
      {"abc", "cba", false},        {"\xF8", "r", true},
      {nullptr, "abc", false},      {"x", nullptr, true},
  };
  for (const Case& c : cases) {
    // Null pointers are replaced by "(null)" before streaming, so a failing case never passes a
    // null char pointer to operator<<.
    EXPECT_EQ(TNCommon::HasForeignChar(c.text, c.allowed), c.foreign)
        << (c.text ? c.text : "(null)") << " / " << (c.allowed ? c.allowed : "(null)");
  }
}

// Three readers of the same text are compared in each case. IsInteger accepts an optional leading
// '-' and then only digits, and a lone '-' counts. LenientInt skips every non-digit but keeps a
// '-' seen before the first digit, so "-x5" gives -5, "1-2" gives 12 and "+4" gives 4. DigitsValue
// ignores the sign, so "-5" gives 5.
TEST(CommonText, Numbers) {
  struct Case {
    const char* text;
    bool integer;
    int32_t lenient;
    int32_t digits;
  };
  const Case cases[] = {
      {"123", true, 123, 123},
      {"-", true, 0, 0},
      {"-5", true, -5, 5},
      {"1-2", false, 12, 12},
      {"", false, 0, 0},
      {"a1b2", false, 12, 12},
      {"-x5", false, -5, 5},
      {" 7", false, 7, 7},
      {"--3", false, -3, 3},
      {"+4", false, 4, 4},
      {"007", true, 7, 7},
      {"2147483647", true, 2147483647, 2147483647},
      {"-2147483648", true, INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TNCommon::IsInteger(c.text), c.integer) << c.text;
    EXPECT_EQ(TNCommon::LenientInt(c.text), c.lenient) << c.text;
    // For "-2147483648", DigitsValue is expected to be INT32_MIN rather than a positive number.
    // 2147483648 does not fit in an int32_t, and the expected value is what it wraps to.
    EXPECT_EQ(TNCommon::DigitsValue(c.text), c.digits) << c.text;
  }
  // Null is accepted by all three readers: it is not an integer and reads as zero.
  EXPECT_FALSE(TNCommon::IsInteger(nullptr));
  EXPECT_EQ(TNCommon::LenientInt(nullptr), 0);
  EXPECT_EQ(TNCommon::DigitsValue(nullptr), 0);
  // Far too many digits wrap rather than overflow into undefined behaviour.
  TNCommon::LenientInt("99999999999999999999999");
}

// SplitHundreds returns value / 100 and stores value % 100 in rest, both truncating toward zero:
// 12345 gives 123 and 45, and -250 gives -2 and -50.
TEST(CommonText, SplitHundreds) {
  struct Case {
    int32_t value, whole, rest;
  };
  const Case cases[] = {{0, 0, 0}, {99, 0, 99}, {100, 1, 0}, {12345, 123, 45}, {-250, -2, -50}};
  for (const Case& c : cases) {
    // rest starts at 77, a value no case expects, so every call must be seen to write it.
    int32_t rest = 77;
    EXPECT_EQ(TNCommon::SplitHundreds(c.value, rest), c.whole) << c.value;
    EXPECT_EQ(rest, c.rest) << c.value;
  }
}

// These messages are shared by the user-name cases: too short, too long and bad characters. The
// limits they state, 3 and 128, match the boundary cases "abc", 128 and 129 below.
const char kUserShort[] =
    "Uživatelské jméno je příliš krátké!\nMinimální délka Uživatelského jména jsou 3 znaky.";
const char kUserLong[] =
    "Uživatelské jméno je příliš dlouhé!\nMaximální délka Uživatelského jména je 128 znaků.";
const char kUserChars[] =
    "Uživatelské jméno obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a čárek, "
    "čísla, podtržítko, pomlčka a tečka.";

// Names are given as UTF-8 and converted with TNText::FromUtf8 before the check, so lengths count
// converted bytes, not UTF-8 bytes. An empty expected message means the name passes. Letters,
// digits, '_', '-' and '.' pass; a space, '@' or a letter with diacritics does not.
TEST(CommonValidators, UserName) {
  struct Case {
    std::string utf8;
    const char* message;
  };
  const Case cases[] = {
      {"ab", kUserShort},
      {"", kUserShort},
      {"abc", ""},
      {"a_b-c.d9Z", ""},
      {std::string(128, 'u'), ""},
      {std::string(129, 'u'), kUserLong},
      {std::string(200, '!'), kUserLong},  // length is checked before the characters
      {"Petř", kUserChars},
      {"ab c", kUserChars},
      {"ab@c", kUserChars},
      {"ř", kUserShort},  // one byte in Windows-1250
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TNCommon::CheckUserName(TNText::FromUtf8(c.utf8)), c.message) << c.utf8;
  }
  // A name with an embedded NUL is built with an explicit length of 4. It must be refused for its
  // characters, not as too short. That shows the check walks the full length instead of stopping
  // at the NUL, where "ab" would remain.
  EXPECT_EQ(TNCommon::CheckUserName(TNString(std::string("ab\0c", 4).data(), 4)), kUserChars);
}

// Passwords accept only letters without diacritics and digits, from 3 to 35 bytes. Unlike user
// names, '_' is refused; mixed case is accepted, as "aB3" shows.
TEST(CommonValidators, Password) {
  const char* kShort = "Heslo je příliš krátké!\nMinimální délka Hesla jsou 3 znaky.";
  const char* kLong = "Heslo je příliš dlouhé!\nMaximální délka Hesla je 35 znaků.";
  const char* kChars =
      "Heslo obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a čárek a čísla.";
  struct Case {
    std::string utf8;
    const char* message;
  };
  const Case cases[] = {
      {"ab", kShort},
      {"abc", ""},
      {std::string(35, 'p'), ""},
      {std::string(36, 'p'), kLong},
      {"a_bc", kChars},
      {"heslo!", kChars},
      {"tajné", kChars},
      {"aB3", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TNCommon::CheckPassword(TNText::FromUtf8(c.utf8)), c.message) << c.utf8;
  }
}

// Each pair goes through both CheckNewPasswordPair and CheckPasswordPair, which keep the same
// rules and differ only in wording. The edit field is judged on its own first, as the "ab"/"zz"
// case shows. Only when it passes are the two fields compared, byte for byte and case-sensitively.
TEST(CommonValidators, PasswordPairs) {
  struct Case {
    std::string edit;
    std::string repeat;
    const char* newPair;
    const char* pair;
    bool focusRepeat;
  };
  const char* kNewShort = "Nové heslo je příliš krátké!\nMinimální délka hesla jsou 3 znaky.";
  const char* kNewLong = "Nové heslo je příliš dlouhé!\nMaximální délka hesla je 35 znaků.";
  const char* kNewChars =
      "Nové heslo obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a čárek a "
      "čísla.";
  const char* kNewDiffer =
      "Nové heslo a Nové heslo (znovu) nejsou stejná!\nObsah polí \"Nové heslo\" a \"Nové heslo "
      "(znovu)\" musí být shodný!";
  const char* kShort = "Heslo je příliš krátké!\nMinimální délka hesla jsou 3 znaky.";
  const char* kLong = "Heslo je příliš dlouhé!\nMaximální délka hesla je 35 znaků.";
  const char* kChars =
      "Heslo obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a čárek a čísla.";
  const char* kDiffer =
      "Heslo a Heslo (znovu) nejsou stejná!\nObsah polí \"Nové heslo\" a \"Heslo (znovu)\" musí "
      "být shodný!";
  const Case cases[] = {
      {"ab", "ab", kNewShort, kShort, false},
      {std::string(36, 'x'), std::string(36, 'x'), kNewLong, kLong, false},
      {"ab cd", "ab cd", kNewChars, kChars, false},
      {"abcd", "abce", kNewDiffer, kDiffer, true},
      {"abcd", "abcdx", kNewDiffer, kDiffer, true},
      {"abcd", "ABCD", kNewDiffer, kDiffer, true},  // case matters
      {"abcd", "abcd", "", "", false},
      {std::string(35, 'x'), std::string(35, 'x'), "", "", false},
      {"ab", "zz", kNewShort, kShort, false},  // the edit's own rules come first
  };
  for (const Case& c : cases) {
    // focus starts as the opposite of the expected value, so each call must write it. It becomes
    // false when the edit field fails its own rules or all is well, and true when the two fields
    // differ.
    bool focus = !c.focusRepeat;
    EXPECT_EQ(TNCommon::CheckNewPasswordPair(c.edit.c_str(), c.repeat.c_str(), &focus), c.newPair)
        << c.edit << "/" << c.repeat;
    EXPECT_EQ(focus, c.focusRepeat);
    focus = !c.focusRepeat;
    EXPECT_EQ(TNCommon::CheckPasswordPair(c.edit.c_str(), c.repeat.c_str(), &focus), c.pair)
        << c.edit << "/" << c.repeat;
    EXPECT_EQ(focus, c.focusRepeat);
  }
  // The focus pointer may be left out; the call then only returns the message.
  EXPECT_EQ(TNCommon::CheckPasswordPair("abc", "abc"), "");
}

// LinkUrl appends rf=<referrer> after '?' when the URL has none, and after '&' otherwise, even
// when the '?' is the last character. Nothing is appended when the flag is false or the referrer
// is empty, and a null URL gives an empty string.
TEST(CommonLinks, ReferrerIsAppended) {
  struct Case {
    const char* referrer;
    const char* url;
    bool with;
    const char* out;
  };
  const Case cases[] = {
      {"123", "http://example.org/a.php?x=1", true, "http://example.org/a.php?x=1&rf=123"},
      {"123", "http://example.org/a.php", true, "http://example.org/a.php?rf=123"},
      {"123", "http://example.org/a.php", false, "http://example.org/a.php"},
      {"", "http://example.org/a.php", true, "http://example.org/a.php"},
      {"42", "http://example.org/?", true, "http://example.org/?&rf=42"},
  };
  for (const Case& c : cases) {
    // A fresh TNCommon is made for each case, so no referrer carries over from one case to the
    // next.
    TNCommon common;
    common.referrer = c.referrer;
    EXPECT_EQ(common.LinkUrl(c.url, c.with), c.out);
  }
  TNCommon common;
  EXPECT_EQ(common.LinkUrl(nullptr, true), "");
}

// ReadReferrer reads referent.dat from the given folder and keeps only the digits among its first
// 14 bytes. It stops early at a byte of 255 and at the line end. In each case the earlier "999" is
// replaced, even by an empty result when the file is missing or holds no digits.
TEST(CommonLinks, ReadReferrer) {
  struct Case {
    const char* name;
    std::string bytes;
    bool write;
    const char* code;
  };
  const Case cases[] = {
      {"plain", "123456", true, "123456"},
      {"mixed", "ab-12-cd-34-x5", true, "12345"},
      {"first 14 bytes only", "1234567890123456789", true, "12345678901234"},
      {"digits after byte 14 are ignored", "abcdefghijklm-99", true, ""},
      {"stops at 255",
       std::string("12\xFF"
                   "34",
                   5),
       true, "12"},
      {"line end", "777\r\n", true, "777"},
      {"empty", "", true, ""},
      {"missing", "", false, ""},
  };
  for (const Case& c : cases) {
    // A new folder per case means the "missing" case cannot see the file written by an earlier
    // case.
    const std::string dir = kurk3test::MakeTempDir("ref");
    if (c.write) {
      ASSERT_TRUE(kurk3test::WriteFileBytes(dir + "referent.dat", c.bytes));
    }
    TNCommon common;
    common.referrer = "999";
    common.ReadReferrer(dir);
    EXPECT_EQ(common.referrer.Str(), c.code) << c.name;
  }
}

// The source is 300000 bytes of i*7 kept to one byte. Because 7 is odd, this cycles through all
// 256 byte values, zero included. A copy that stops short or stops at a zero byte would then fail
// the comparison.
TEST(CommonFiles, CopyFile) {
  const std::string dir = kurk3test::MakeTempDir("copy");
  std::string big(300000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(kurk3test::WriteFileBytes(dir + "src.bin", big));
  ASSERT_TRUE(kurk3test::WriteFileBytes(dir + "old.bin", "old"));
  EXPECT_TRUE(TNCommon::CopyFile(dir + "src.bin", dir + "dst.bin"));
  EXPECT_EQ(kurk3test::ReadFileBytes(dir + "dst.bin"), big);
  // Copying onto an existing file replaces its contents entirely.
  EXPECT_TRUE(TNCommon::CopyFile(dir + "src.bin", dir + "old.bin"));
  EXPECT_EQ(kurk3test::ReadFileBytes(dir + "old.bin"), big);

  // A missing source fails without creating the destination, and so does a destination in a folder
  // that does not exist.
  EXPECT_FALSE(TNCommon::CopyFile(dir + "none.bin", dir + "never.bin"));
  EXPECT_FALSE(TNCommon::FileExists(dir + "never.bin"));
  EXPECT_FALSE(TNCommon::CopyFile(dir + "src.bin", dir + "no-folder/x.bin"));
  // Counting every entry also catches files the copy might create under names the test does not
  // know. Only src.bin, dst.bin and old.bin may be there.
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 3u);  // no temporary file left behind
}

// MakePath takes a relative path with backslash separators and creates each level below base. It
// writes the resulting folder to out, always ending in '/'. Levels may hold spaces, UTF-8 letters
// and leading dots, as long as a level is not exactly "." or "..".
TEST(CommonFiles, MakePathCreatesLevels) {
  const std::string base = kurk3test::MakeTempDir("mk");
  struct Case {
    const char* relative;
    const char* made;
  };
  const Case cases[] = {
      {"Sounds", "Sounds/"}, {"a\\b\\c", "a/b/c/"},    {"a\\b\\c\\", "a/b/c/"},
      {"x y\\ž", "x y/ž/"},  {"...\\..a", ".../..a/"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_TRUE(TNCommon::MakePath(base, c.relative, &out)) << c.relative;
    EXPECT_EQ(out, base + c.made);
    EXPECT_TRUE(IsDir(out)) << out;
  }
  std::string out;
  // A relative path that starts with '?' counts as no path: base itself comes back, whatever
  // follows, even "..".
  EXPECT_TRUE(TNCommon::MakePath(base, "?", &out));
  EXPECT_EQ(out, base);
  EXPECT_TRUE(TNCommon::MakePath(base, "?anything\\..", &out));
  EXPECT_EQ(out, base);
  // Without a trailing slash on base.
  EXPECT_TRUE(TNCommon::MakePath(base.substr(0, base.size() - 1), "q", &out));
  EXPECT_EQ(out, base + "q/");
}

// Each refused form must leave out untouched and create nothing. The forms are: "." or ".."
// levels, an absolute or drive-like start, an empty level, a forward slash, an empty path, and a
// level over 255 bytes. Cases like "ok\\C:\\x" begin with a valid level, so the empty folder
// afterwards shows the whole path is checked before the first folder is made.
TEST(CommonFiles, MakePathRefusesBeforeCreatingAnything) {
  const std::string base = kurk3test::MakeTempDir("mkbad");
  const std::string longPart(256, 'n');
  const std::string cases[] = {
      "..",      "a\\..",     "a\\..\\..\\etc",  ".",     "a\\.\\b", "\\abs",
      "C:",      "ok\\C:\\x", "a\\\\b",          "",      "\\",      "/etc",
      "a\\/tmp", "a/../b",    "ok\\" + longPart, "..\\x",
  };
  for (const std::string& relative : cases) {
    std::string out = "unchanged";
    EXPECT_FALSE(TNCommon::MakePath(base, relative.c_str(), &out)) << relative;
    EXPECT_EQ(out, "unchanged");
  }
  // A null relative path is refused, and out may be left out.
  EXPECT_FALSE(TNCommon::MakePath(base, nullptr));
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(base)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 0u);
  std::string out;
  // 255 bytes is the longest level accepted, the counterpart of the 256-byte refusal above.
  EXPECT_TRUE(TNCommon::MakePath(base, std::string(255, 'n').c_str(), &out));
}

// Joins the contents of every entry in folder, in the order directory_iterator gives, which is
// unspecified. The caller only counts lines, so that order does not matter.
std::string ReadAllLogs(const std::string& folder) {
  std::string all;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    all += kurk3test::ReadFileBytes(e.path().string());
  }
  return all;
}

// Log writes one line per call into log-YYYY-MM-DD.txt in the set folder. Each line is HH:MM:SS, a
// space, the message and the text joined with nothing between them, then CRLF. A null part counts
// as empty.
TEST(CommonLog, LineFormAndFileName) {
  const std::string folder = kurk3test::MakeTempDir("log");
  TNCommon common;
  common.SetLogFolder(folder.substr(0, folder.size() - 1));  // the closing slash is optional
  // LogFolder gives back the folder exactly as it was set, with no slash added.
  EXPECT_EQ(common.LogFolder(), folder.substr(0, folder.size() - 1));
  TNTime before;
  before.SetNow();
  common.Log(TNText::FromUtf8("Stažení souboru: ").c_str(), "update.exe");
  common.Log(nullptr, "jen text");
  common.Log("jen zprava", nullptr);
  common.Log(nullptr, nullptr);
  TNTime after;
  after.SetNow();

  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    files.push_back(e.path().filename().string());
  }
  ASSERT_EQ(files.size(), 1u);
  char expected[64];
  std::snprintf(expected, sizeof(expected), "log-%04u-%02u-%02u.txt", before.year, before.month,
                before.day);
  // The file name is checked only when the day did not change between the two clock reads, since a
  // call near midnight may carry either date.
  if (before.day == after.day) {
    EXPECT_EQ(files[0], expected);
  }
  const std::string text = kurk3test::ReadFileBytes(folder + files[0]);
  // regex_match must cover the whole file, so exactly these four lines, in call order, must be
  // there and nothing else.
  EXPECT_TRUE(
      std::regex_match(text, std::regex("\\d\\d:\\d\\d:\\d\\d Stažení souboru: update.exe\r\n"
                                        "\\d\\d:\\d\\d:\\d\\d jen text\r\n"
                                        "\\d\\d:\\d\\d:\\d\\d jen zprava\r\n"
                                        "\\d\\d:\\d\\d:\\d\\d \r\n")))
      << text;
}

// Log stays silent and creates nothing in three cases: when no folder is set, when the folder is
// as short as "ab", and when the folder does not exist.
TEST(CommonLog, ShortOrMissingFolderWritesNothing) {
  TNCommon common;
  common.Log("x", "y");  // no folder yet
  // Too short to be a folder: nothing is written, not even below the current folder.
  const std::string cwdProbe = kurk3test::MakeTempDir("cwd");
  // The working directory moves into a fresh folder, so a relative "ab" resolves to a place the
  // test can inspect. The old directory is restored afterwards.
  char* oldCwd = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(cwdProbe.c_str()), 0);
  ::mkdir("ab", 0700);
  common.SetLogFolder("ab");
  common.Log("x", "y");
  EXPECT_TRUE(std::filesystem::is_empty(cwdProbe + "ab"));
  ASSERT_EQ(::chdir(oldCwd), 0);
  std::free(oldCwd);
  // "gone/" is never created: Log does not make missing folders, which the final IsDir confirms.
  const std::string folder = kurk3test::MakeTempDir("log") + "gone/";
  common.SetLogFolder(folder);
  common.Log("x", "y");  // the file does not open: silently nothing
  EXPECT_FALSE(IsDir(folder));
}

// Two threads each log 400 lines of 300 bytes. The parse below needs every line to be one whole
// stamp followed by one whole body, so bytes from one line mixed into another would fail the test.
TEST(CommonLog, LinesFromTwoThreadsStayWhole) {
  const std::string folder = kurk3test::MakeTempDir("log");
  TNCommon common;
  common.SetLogFolder(folder);
  const int kLines = 400;
  const std::string a(300, 'A');
  const std::string b(300, 'B');
  std::thread t1([&] {
    for (int i = 0; i < kLines; ++i) common.Log(a.c_str(), "|1");
  });
  std::thread t2([&] {
    for (int i = 0; i < kLines; ++i) common.Log(b.c_str(), "|2");
  });
  t1.join();
  t2.join();
  const std::string all = ReadAllLogs(folder);
  const std::regex stamp("\\d\\d:\\d\\d:\\d\\d ");
  int countA = 0, countB = 0;
  size_t start = 0;
  while (start < all.size()) {
    const size_t end = all.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string one = all.substr(start, end - start);
    // The stamp is the first 9 characters: eight for HH:MM:SS and a space.
    ASSERT_TRUE(std::regex_match(one.substr(0, 9), stamp)) << one.substr(0, 40);
    const std::string body = one.substr(9);
    ASSERT_TRUE(body == a + "|1" || body == b + "|2") << one.substr(0, 40);
    (body[0] == 'A' ? countA : countB)++;
    // Skips the two bytes of CRLF.
    start = end + 2;
  }
  EXPECT_EQ(countA, kLines);
  EXPECT_EQ(countB, kLines);
}

}  // namespace
