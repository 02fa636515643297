/*
 * Tests TNArchiv, an archive of SMS messages. The helpers below add messages with a chosen send
 * time and read back texts in array order. Each test drives adding, sorting, marking and removal,
 * clearing, and file load and save, then checks the order, the numbering or the exact file bytes.
 * Sorting is checked against a stable neighbour-exchange sort, the file against a layout built
 * with RecordBytes, and damaged files against their prefixes. The last two tests go through
 * TNDirs: one checks the one-time import from the earlier users folder into the mail folder, the
 * other checks the load that waits for first use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "StoresTestUtil.h"
#include "common/RecordBytes.h"
#include "common/TestEnv.h"
#include "core/TNDirs.h"
#include "core/TNText.h"
#include "stores/TNArchiv.h"

namespace {

using kurk3test::MakeTempDir;
using kurk3test::ReadFileBytes;
using kurk3test::WriteFileBytes;

// Builds a TNTime from calendar fields, narrowing each value to uint16_t with no range check; any
// other fields keep their TNTime defaults.
TNTime At(int year, int month, int day, int hour, int minute, int second) {
  TNTime t;
  t.year = static_cast<uint16_t>(year);
  t.month = static_cast<uint16_t>(month);
  t.day = static_cast<uint16_t>(day);
  t.hour = static_cast<uint16_t>(hour);
  t.minute = static_cast<uint16_t>(minute);
  t.second = static_cast<uint16_t>(second);
  return t;
}

// Adds a message to a fixed number with the false flag, then overwrites its send time so the test
// controls the order; returns the array index that Pridej gave.
int32_t AddAt(TNArchiv& a, const TNTime& t, const char* text) {
  int32_t i = a.Pridej(0, "777000111", false, text, "", 2);
  a[i].odeslano = t;
  return i;
}

// Collects texts in the current array order as raw TNString bytes, which is why non-ASCII
// expectations are converted to CP1250.
std::vector<std::string> Texts(const TNArchiv& a) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < a.Pocet(); ++i) out.push_back(a[i].text.Str());
  return out;
}

TEST(Archiv, NewestFirstAndStableWithinASecond) {
  TNArchiv a;
  AddAt(a, At(2024, 5, 1, 10, 0, 0), "starsi");
  AddAt(a, At(2024, 5, 1, 10, 0, 1), "novejsi-1");
  AddAt(a, At(2024, 5, 1, 10, 0, 1), "novejsi-2");
  a.Pridej(0, "777000111", false, "bez-casu", "", 2);  // keeps the default time: 01.01.1980
  // Numbers start at 0 and rise with each Pridej, so the fifth message is 4; the test expects it
  // sorted ahead of every time set here.
  int32_t now = a.Pridej(0, "603000000", true, TNText::FromUtf8("právě"), "Jana", 3);
  EXPECT_EQ(a[now].cislo, 4);
  // Adding leaves the archive flagged as needing a sort.
  EXPECT_TRUE(a.nutnoRadit);
  // Newest first: the two messages sharing 10:00:01 keep their insertion order, and the 1980
  // default lands last.
  a.Serad(a.pozadovaneRazeni, a.pozadovaneOdNejstarsi);
  EXPECT_EQ(Texts(a), (std::vector<std::string>{TNText::Utf8ToCp1250("právě"), "novejsi-1",
                                                "novejsi-2", "starsi", "bez-casu"}));
  ASSERT_EQ(a.poradi.size(), 5u);
  EXPECT_EQ(a.poradi[4], 4);
  a.Serad(1, true);  // the same order and nothing flagged: the direction alone sorts nothing
  EXPECT_EQ(Texts(a).back(), "bez-casu");
  // Forcing the flag makes the oldest-first sort run; ties still keep insertion order, so
  // novejsi-1 sits at index 2, after bez-casu and starsi.
  a.nutnoRadit = true;
  a.Serad(1, true);
  EXPECT_EQ(Texts(a).front(), "bez-casu");
  EXPECT_EQ(Texts(a)[2], "novejsi-1");
}

TEST(Archiv, SortEqualsTheExchangeSort) {
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    TNArchiv a;
    std::vector<TNTime> times;
    // Between 1 and 80 messages, with times drawn from 2 years, 2 months and 3 seconds: only 12
    // distinct values, so ties are common.
    int n = 1 + static_cast<int>(rng() % 80);
    for (int i = 0; i < n; ++i) {
      TNTime t = At(2020 + static_cast<int>(rng() % 2), 1 + static_cast<int>(rng() % 2), 1, 12, 0,
                    static_cast<int>(rng() % 3));
      times.push_back(t);
      AddAt(a, t, std::to_string(i).c_str());
    }
    // Each direction sorts the result of the one before, so stability is checked against the
    // current array order, not the insertion order.
    for (bool oldestFirst : {false, true, false}) {
      // The reference: neighbour exchanges on the current array order.
      std::vector<int32_t> ids;
      std::vector<TNTime> ts;
      for (int32_t i = 0; i < a.Pocet(); ++i) {
        ids.push_back(a[i].cislo);
        ts.push_back(a[i].odeslano);
      }
      bool exchanged = true;
      while (exchanged) {
        exchanged = false;
        for (size_t i = 0; i + 1 < ts.size(); ++i) {
          int r = ts[i].Compare(ts[i + 1]);
          // Swapping only on a strict difference leaves equal times in place, which makes the
          // reference stable.
          if (oldestFirst ? r > 0 : r < 0) {
            std::swap(ts[i], ts[i + 1]);
            std::swap(ids[i], ids[i + 1]);
            exchanged = true;
          }
        }
      }
      // Without the flag, Serad may leave the order alone, as the first test shows.
      a.nutnoRadit = true;
      a.Serad(1, oldestFirst);
      std::vector<int32_t> got;
      for (int32_t i = 0; i < a.Pocet(); ++i) got.push_back(a[i].cislo);
      EXPECT_EQ(got, ids) << "round " << round;
    }
  }
}

TEST(Archiv, RemovingTheNewestKeepsNewestFirst) {
  TNArchiv a;
  AddAt(a, At(2024, 1, 1, 8, 0, 0), "1");
  AddAt(a, At(2024, 1, 3, 8, 0, 0), "3");
  AddAt(a, At(2024, 1, 2, 8, 0, 0), "2");
  a.Serad(1, false);
  ASSERT_EQ(Texts(a), (std::vector<std::string>{"3", "2", "1"}));
  // Clears every mark, then marks only the newest message, at index 0.
  a.OznacVse(0);
  a[0].oznaceni = 1;
  a.OdstranOznacene();
  EXPECT_EQ(Texts(a), (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(a.poradi.size(), 2u);
  // Removal keeps the rest in order and does not ask for a new sort.
  EXPECT_FALSE(a.nutnoRadit);
}

TEST(Archiv, ClearingWritesAnEmptyArchiveAndNumbersGoOn) {
  TNArchiv a;
  AddAt(a, At(2024, 1, 1, 8, 0, 0), "x");
  AddAt(a, At(2024, 1, 1, 8, 0, 0), "y");
  // Vymaz drops the messages but not the counter: the two adds used numbers 0 and 1, so the next
  // number stays 2.
  a.Vymaz();
  std::string path = MakeTempDir() + "sms-archive.dat";
  ASSERT_TRUE(a.UlozSoubor(path));
  std::string bytes = ReadFileBytes(path);
  // Reserved, no messages, the next number.
  EXPECT_EQ(bytes,
            kurk3test::RecordBytes().Header("QuenlorSMSArchive", 1).I4(0).I4(0).I4(2).Bytes());
  TNArchiv r;
  ASSERT_TRUE(r.NactiSoubor(path));
  EXPECT_EQ(r.Pocet(), 0);
  // The counter survives the file, so the first add after loading is numbered 2.
  EXPECT_EQ(r[r.Pridej(0, "1", false, "z", "", 1)].cislo, 2);
}

TEST(Archiv, FileHasTheRecordLayoutByteForByte) {
  TNArchiv a;
  int32_t i = AddAt(a, At(2023, 12, 24, 18, 30, 5), "");
  a[i].text = TNText::FromUtf8("Veselé Vánoce!\r\nA šťastný nový rok.");
  a[i].jmeno = TNText::FromUtf8("Babička");
  a[i].brana = 5;
  a[i].predvolba = 2;
  i = AddAt(a, At(2024, 2, 29, 0, 0, 59), "");
  a[i].mobil = "603123456";
  a[i].brana = -1;
  std::string path = MakeTempDir() + "sms-archive.dat";
  ASSERT_TRUE(a.UlozSoubor(path));
  kurk3test::RecordBytes first;
  // Each record holds the number, then the send time ordered day, month, year, hour, minute,
  // second, then predvolba, mobile, brana, name and text; texts are stored in CP1250.
  first.I4(0).DateTime(24, 12, 2023, 18, 30, 5).I2(2).T8("777000111").I2(5);
  first.T8(TNText::Utf8ToCp1250("Babička"));
  first.T16(TNText::Utf8ToCp1250("Veselé Vánoce!\r\nA šťastný nový rok."));
  kurk3test::RecordBytes second;
  // A brana of -1 is written as the 16-bit 0xFFFF; predvolba 0 is the value AddAt passed.
  second.I4(1).DateTime(29, 2, 2024, 0, 0, 59).I2(0).T8("603123456").I2(0xFFFF).T8("").T16("");
  EXPECT_EQ(ReadFileBytes(path), kurk3test::RecordBytes()
                                     .Header("QuenlorSMSArchive", 1)
                                     .I4(0)
                                     .I4(2)
                                     .I4(2)
                                     .Raw(first.Bytes())
                                     .Raw(second.Bytes())
                                     .Bytes());

  // Read from bytes made by hand, every field lands where it belongs; the reserved field is
  // written 0 again.
  kurk3test::RecordBytes m;
  m.I4(9).DateTime(7, 6, 2025, 23, 58, 1).I2(4).T8("720111222").I2(3).T8("Ota").T16("Ahoj");
  // Header by hand: reserved 5, one message, next number 10.
  ASSERT_TRUE(WriteFileBytes(path, kurk3test::RecordBytes()
                                       .Header("QuenlorSMSArchive", 1)
                                       .I4(5)
                                       .I4(1)
                                       .I4(10)
                                       .Raw(m.Bytes())
                                       .Bytes()));
  TNArchiv r;
  ASSERT_TRUE(r.NactiSoubor(path));
  ASSERT_EQ(r.Pocet(), 1);
  // DalsiCislo comes from the header, not from the record's number 9.
  EXPECT_EQ(r.DalsiCislo(), 10);
  EXPECT_EQ(r[0].cislo, 9);
  EXPECT_EQ(r[0].odeslano.Compare(At(2025, 6, 7, 23, 58, 1)), 0);
  EXPECT_EQ(r[0].predvolba, 4);
  EXPECT_EQ(r[0].mobil.Str(), "720111222");
  EXPECT_EQ(r[0].brana, 3);
  EXPECT_EQ(r[0].jmeno.Str(), "Ota");
  EXPECT_EQ(r[0].text.Str(), "Ahoj");
  ASSERT_TRUE(r.UlozSoubor(path));
  EXPECT_EQ(ReadFileBytes(path), kurk3test::RecordBytes()
                                     .Header("QuenlorSMSArchive", 1)
                                     .I4(0)
                                     .I4(1)
                                     .I4(10)
                                     .Raw(m.Bytes())
                                     .Bytes());
}

TEST(Archiv, FileRoundTripAndTruncatedPrefixes) {
  TNArchiv a;
  int32_t i = AddAt(a, At(2023, 12, 24, 18, 30, 5), "");
  a[i].text = TNText::FromUtf8("Veselé Vánoce a šťastný nový rok!");
  a[i].jmeno = TNText::FromUtf8("Babička");
  a[i].brana = 5;
  a[i].predvolba = 0;
  i = AddAt(a, At(2024, 2, 29, 0, 0, 59), "");
  a[i].text = TNString(std::string(70000, 't').c_str());  // beyond its 16-bit prefix
  a[i].brana = -1;
  AddAt(a, At(1980, 1, 1, 12, 0, 0), "posledni");
  std::string path = MakeTempDir() + "sms-archive.dat";
  ASSERT_TRUE(a.UlozSoubor(path));
  std::string bytes = ReadFileBytes(path);
  kurk3test::RecordBytes expected;
  expected.Header("QuenlorSMSArchive", 1).I4(0).I4(3).I4(3);
  expected.I4(0).DateTime(24, 12, 2023, 18, 30, 5).I2(0).T8("777000111").I2(5);
  expected.T8(TNText::Utf8ToCp1250("Babička"));
  expected.T16(TNText::Utf8ToCp1250("Veselé Vánoce a šťastný nový rok!"));
  // The text longer than its prefix is cut to what the prefix can say.
  expected.I4(1).DateTime(29, 2, 2024, 0, 0, 59).I2(0).T8("777000111").I2(0xFFFF).T8("");
  expected.T16(std::string(65535, 't'));
  expected.I4(2).DateTime(1, 1, 1980, 12, 0, 0).I2(0).T8("777000111").I2(2).T8("");
  expected.T16("posledni");
  EXPECT_EQ(bytes, expected.Bytes());

  TNArchiv r;
  ASSERT_TRUE(r.NactiSoubor(path));
  ASSERT_EQ(r.Pocet(), 3);
  EXPECT_EQ(TNText::ToUtf8(r[0].text), "Veselé Vánoce a šťastný nový rok!");
  EXPECT_EQ(TNText::ToUtf8(r[0].jmeno), "Babička");
  EXPECT_EQ(r[0].odeslano.Compare(At(2023, 12, 24, 18, 30, 5)), 0);
  EXPECT_EQ(r[1].text.Length(), 65535);
  // The -1 written as 0xFFFF reads back as 65535, so this field is read unsigned.
  EXPECT_EQ(r[1].brana, 65535);
  // Saving the read-back copy twice gives the same bytes, because after the first cut to 65535 the
  // content no longer changes.
  std::string again = MakeTempDir() + "sms-archive.dat";
  ASSERT_TRUE(r.UlozSoubor(again));
  TNArchiv r2;
  ASSERT_TRUE(r2.NactiSoubor(again));
  std::string third = MakeTempDir() + "sms-archive.dat";
  ASSERT_TRUE(r2.UlozSoubor(third));
  EXPECT_EQ(ReadFileBytes(third), ReadFileBytes(again));

  // Message boundaries of the file, then every prefix.
  std::vector<size_t> ends;
  // ends[n] is the size of a file with the first n messages: ends[0] is the header size and
  // ends[k] is where message k ends.
  for (int32_t n = 0; n <= 3; ++n) {
    TNArchiv part;
    for (int32_t k = 0; k < n; ++k) {
      // Copying in the same order gives the numbers 0 to n-1 again, so each record matches the
      // bytes of the full file.
      int32_t j = part.Pridej(a[k].predvolba, a[k].mobil, false, a[k].text, a[k].jmeno, a[k].brana);
      part[j].odeslano = a[k].odeslano;
    }
    std::string p = MakeTempDir() + "part.dat";
    ASSERT_TRUE(part.UlozSoubor(p));
    ends.push_back(ReadFileBytes(p).size());
  }
  std::string dir = MakeTempDir("prefix");
  // Every length near either end of the file, and steps of 499 through the long text in the
  // middle.
  for (size_t len = 0; len < bytes.size();
       len += (len < 200 || bytes.size() - len < 200 ? 1 : 499)) {
    ASSERT_TRUE(WriteFileBytes(dir + "a.dat", bytes.substr(0, len)));
    TNArchiv t;
    // A message already present shows whether a load that fails leaves the archive untouched.
    AddAt(t, At(2000, 1, 1, 1, 1, 1), "drzena");
    // The result is ignored; only the contents are checked.
    t.NactiSoubor(dir + "a.dat");
    // Shorter than the header: the earlier contents stay.
    if (len < ends[0]) {
      ASSERT_EQ(Texts(t), std::vector<std::string>{"drzena"}) << len;
      continue;
    }
    // Otherwise exactly the complete messages are kept; for a length equal to ends[1], complete
    // becomes 1.
    int32_t complete = 0;
    while (complete < 3 && ends[complete + 1] <= len) ++complete;
    ASSERT_EQ(t.Pocet(), complete) << len;
    // Compared with r rather than a, because the file holds the text already cut to 65535.
    for (int32_t k = 0; k < complete; ++k) EXPECT_TRUE(t[k].text.View() == r[k].text.View()) << len;
  }
}

TEST(Archiv, ImportFromTheEarlierLocationHappensOnce) {
  TNDirs dirs;
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  // The earlier location is inside the users folder; the mail folder is where Nacti expects the
  // archive.
  std::string earlier = dirs.ToUsersFolder(true, true) + "sms-archive.dat";
  std::string mail = dirs.ToMailFolder() + "sms-archive.dat";

  TNArchiv old;
  AddAt(old, At(2010, 1, 1, 8, 0, 0), "z-davnych-dob");
  ASSERT_TRUE(old.UlozSoubor(earlier));

  TNArchiv a;
  // Loading takes in the earlier file, writes it to the mail folder and renames the earlier file
  // with the .imported suffix.
  EXPECT_TRUE(a.Nacti(dirs));
  EXPECT_EQ(Texts(a), std::vector<std::string>{"z-davnych-dob"});
  EXPECT_TRUE(std::filesystem::exists(mail));
  EXPECT_FALSE(std::filesystem::exists(earlier));
  EXPECT_TRUE(std::filesystem::exists(earlier + ".imported"));

  // A message archived since, then an earlier file appearing again: it never replaces it.
  a.Pridej(0, "777000111", true, "nova", "", 1);
  a.Serad(1, false);
  ASSERT_TRUE(a.Uloz(dirs));
  // The earlier file is written again, yet b shows only what was saved to the mail folder, newest
  // first.
  ASSERT_TRUE(old.UlozSoubor(earlier));
  TNArchiv b;
  EXPECT_TRUE(b.Nacti(dirs));
  EXPECT_EQ(Texts(b), (std::vector<std::string>{"nova", "z-davnych-dob"}));
  // Removes what the test created, so later runs start from no files.
  std::filesystem::remove_all(dirs.ToUsersFolder(true, false));
  std::filesystem::remove(mail);
}

// The start reads the archive only when it is first used, from the folders of the start, and
// every way of using it sees exactly what an immediate load would have given.
TEST(Archiv, LoadWaitingForFirstUse) {
  TNDirs dirs;
  dirs.product = "KURK3";
  dirs.profile = "Odlozene";
  const std::string mail = dirs.ToMailFolder() + "sms-archive.dat";
  {
    TNArchiv stored;
    AddAt(stored, At(2024, 3, 1, 9, 0, 0), "prvni");
    AddAt(stored, At(2024, 3, 2, 9, 0, 0), "druha");
    ASSERT_TRUE(stored.UlozSoubor(mail));
  }
  const std::string bytes = ReadFileBytes(mail);
  // Each case names a use, performs it on a waiting archive and lists the texts expected
  // afterwards.
  struct Case {
    const char* use;
    std::function<void(TNArchiv&)> act;
    std::vector<std::string> texts;  // what the archive then holds, in array order
  } cases[] = {
      {"count", [](TNArchiv& a) { EXPECT_EQ(a.Pocet(), 2); }, {"prvni", "druha"}},
      {"next number", [](TNArchiv& a) { EXPECT_EQ(a.DalsiCislo(), 2); }, {"prvni", "druha"}},
      {"add",
       [](TNArchiv& a) { EXPECT_EQ(a[a.Pridej(0, "1", false, "treti", "", 1)].cislo, 2); },
       {"prvni", "druha", "treti"}},
      {"sort", [](TNArchiv& a) { a.Serad(1, false); }, {"druha", "prvni"}},
      {"clear", [](TNArchiv& a) { a.Vymaz(); }, {}},
  };
  // A fresh archive for each case, so each use is the first one.
  for (const Case& c : cases) {
    TNArchiv a;
    a.NactiPozdeji(dirs);
    EXPECT_TRUE(a.CekaNaNacteni()) << c.use;
    c.act(a);
    EXPECT_FALSE(a.CekaNaNacteni()) << c.use;
    EXPECT_EQ(Texts(a), c.texts) << c.use;
  }
  // Saving a waiting archive elsewhere (portable mode switched) carries its messages there.
  TNArchiv a;
  a.NactiPozdeji(dirs);
  const std::string elsewhere = MakeTempDir() + "sms-archive.dat";
  // Saving elsewhere first loads the waiting messages, so the new file equals the stored bytes.
  ASSERT_TRUE(a.UlozSoubor(elsewhere));
  EXPECT_EQ(ReadFileBytes(elsewhere), bytes);
  // Another profile logging in clears and loads at once: the waiting load never comes back.
  TNArchiv b;
  b.NactiPozdeji(dirs);
  // Clearing counts as a use, so Nacti for a profile with no file returns false and the load
  // waiting for Odlozene does not come back.
  b.Vymaz();
  TNDirs other;
  other.product = "KURK3";
  other.profile = "Jiny";
  EXPECT_FALSE(b.Nacti(other));
  EXPECT_EQ(b.Pocet(), 0);
  EXPECT_EQ(ReadFileBytes(mail), bytes) << "nothing was written by merely waiting";
  std::filesystem::remove_all(dirs.ToUsersFolder(true, false));
  std::filesystem::remove(mail);
}

}  // namespace
