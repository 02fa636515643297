// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "StoresTestUtil.h"
#include "common/RecordBytes.h"
#include "common/TestEnv.h"
#include "core/TNCommon.h"
#include "core/TNDirs.h"
#include "core/TNText.h"
#include "platform/TNDataFile.h"
#include "stores/TNKontakty.h"

namespace {

using kurk3test::MakeTempDir;
using kurk3test::ReadFileBytes;
using kurk3test::WriteFileBytes;

TNString U(const char* utf8) {
  return TNText::FromUtf8(utf8);
}

// The statics load the table once, on first use, and every test shares it. The EXPECT still runs
// on each call, so a missing table fails every test that uses it.
const TNCommon& ShippedTable() {
  static TNCommon common;
  static bool loaded = common.LoadCollation(kurk3test::BinDir() + "/znaky.dat");
  EXPECT_TRUE(loaded);
  return common;
}

// The neighbour-exchange sort the order must equal, run on the names alone.
std::vector<int32_t> BubbleOrder(const TNCommon& common, std::vector<TNString> names,
                                 bool descending) {
  // ids follows each name to its new place, so the result lists original positions in sorted
  // order. For names {"b","a"} in ascending order it returns {1,0}.
  std::vector<int32_t> ids(names.size());
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int32_t>(i);
  bool exchanged = true;
  // Passes repeat until one makes no exchange; an empty or one-name list returns ids unchanged.
  while (exchanged && names.size() > 1) {
    exchanged = false;
    for (size_t i = 0; i + 1 < names.size(); ++i) {
      int r = common.CompareNames(names[i], names[i + 1]);
      // Only a strict inequality exchanges, so equal names keep their input order. The store's
      // sort must give ties that same order.
      if (descending ? r < 0 : r > 0) {
        std::swap(names[i], names[i + 1]);
        std::swap(ids[i], ids[i + 1]);
        exchanged = true;
      }
    }
  }
  return ids;
}

TEST(Kontakty, ShippedCollationTable) {
  std::string table = ReadFileBytes(kurk3test::BinDir() + "/znaky.dat");
  ASSERT_EQ(table.size(), 327u);
  const TNCommon& c = ShippedTable();
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"Adam", "Bohumil", -1},
      {"adam", "Bohumil", -1},  // case does not outweigh the letter
      {"Cyril", "Čapek", -1},   // č is a letter of its own after c
      {"Čapek", "David", -1},
      {"Ráček", "Řehoř", -1},
      {"Šimon", "Tomáš", -1},
      {"Zdeněk", "Žofie", -1},
      {"Adam", "Ádám", -1},       // an accented letter after its base letter
      {"Jan", "Jana", -1},        // a name before the longer names it begins
      {"Jan Novák", "Jana", -1},  // the space first
      {"Novák", "Nováková", -1},
      {"Eva", "Eva", 0},
      {"", "", 0},
      {"", "A", -1},
  };
  for (const auto& k : cases) {
    int r = c.CompareNames(U(k.a), U(k.b));
    int back = c.CompareNames(U(k.b), U(k.a));
    // (r > 0) - (r < 0) turns any result into -1, 0 or 1, so only the sign is compared. The
    // reverse call must give the opposite sign.
    EXPECT_EQ((r > 0) - (r < 0), k.sign) << k.a << " / " << k.b;
    EXPECT_EQ((back > 0) - (back < 0), -k.sign) << k.b << " / " << k.a;
  }
}

TEST(Kontakty, MissingTableSortsByLengthLongestFirst) {
  TNCommon none;
  // A fresh temporary folder holds no table file, so the load fails and the table keeps its
  // constructed contents.
  EXPECT_FALSE(none.LoadCollation(MakeTempDir() + "znaky.dat"));
  // Every name byte ranks -1, the terminating zero 0.
  EXPECT_EQ(none.CompareNames("abc", "xyz"), 0);
  // The third step compares "abc"'s 'c' at -1 with "ab"'s terminating zero at 0. The shorter name
  // ranks higher, so longer names come first.
  EXPECT_GT(none.CompareNames("ab", "abc"), 0);
  TNKontakty k;
  k.NastavPorovnani(&none);
  for (const char* n : {"bb", "aaaa", "c", "dd", "eeee"}) k.Pridej(n);
  k.Serad(0, false);
  std::vector<std::string> got;
  for (int32_t i = 0; i < k.Pocet(); ++i) got.push_back(k[i].jmeno.Str());
  // Names of equal length compare equal and keep the order they were added in: aaaa before eeee,
  // bb before dd.
  EXPECT_EQ(got, (std::vector<std::string>{"aaaa", "eeee", "bb", "dd", "c"}));

  // Bytes absent from a table compare equal.
  TNCommon partial;
  // Only 'a' is placed in the table. '#' and '%' are both unlisted and tie, while the listed 'a'
  // ranks above the unlisted '#'.
  partial.collation[0] = 'a';
  EXPECT_EQ(partial.CompareNames("a#", "a%"), 0);
  EXPECT_LT(partial.CompareNames("#", "a"), 0);
}

TEST(Kontakty, SortEqualsTheExchangeSortBothWays) {
  const TNCommon& table = ShippedTable();
  std::mt19937 rng(7);
  const char* pieces[] = {"a", "á", "A", "c", "č", "ch", "Ch",  " ",
                          "ř", "r", "z", "ž", "-", "1",  "\x01"};
  for (int round = 0; round < 20; ++round) {
    std::vector<TNString> names;
    int n = 1 + static_cast<int>(rng() % 60);
    for (int i = 0; i < n; ++i) {
      std::string s;
      // Each name has 0 to 3 pieces, so empty names occur.
      int len = static_cast<int>(rng() % 4);
      // rng() % 13 draws only from the first 13 pieces.
      for (int j = 0; j < len; ++j) s += pieces[rng() % 13];  // names of table characters
      names.push_back(U(s.c_str()));
    }
    for (bool descending : {false, true}) {
      TNKontakty k;
      k.NastavPorovnani(&table);
      for (const auto& name : names) k.Pridej(name);
      k.Serad(0, descending);
      std::vector<int32_t> got;
      // cislo is handed out from 0 in the order Pridej is called, so it equals the input position
      // that BubbleOrder tracks.
      for (int32_t i = 0; i < k.Pocet(); ++i) got.push_back(k[i].cislo);
      EXPECT_EQ(got, BubbleOrder(table, names, descending)) << "round " << round;
      // After a sort, poradi maps each position to itself: 0, 1, …, n-1.
      ASSERT_EQ(k.poradi.size(), names.size());
      for (size_t i = 0; i < k.poradi.size(); ++i) EXPECT_EQ(k.poradi[i], static_cast<int32_t>(i));
    }
  }
}

TEST(Kontakty, SortRunsOnlyWhenNeeded) {
  TNKontakty k;
  k.NastavPorovnani(&ShippedTable());
  k.Pridej("Zuzana");
  k.Pridej("Adam");
  k.Serad(1, false);  // as stored
  EXPECT_EQ(k[0].jmeno.Str(), "Zuzana");
  k.Serad(0, false);
  EXPECT_EQ(k[0].jmeno.Str(), "Adam");
  k.Pridej("Aaron");
  k.Serad(0, false);  // the same order, nothing flagged: no sort
  EXPECT_EQ(k[2].jmeno.Str(), "Aaron");
  // Setting the flag forces a sort even though the order is unchanged. The sort clears the flag
  // and records order 0 in pouziteRazeni.
  k.nutnoRadit = true;
  k.Serad(0, false);
  EXPECT_EQ(k[0].jmeno.Str(), "Aaron");
  EXPECT_FALSE(k.nutnoRadit);
  EXPECT_EQ(k.pouziteRazeni, 0);
}

TEST(Kontakty, RemovingMarked) {
  struct Case {
    std::vector<bool> marks;
    std::vector<std::string> left;  // in array order right after the removal
  };
  // Each marked slot from the front is filled by the last unmarked contact from the back, and the
  // tail is dropped. For a b c d e marked T F T F T, d fills a's slot, b stays, and c and e go,
  // leaving {d, b}.
  const Case cases[] = {
      {{true, false, false}, {"c", "b"}},  // the former third comes first until the next sort
      {{false, true, false}, {"a", "c"}},
      {{false, false, true}, {"a", "b"}},
      {{true, true, true}, {}},
      {{false, false, false}, {"a", "b", "c"}},
      {{false, true, true, true, false}, {"a", "e"}},
      {{true, false, true, false, true}, {"d", "b"}},
  };
  for (const auto& c : cases) {
    TNKontakty k;
    k.NastavPorovnani(&ShippedTable());
    for (size_t i = 0; i < c.marks.size(); ++i)
      k.Pridej(std::string(1, static_cast<char>('a' + i)).c_str());
    k.Serad(0, false);
    k.OznacVse(0);
    for (size_t i = 0; i < c.marks.size(); ++i) k[static_cast<int32_t>(i)].oznaceni = c.marks[i];
    k.OdstranOznacene();
    std::vector<std::string> got;
    for (int32_t i = 0; i < k.Pocet(); ++i) got.push_back(k[i].jmeno.Str());
    EXPECT_EQ(got, c.left);
    EXPECT_EQ(k.poradi.size(), c.left.size());
    // The last unmarked index is the last index of what is left, or -1 when nothing is left.
    EXPECT_EQ(k.PosledniNeoznaceny(), static_cast<int32_t>(c.left.size()) - 1);
  }
  // Random marks: exactly the unmarked contacts stay.
  std::mt19937 rng(3);
  for (int round = 0; round < 50; ++round) {
    TNKontakty k;
    int n = static_cast<int>(rng() % 30);
    std::vector<int32_t> keep;
    for (int i = 0; i < n; ++i) {
      int32_t idx = k.Pridej("x");
      // cislo grows with each Pridej, so keep is already ascending; got is sorted before the two
      // are compared.
      k[idx].oznaceni = rng() % 2;
      if (!k[idx].oznaceni) keep.push_back(k[idx].cislo);
    }
    k.OdstranOznacene();
    std::vector<int32_t> got;
    for (int32_t i = 0; i < k.Pocet(); ++i) got.push_back(k[i].cislo);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, keep);
  }
}

TEST(Kontakty, FindNumber) {
  TNKontakty k;
  for (const char* num : {"777111222", "603000111", "777111222"}) k[k.Pridej("x")].mobil = num;
  struct Case {
    const char* number;
    int32_t field;
    int32_t from;
    int32_t index;
  };
  // The search starts at index from and returns the first exact match at or after it. From 1 it
  // skips index 0 and finds 2, from 3 it is past the end and gives -1, and a shortened number such
  // as "60300011" finds nothing.
  const Case cases[] = {
      {"777111222", 7, 0, 0}, {"777111222", 7, 1, 2}, {"777111222", 7, 3, -1},
      {"603000111", 7, 0, 1}, {"60300011", 7, 0, -1}, {"777111222", 6, 0, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(k.NajdiCislo(c.number, c.field, c.from), c.index) << c.number;
}

TNKontakty& FilledBook(TNKontakty& k) {
  int32_t i = k.Pridej(U("Jiří Černý"));
  k[i].pohlavi = 2;
  k[i].narozeni.day = 31;
  k[i].narozeni.month = 12;
  k[i].narozeni.year = 1999;
  k[i].upozornovat = 1;
  k[i].mobil = "608123456";
  // The -1 is written as the two bytes 0xFFFF (I2 below) and reads back as 65535.
  k[i].brana = -1;  // no selection in the dialog
  k[i].email = "jiri@example.test";
  k[i].poznamka = U("Poznámka\nna dva řádky");
  i = k.Pridej(U("Žofie"));
  k[i].brana = 6;
  k[i].pohlavi = 1;
  k[i].rezerva = "ponechat";
  // A 300-character name is written as 255 bytes of its 8-bit-length text and reads back 255 long.
  k.Pridej(TNString(std::string(300, 'N').c_str()));  // longer than its 8-bit prefix
  return k;
}

// FilledBook as the file layout stores it, field by field.
std::string FilledBookBytes() {
  kurk3test::RecordBytes b;
  // After the header come three 4-byte fields: a reserved field (0), the contact count (3) and the
  // next contact number (3).
  b.Header("QuenlorContacts", 1).I4(0).I4(3).I4(3);
  b.I4(0).T8(TNText::Utf8ToCp1250("Jiří Černý")).I1(2).Date(31, 12, 1999).B(true).T32("");
  b.I2(0).T8("608123456").I2(0xFFFF).T8("jiri@example.test");
  b.T16(TNText::Utf8ToCp1250("Poznámka\nna dva řádky"));
  // Žofie's birth date was never set and is written as 1 1 1980.
  b.I4(1).T8(TNText::Utf8ToCp1250("Žofie")).I1(1).Date(1, 1, 1980).B(false).T32("ponechat");
  b.I2(0).T8("").I2(6).T8("").T16("");
  b.I4(2).T8(std::string(255, 'N')).I1(0).Date(1, 1, 1980).B(false).T32("");
  b.I2(0).T8("").I2(0).T8("").T16("");
  return b.Bytes();
}

TEST(Kontakty, FileHasTheRecordLayoutByteForByte) {
  TNKontakty k;
  FilledBook(k);
  std::string path = MakeTempDir() + "contacts.dat";
  ASSERT_TRUE(k.UlozSoubor(path));
  EXPECT_EQ(ReadFileBytes(path), FilledBookBytes());

  // Read from bytes made by hand, every field lands where it belongs.
  kurk3test::RecordBytes eva;
  eva.I4(40).T8("Eva").I1(1).Date(29, 2, 2004).B(true).T32("r").I2(3).T8("777000111").I2(5);
  eva.T8("eva@example.test").T16("note");
  kurk3test::RecordBytes b;
  // The reserved field holds 77, the count 1 and the next number 41. The store keeps 41 and drops
  // the 77.
  b.Header("QuenlorContacts", 1).I4(77).I4(1).I4(41).Raw(eva.Bytes());
  ASSERT_TRUE(WriteFileBytes(path, b.Bytes()));
  TNKontakty r;
  ASSERT_TRUE(r.NactiSoubor(path));
  ASSERT_EQ(r.Pocet(), 1);
  EXPECT_EQ(r.dalsiCislo, 41);
  const TNKontakt& c = r[0];
  EXPECT_EQ(c.cislo, 40);
  EXPECT_EQ(c.jmeno.Str(), "Eva");
  EXPECT_EQ(c.pohlavi, 1);
  EXPECT_EQ(c.narozeni.day, 29);
  EXPECT_EQ(c.narozeni.month, 2);
  EXPECT_EQ(c.narozeni.year, 2004);
  EXPECT_EQ(c.upozornovat, 1);
  EXPECT_EQ(c.rezerva.Str(), "r");
  EXPECT_EQ(c.predvolba, 3);
  EXPECT_EQ(c.mobil.Str(), "777000111");
  EXPECT_EQ(c.brana, 5);
  EXPECT_EQ(c.email.Str(), "eva@example.test");
  EXPECT_EQ(c.poznamka.Str(), "note");
  // The reserved field is written 0 whatever was read.
  ASSERT_TRUE(r.UlozSoubor(path));
  EXPECT_EQ(ReadFileBytes(path), kurk3test::RecordBytes()
                                     .Header("QuenlorContacts", 1)
                                     .I4(0)
                                     .I4(1)
                                     .I4(41)
                                     .Raw(eva.Bytes())
                                     .Bytes());
}

TEST(Kontakty, FileRoundTrip) {
  TNKontakty k;
  FilledBook(k);
  std::string path = MakeTempDir() + "contacts.dat";
  ASSERT_TRUE(k.UlozSoubor(path));
  std::string bytes = ReadFileBytes(path);
  EXPECT_EQ(bytes, FilledBookBytes());

  TNKontakty r;
  // The flag is cleared first, so the assertion below shows the load set it.
  r.nutnoRadit = false;
  ASSERT_TRUE(r.NactiSoubor(path));
  EXPECT_TRUE(r.nutnoRadit);
  ASSERT_EQ(r.Pocet(), 3);
  EXPECT_EQ(r.dalsiCislo, 3);
  EXPECT_EQ(TNText::ToUtf8(r[0].jmeno), "Jiří Černý");
  EXPECT_EQ(r[0].brana, 65535);
  EXPECT_EQ(r[0].pohlavi, 2);
  EXPECT_EQ(r[0].narozeni.year, 1999);
  EXPECT_EQ(r[0].upozornovat, 1);
  EXPECT_EQ(r[0].email.Str(), "jiri@example.test");
  EXPECT_EQ(TNText::ToUtf8(r[0].poznamka), "Poznámka\nna dva řádky");
  EXPECT_EQ(r[1].rezerva.Str(), "ponechat");
  EXPECT_EQ(r[2].jmeno.Length(), 255);
  std::string again = MakeTempDir() + "contacts.dat";
  ASSERT_TRUE(r.UlozSoubor(again));
  ASSERT_TRUE(r.NactiSoubor(again));
  ASSERT_TRUE(r.UlozSoubor(again));
  TNKontakty r2;
  ASSERT_TRUE(r2.NactiSoubor(again));
  std::string third = MakeTempDir() + "contacts.dat";
  ASSERT_TRUE(r2.UlozSoubor(third));
  // Save, load and save again reach a fixed point: a fresh store loaded from it writes the same
  // bytes.
  EXPECT_EQ(ReadFileBytes(third), ReadFileBytes(again));
  // The next number keeps counting after a load.
  EXPECT_EQ(r2[r2.Pridej("Nový")].cislo, 3);
}

TEST(Kontakty, OtherVersionKeepsContactsButAsksForASort) {
  TNKontakty k;
  FilledBook(k);
  std::string path = MakeTempDir() + "contacts.dat";
  ASSERT_TRUE(k.UlozSoubor(path));
  std::string bytes = ReadFileBytes(path);
  // Writing 2 into byte 17 makes the load refuse the file. The contact already held stays, yet a
  // sort is still requested.
  bytes[17] = 2;
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  TNKontakty r;
  r.Pridej("Zůstane");
  r.nutnoRadit = false;
  EXPECT_FALSE(r.NactiSoubor(path));
  EXPECT_EQ(r.Pocet(), 1);
  EXPECT_TRUE(r.nutnoRadit);
}

TEST(Kontakty, EveryTruncatedPrefixKeepsTheCompleteContacts) {
  TNKontakty k;
  FilledBook(k);
  std::string path = MakeTempDir() + "contacts.dat";
  ASSERT_TRUE(k.UlozSoubor(path));
  std::string bytes = ReadFileBytes(path);
  // Where each contact ends.
  std::vector<size_t> ends;
  // ends[n] is the size of a file holding the first n contacts, so ends[0] is the header alone.
  for (int32_t n = 0; n <= k.Pocet(); ++n) {
    TNKontakty part;
    // KopirujZ copies every field, so each partial file's records are byte-for-byte those of the
    // full file.
    for (int32_t i = 0; i < n; ++i) part[part.Pridej("")].KopirujZ(k[i]);
    // The same next number keeps the header bytes equal to the full file's.
    part.dalsiCislo = k.dalsiCislo;
    std::string p = MakeTempDir() + "contacts.dat";
    ASSERT_TRUE(part.UlozSoubor(p));
    ends.push_back(ReadFileBytes(p).size());
  }
  std::string dir = MakeTempDir("prefix");
  for (size_t len = 0; len < bytes.size(); ++len) {
    ASSERT_TRUE(WriteFileBytes(dir + "contacts.dat", bytes.substr(0, len)));
    TNKontakty r;
    r.Pridej(U("Držený"));
    r.NactiSoubor(dir + "contacts.dat");
    if (len < ends[0]) {
      ASSERT_EQ(r.Pocet(), 1) << len;  // the header fields are not whole: kept
      EXPECT_EQ(TNText::ToUtf8(r[0].jmeno), "Držený");
      continue;
    }
    int32_t complete = 0;
    // complete counts the contacts whose last byte lies within len. A len from ends[1] up to
    // ends[2]-1 gives 1.
    while (complete + 1 < static_cast<int32_t>(ends.size()) && ends[complete + 1] <= len)
      ++complete;
    ASSERT_EQ(r.Pocet(), complete) << len;
    for (int32_t i = 0; i < complete; ++i) {
      EXPECT_EQ(r[i].jmeno.View(), k[i].jmeno.View());
      EXPECT_EQ(r[i].poznamka.View(), k[i].poznamka.View());
    }
  }
}

TEST(Kontakty, LoadAndSaveThroughTheFolders) {
  TNDirs dirs;
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  TNKontakty k;
  FilledBook(k);
  ASSERT_TRUE(k.Uloz(dirs));
  EXPECT_NE(dirs.ToContactsFolder().find("/Quenlor/Admin/Contacts/"), std::string::npos);
  TNKontakty r;
  ASSERT_TRUE(r.Nacti(dirs));
  EXPECT_EQ(r.Pocet(), 3);
}

// What a store holds after a read, with what the read reported: a read ahead must give the same.
struct Outcome {
  bool ok;
  std::vector<std::string> names;
  int32_t next;
  bool sort;
  std::vector<std::string> reasons;
  // The defaulted == compares every field, reasons included.
  bool operator==(const Outcome&) const = default;
};

Outcome ReadThrough(const std::string& path, bool ahead) {
  // Forget clears earlier reports, so each outcome lists only its own read's reasons.
  TNDataFile::Forget();
  if (ahead) TNKontakty::PredNactiSoubor(path);
  TNKontakty r;
  // The placeholder contact and the cleared flag show whether the read replaced the contacts and
  // whether it asked for a sort.
  r.Pridej(U("Držený"));
  r.nutnoRadit = false;
  Outcome o{r.NactiSoubor(path), {}, r.dalsiCislo, r.nutnoRadit, {}};
  for (int32_t i = 0; i < r.Pocet(); ++i) o.names.push_back(TNText::ToUtf8(r[i].jmeno));
  for (const TNDataFile::Report& report : TNDataFile::Reports()) o.reasons.push_back(report.reason);
  return o;
}

TEST(Kontakty, AReadAheadGivesWhatAReadGivesForEveryCutOfTheFile) {
  TNKontakty k;
  FilledBook(k);
  std::string whole = MakeTempDir() + "contacts.dat";
  ASSERT_TRUE(k.UlozSoubor(whole));
  const std::string bytes = ReadFileBytes(whole);
  const std::string path = MakeTempDir("ahead") + "contacts.dat";
  // Every cut, a damaged header, and no file at all.
  std::vector<std::string> contents;
  // len runs to bytes.size() inclusive, so the whole file is among the cuts.
  for (size_t len = 0; len <= bytes.size(); ++len) contents.push_back(bytes.substr(0, len));
  std::string otherKind = bytes;
  otherKind[17] = 2;
  contents.push_back(otherKind);
  for (const std::string& content : contents) {
    ASSERT_TRUE(WriteFileBytes(path, content));
    const Outcome direct = ReadThrough(path, false);
    EXPECT_EQ(ReadThrough(path, true), direct) << content.size();
  }
  // With the file gone both paths must agree, and the read must fail.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  EXPECT_EQ(ReadThrough(path, true), ReadThrough(path, false));
  EXPECT_FALSE(ReadThrough(path, true).ok);
  TNDataFile::Forget();
}

TEST(Kontakty, AReadAheadOfAFileChangedSinceOrOfAnotherFileIsNotTaken) {
  TNKontakty k;
  FilledBook(k);
  const std::string path = MakeTempDir("ahead") + "contacts.dat";
  ASSERT_TRUE(k.UlozSoubor(path));
  // The file is replaced after the read ahead, so the read must return the new single contact, not
  // the three read ahead.
  TNKontakty::PredNactiSoubor(path);
  // Replaced after the read ahead (as a command of kurk3-cli would, before the lock is had).
  TNKontakty jiny;
  jiny.Pridej(U("Jen jeden"));
  ASSERT_TRUE(jiny.UlozSoubor(path));
  TNKontakty r;
  ASSERT_TRUE(r.NactiSoubor(path));
  ASSERT_EQ(r.Pocet(), 1);
  EXPECT_EQ(TNText::ToUtf8(r[0].jmeno), "Jen jeden");
  // Read ahead for one file, asked for another: the other is read, and the read ahead is gone.
  const std::string other = MakeTempDir("other") + "contacts.dat";
  ASSERT_TRUE(k.UlozSoubor(other));
  // Reading path after a read ahead of other drops that read ahead. The later read of other then
  // sees its new single contact.
  TNKontakty::PredNactiSoubor(other);
  TNKontakty s;
  ASSERT_TRUE(s.NactiSoubor(path));
  EXPECT_EQ(s.Pocet(), 1);
  ASSERT_TRUE(jiny.UlozSoubor(other));
  TNKontakty t;
  ASSERT_TRUE(t.NactiSoubor(other));
  EXPECT_EQ(t.Pocet(), 1);
  // Unchanged: taken, and the same contacts as the file.
  TNKontakty::PredNactiSoubor(other);
  TNKontakty u;
  ASSERT_TRUE(u.NactiSoubor(other));
  ASSERT_EQ(u.Pocet(), 1);
  EXPECT_EQ(TNText::ToUtf8(u[0].jmeno), "Jen jeden");
}

}  // namespace
