// A data file that exists but cannot be read whole is reported, its readable records are kept,
// and it is never overwritten: the first write renames it aside to NAME.damaged-<stamp>.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/RecordBytes.h"
#include "common/TestEnv.h"
#include "core/TNDirs.h"
#include "core/TNRecord.h"
#include "platform/TNDataFile.h"
#include "platform/TNFileSystem.h"
#include "platform/TNProtect.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"
#include "stores/TNUsers.h"

namespace {

namespace fs = std::filesystem;
using kurk3test::MakeTempDir;
using kurk3test::ReadFileBytes;
using kurk3test::WriteFileBytes;

// One kind of data file: a valid file of `records` records, and a store's load, save and view.
struct Kind {
  // Used in SCOPED_TRACE labels and as the MakeTempDir name, and WholeFile picks the frame layout
  // by it, so it must be one of "contacts", "archive", "users" or "settings".
  const char* name;
  // RandomDamage adds the record sizes to this to find where each record ends; for contacts it is
  // 19 header bytes plus 12, giving 31.
  size_t frame;    // bytes before the first record
  // The damage cases overwrite the low byte at this offset; for contacts that is 19 + 4 = 23, the
  // second I4 after the header.
  size_t countAt;  // offset of the I4 record count
  // The records of a valid file, each as its stored bytes.
  std::function<std::vector<std::string>()> records;
  // Loads path into a fresh store, then (when save) writes it back to the same path. Gives the
  // stored bytes of every record the store holds, in order.
  std::function<std::vector<std::string>(const std::string& path, bool save)> loadSave;
};

// Writes the low n bytes of v, least significant first; LE(0x0102, 2) gives 0x02 then 0x01, and
// any bits above n bytes are dropped.
std::string LE(uint32_t v, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

// A two-byte text length, the text, then a two-byte version; "QuenlorContacts" has 15 characters,
// so Header("QuenlorContacts", 1) is 2 + 15 + 2 = 19 bytes long.
std::string Header(const std::string& kind, int version) {
  return LE(static_cast<uint32_t>(kind.size()), 2) + kind + LE(static_cast<uint32_t>(version), 2);
}

// Writes a loaded record back through its own Zapis, so it can be compared byte for byte with the
// records Kinds() built by hand.
template <class T>
std::string Bytes(const T& record) {
  TNRecordWriter w;
  record.Zapis(w);
  return w.Bytes();
}

// The same as Bytes, but for setup items, which are written by WriteTo instead.
std::string ItemBytes(const TNSetupItem& item) {
  TNRecordWriter w;
  item.WriteTo(w);
  return w.Bytes();
}

// Writes the fields in the same order as the hand-built users records: four texts, all with the
// same WriteTo arguments, then the two flags as booleans. A loaded user then compares equal to its
// source record.
std::string UserBytes(const TNUser& u) {
  TNRecordWriter w;
  u.userName.WriteTo(w, true, 8, true);
  u.displayName.WriteTo(w, true, 8, true);
  u.verifier.WriteTo(w, true, 8, true);
  u.hint.WriteTo(w, true, 8, true);
  w.WriteBool(u.rememberPassword != 0);
  w.WriteBool(u.autoLogin != 0);
  return w.Bytes();
}

// Keeps only keys that start with "Pokus", so any other item the store holds stays out of the
// comparison.
bool IsSetupKey(const std::string& key) {
  return key.rfind("Pokus", 0) == 0;
}

// For an undamaged file, records() and loadSave must produce identical bytes. The whole-file check
// at the end of the first test depends on this.
std::vector<Kind> Kinds() {
  std::vector<Kind> kinds;
  // The frame is the header plus three I4 fields, which WholeFile fills with 0, 4 and 4. The count
  // is the second field: 19 + 4 = 23, inside a frame of 31.
  kinds.push_back({"contacts", Header("QuenlorContacts", 1).size() + 12,
                   Header("QuenlorContacts", 1).size() + 4,
                   [] {
                     std::vector<std::string> out;
                     // Record numbers run from 0 to 3, one for each name.
                     int32_t number = 0;
                     for (const char* n : {"Eva", "Jan", "Ota", "Iva"}) {
                       kurk3test::RecordBytes b;
                       // The field order must match how TNKontakty reads and Zapis writes a
                       // record, or even a valid file would fail the comparison.
                       b.I4(number++).T8(n).I1(0).Date(1, 1, 1980).B(true).T32("").I2(0);
                       b.T8("777000111").I2(0).T8("").T16("poznamka");
                       out.push_back(b.Bytes());
                     }
                     return out;
                   },
                   [](const std::string& path, bool save) {
                     TNKontakty k;
                     k.NactiSoubor(path);
                     if (save) k.UlozSoubor(path);
                     std::vector<std::string> out;
                     for (int32_t i = 0; i < k.Pocet(); ++i) out.push_back(Bytes(k[i]));
                     return out;
                   }});
  // The same layout as contacts, but with a 17-character kind text, so the header is 21 bytes, the
  // count sits at 25 and the frame is 33.
  kinds.push_back({"archive", Header("QuenlorSMSArchive", 1).size() + 12,
                   Header("QuenlorSMSArchive", 1).size() + 4,
                   [] {
                     std::vector<std::string> out;
                     int32_t number = 0;
                     for (const char* t : {"jedna", "dva", "tri", "ctyri"}) {
                       kurk3test::RecordBytes b;
                       // The seconds of the time also take the record number, so each record
                       // differs in its time as well as its text.
                       b.I4(number).DateTime(14, 12, 2026, 9, 30, number).I2(0).T8("777000111");
                       b.I2(1).T8("Eva").T16(t);
                       out.push_back(b.Bytes());
                       ++number;
                     }
                     return out;
                   },
                   [](const std::string& path, bool save) {
                     TNArchiv a;
                     a.NactiSoubor(path);
                     if (save) a.UlozSoubor(path);
                     std::vector<std::string> out;
                     for (int32_t i = 0; i < a.Pocet(); ++i) out.push_back(Bytes(a[i]));
                     return out;
                   }});
  // The header is 20 bytes, followed by two I4 fields. The count is the second of them, at 24, and
  // the frame is 28.
  kinds.push_back(
      {"users", Header("QuenlorUsersFile", 2).size() + 8, Header("QuenlorUsersFile", 2).size() + 4,
       [] {
         std::vector<std::string> out;
         for (const char* n : {"admin", "petr", "jana", "ota"})
           out.push_back(
               kurk3test::RecordBytes().T8(n).T8(n).T8("").T8("napoveda").B(false).B(true).Bytes());
         return out;
       },
       [](const std::string& path, bool save) {
         TNUsers u;
         u.LoadFile(path);
         if (save) u.SaveFile(path);
         std::vector<std::string> out;
         for (int32_t i = 0; i < u.Count(); ++i) out.push_back(UserBytes(u[i]));
         return out;
       }});
  // There is a single I4 after the header, so the count starts exactly where the 19-byte header
  // ends and the frame is 23.
  kinds.push_back({"settings", Header("QuenlorAppSetup", 2).size() + 4,
                   Header("QuenlorAppSetup", 2).size(),
                   [] {
                     // These records come from the store itself rather than by hand. They cover
                     // four distinct keys, which agrees with the count of 4 that WholeFile writes.
                     TNSetup s;
                     s.SetText("Pokus1", "prvni", kSetupText8);
                     s.SetBool("Pokus2", true);
                     s.SetInt("Pokus3", 3, kSetupTextList16);
                     s.SetListText("Pokus3", 2, "treti");
                     s.SetInt("Pokus4", 70000, kSetupInt32);
                     std::vector<std::string> out;
                     for (const auto& item : s.Items())
                       if (IsSetupKey(item.key.Str())) out.push_back(ItemBytes(item));
                     return out;
                   },
                   [](const std::string& path, bool save) {
                     TNSetup s;
                     s.LoadFile(path);
                     if (save) s.SaveFile(path);
                     std::vector<std::string> out;
                     for (const auto& item : s.Items())
                       if (IsSetupKey(item.key.Str())) out.push_back(ItemBytes(item));
                     return out;
                   }});
  return kinds;
}

// Builds the valid file: the kind's frame with the count fixed at 4, followed by every record. An
// unrecognised name produces the records with no frame at all.
std::string WholeFile(const Kind& kind, const std::vector<std::string>& records) {
  std::string out;
  if (std::string(kind.name) == "contacts")
    out = Header("QuenlorContacts", 1) + LE(0, 4) + LE(4, 4) + LE(4, 4);
  if (std::string(kind.name) == "archive")
    out = Header("QuenlorSMSArchive", 1) + LE(0, 4) + LE(4, 4) + LE(4, 4);
  if (std::string(kind.name) == "users") out = Header("QuenlorUsersFile", 2) + LE(0, 4) + LE(4, 4);
  if (std::string(kind.name) == "settings") out = Header("QuenlorAppSetup", 2) + LE(4, 4);
  for (const auto& r : records) out += r;
  return out;
}

// Looks through the reports gathered since the last Forget() for an exact string match, so the
// path must be spelled as the store was given it.
bool Reported(const std::string& path) {
  for (const auto& r : TNDataFile::Reports())
    if (r.path == path) return true;
  return false;
}

// The files renamed aside from path.
std::vector<std::string> KeptAside(const std::string& path) {
  std::vector<std::string> out;
  fs::path p(path);
  // Matches NAME.damaged-<anything> in the same folder. The prefix starts with the full file name,
  // so files renamed aside from other names are not counted.
  const std::string prefix = p.filename().string() + ".damaged-";
  for (const auto& e : fs::directory_iterator(p.parent_path()))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
  return out;
}

// Every kind is damaged in six ways. Each way has a known number of leading records that must
// still load.
TEST(NothingLost, DamagedFileIsReportedKeptAsideAndItsReadableRecordsKept) {
  for (const Kind& kind : Kinds()) {
    const std::vector<std::string> records = kind.records();
    const std::string valid = WholeFile(kind, records);
    struct Damage {
      const char* name;
      std::function<std::string(std::string)> apply;
      // How many of the four records, counted from the first, the store must still return.
      size_t readable;
    };
    const Damage damages[] = {
        {"count raised",
         [&](std::string b) {
           // The count says 5 but there are four records, so all four are read before the data
           // runs out.
           b[kind.countAt] = 5;
           return b;
         },
         4},
        {"count lowered",
         [&](std::string b) {
           // The count says 3, which leaves the fourth record's bytes unread after the third
           // record, so exactly three load.
           b[kind.countAt] = 3;
           return b;
         },
         3},
        {"last record cut",
         [](std::string b) {
           // Dropping the final byte leaves the fourth record incomplete, while the first three
           // stay whole.
           b.pop_back();
           return b;
         },
         3},
        {"other kind",
         [](std::string b) {
           // Byte 2 is the first character of the kind text, so the header no longer names this
           // kind and nothing is read.
           b[2] = 'X';
           return b;
         },
         0},
        {"frame cut", [&](std::string b) { return b.substr(0, kind.countAt + 2); }, 0},
        {"empty", [](std::string) { return std::string(); }, 0},
    };
    for (const Damage& d : damages) {
      SCOPED_TRACE(std::string(kind.name) + ", " + d.name);
      // Clears the reports of the previous case, so Reported and the report-count check see only
      // this one.
      TNDataFile::Forget();
      // Each case gets a fresh folder, so KeptAside finds only the file renamed in this case.
      const std::string path = MakeTempDir(kind.name) + "data.dat";
      const std::string damaged = d.apply(valid);
      ASSERT_TRUE(WriteFileBytes(path, damaged));
      // The first pass loads without saving. The file must be reported, yet stay in place and keep
      // its bytes.
      std::vector<std::string> loaded = kind.loadSave(path, false);
      EXPECT_TRUE(Reported(path));
      EXPECT_EQ(ReadFileBytes(path), damaged);  // reading alone changes nothing
      EXPECT_TRUE(KeptAside(path).empty());
      EXPECT_EQ(loaded, std::vector<std::string>(records.begin(), records.begin() + d.readable));
      // Forget runs between the passes because the load inside the second loadSave reports again,
      // and exactly one report is expected after it.
      TNDataFile::Forget();
      // The save is the first write, so the damaged file must be renamed aside before the new one
      // is written.
      loaded = kind.loadSave(path, true);
      ASSERT_EQ(KeptAside(path).size(), 1u);
      EXPECT_EQ(ReadFileBytes(KeptAside(path)[0]), damaged);
      const auto report = TNDataFile::Reports();
      ASSERT_EQ(report.size(), 1u);
      EXPECT_EQ(report[0].keptAs, KeptAside(path)[0]);
      // The message shown to the user has to name both the original path and the path the file was
      // moved to.
      EXPECT_NE(TNDataFile::Message(report[0]).find(path), std::string::npos);
      EXPECT_NE(TNDataFile::Message(report[0]).find(report[0].keptAs), std::string::npos);
      // The new file holds the readable records and reads whole.
      if (d.readable > 0) {
        TNDataFile::Forget();
        EXPECT_EQ(kind.loadSave(path, false), loaded);
        // The rewritten file reads whole, so loading it produces no report.
        EXPECT_FALSE(Reported(path));
      }
    }
    // A whole file is no damage and is replaced in place.
    TNDataFile::Forget();
    const std::string path = MakeTempDir(kind.name) + "data.dat";
    ASSERT_TRUE(WriteFileBytes(path, valid));
    // The records read back equal the hand-built ones, which proves that records() and loadSave
    // agree on every kind's layout.
    EXPECT_EQ(kind.loadSave(path, true), records);
    EXPECT_TRUE(TNDataFile::Reports().empty()) << kind.name;
    EXPECT_TRUE(KeptAside(path).empty());
    // A missing file is the normal empty start.
    const std::string none = MakeTempDir(kind.name) + "none.dat";
    // Saving to a path that did not exist must neither report anything nor rename anything.
    kind.loadSave(none, true);
    EXPECT_TRUE(TNDataFile::Reports().empty()) << kind.name;
    EXPECT_TRUE(KeptAside(none).empty());
  }
}

// Entries that are not ordinary readable files must still be reported and then renamed aside,
// rather than opened, copied or removed.
TEST(NothingLost, WhatCannotBeReadIsReportedAtOnceAndMovedAsideWhole) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    // This is called on the kept-aside path.
    std::function<bool(const std::string&)> same;  // the kept-aside entry is the original
  };
  const Case cases[] = {
      {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       [](const std::string& p) {
         struct stat st {};
         // lstat inspects the entry itself. If the kept entry is still a fifo, it was renamed
         // rather than read and recreated.
         return ::lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
       }},
      {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       [](const std::string& p) { return fs::read_symlink(p) == "/dev/zero"; }},
      {"folder", [](const std::string& p) { fs::create_directory(p); },
       [](const std::string& p) { return fs::is_directory(p); }},
      {"larger than 256 MiB",
       [](const std::string& p) {
         ASSERT_TRUE(WriteFileBytes(p, "x"));
         // Grows the one-byte file to one byte past 256 MiB.
         fs::resize_file(p, (uint64_t{256} << 20) + 1);
       },
       [](const std::string& p) { return fs::file_size(p) == (uint64_t{256} << 20) + 1; }},
  };
  for (const Kind& kind : Kinds()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
      TNDataFile::Forget();
      const std::string path = MakeTempDir(kind.name) + "data.dat";
      c.make(path);
      {
        // Opening a fifo for reading or reading /dev/zero whole would never end.
        kurk3test::HangGuard guard(std::chrono::seconds(120),
                                   std::string(kind.name) + ", " + c.name);
        // HangGuard is given 120 seconds and the case label, and its scope covers only this load
        // and save.
        kind.loadSave(path, true);
      }
      EXPECT_TRUE(Reported(path));
      ASSERT_EQ(KeptAside(path).size(), 1u);
      EXPECT_TRUE(c.same(KeptAside(path)[0]));
      // The entry in the way did not stop the save from putting a regular file at the original
      // path.
      EXPECT_TRUE(fs::is_regular_file(path));  // the new file took its place
    }
  }
  if (::geteuid() != 0) {  // the superuser reads every file
    TNDataFile::Forget();
    const std::string path = MakeTempDir("perm") + "contacts.dat";
    TNKontakty k;
    k.Pridej("Eva");
    ASSERT_TRUE(k.UlozSoubor(path));
    const std::string bytes = ReadFileBytes(path);
    ::chmod(path.c_str(), 0);
    TNKontakty r;
    EXPECT_FALSE(r.NactiSoubor(path));
    EXPECT_TRUE(Reported(path));
    // The save still succeeds, because renaming aside needs write permission on the folder, not on
    // the file.
    ASSERT_TRUE(r.UlozSoubor(path));
    ASSERT_EQ(KeptAside(path).size(), 1u);
    ::chmod(KeptAside(path)[0].c_str(), 0600);
    EXPECT_EQ(ReadFileBytes(KeptAside(path)[0]), bytes);
  }
}

// The fallbacks a store uses when it has no data (a default profile, an earlier product's setup,
// an older archive) must not take the place of a file that exists but cannot be read.
TEST(NothingLost, UnreadableFilesAreNotReplacedByTheirDefaultsOrImports) {
  TNDataFile::Forget();
  TNDirs dirs;
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  // users.dat that does not read: the default profile is made, the file kept aside.
  const std::string users = dirs.ToUsersFolder(false, false) + "users.dat";
  fs::create_directories(fs::path(users).parent_path());
  // The text begins with the kind text but has no two-byte length in front of it, so it cannot be
  // read as a header.
  const std::string junk = "QuenlorUsersFile, but not really";
  ASSERT_TRUE(WriteFileBytes(users, junk));
  TNUsers u;
  u.Load(dirs);
  // Load through dirs ends up with a single user, and the unreadable file is moved aside.
  EXPECT_EQ(u.Count(), 1);
  ASSERT_EQ(KeptAside(users).size(), 1u);
  EXPECT_EQ(ReadFileBytes(KeptAside(users)[0]), junk);

  // setup.dat that does not read is not replaced by the earlier product's import.
  const std::string product = dirs.ToUsersFolder(true, true);
  const std::string old = dirs.ToUsersFolder(true, false) + "SMS Pigeon 2009/";
  fs::create_directories(old);
  TNSetup earlier;
  earlier.SetInt("OknoX", 111);
  // The earlier product's setup holds OknoX = 111, so finding that value would show an import ran.
  ASSERT_TRUE(earlier.SaveFile(old + "setup.dat"));
  fs::create_directories(product + "setup.dat");  // in the way, unreadable as a file
  TNSetup s;
  EXPECT_FALSE(s.Load(dirs));
  // -1 for OknoX shows the value was not taken from the earlier product's file.
  EXPECT_EQ(s.GetInt("OknoX"), -1);
  // Load alone does not move the unreadable entry aside, so the folder stays where it was.
  EXPECT_TRUE(fs::is_directory(product + "setup.dat"));
  EXPECT_TRUE(Reported(product + "setup.dat"));

  // An archive in the mail folder that does not read is not replaced by the earlier one.
  const std::string mail = dirs.ToMailFolder() + "sms-archive.dat";
  TNArchiv before;
  before.Pridej(0, "777000111", true, "stara", "", 1);
  // A readable archive holding one message sits in the product folder, while the one in the mail
  // folder is damaged.
  ASSERT_TRUE(before.UlozSoubor(product + "sms-archive.dat"));
  ASSERT_TRUE(WriteFileBytes(mail, "poskozeny"));
  TNArchiv a;
  a.Nacti(dirs);
  // Nothing is loaded, neither from the damaged file nor from the readable one in the product
  // folder.
  EXPECT_EQ(a.Pocet(), 0);
  EXPECT_EQ(ReadFileBytes(mail), "poskozeny");
  // The damaged file is not overwritten, and the product-folder archive is neither moved nor
  // deleted.
  EXPECT_TRUE(fs::exists(product + "sms-archive.dat"));
  // These folders come from dirs, not from MakeTempDir, so they are removed here and later tests
  // start without them.
  fs::remove_all(dirs.ToUsersFolder(true, false));
  fs::remove_all(dirs.ToMailFolder());
}

// A protected value whose key has gone reads back empty and raises the missing-key notice exactly
// once.
TEST(NothingLost, AMissingKeyFileIsToldOnce) {
  const std::string path = MakeTempDir("key") + "setup.dat";
  TNProtect::SetKeyFolder(MakeTempDir("first"));
  {
    TNSetup s;
    // The key and the text type used here are what the later loads expect to find protected.
    s.SetText("SMSmanagerPass", "heslo", kSetupText16);
    ASSERT_TRUE(s.SaveFile(path));
    TNSetup r;
    ASSERT_TRUE(r.LoadFile(path));
    EXPECT_FALSE(TNProtect::TakeMissingKeyNotice());  // the key is there
  }
  TNProtect::SetKeyFolder(MakeTempDir("empty"));  // as if protect.key had been removed
  // Changing the folder does not raise the notice by itself; only a load that needs the key does.
  EXPECT_FALSE(TNProtect::TakeMissingKeyNotice());
  TNSetup r;
  ASSERT_TRUE(r.LoadFile(path));
  EXPECT_TRUE(TNProtect::TakeMissingKeyNotice());
  // Without the key, the protected value loads as empty text, and the load itself still succeeds.
  EXPECT_TRUE(r.GetText("SMSmanagerPass").IsEmpty());
  TNSetup again;
  ASSERT_TRUE(again.LoadFile(path));
  EXPECT_FALSE(TNProtect::TakeMissingKeyNotice());  // once
  // Clears the folder setting so later tests do not keep using this temporary one.
  TNProtect::SetKeyFolder("");
}

TEST(NothingLost, StaleTemporaryFilesOfAKilledSaveAreRemovedByTheNextSave) {
  const std::string dir = MakeTempDir("stale");
  const std::string path = dir + "contacts.dat";
  // Left by saves that were killed, and files that only look alike.
  for (const char* name : {"contacts.dat.tmp-Ab12Cd", "contacts.dat.tmp-zzzzzz"})
    ASSERT_TRUE(WriteFileBytes(dir + name, std::string(1000, 'x')));
  // One has an eight-character suffix and the other belongs to a different data file, so neither
  // matches and both must survive.
  for (const char* name : {"contacts.dat.tmp-toolong1", "other.dat.tmp-Ab12Cd"})
    ASSERT_TRUE(WriteFileBytes(dir + name, "keep"));
  TNDataFile::Forget();
  TNKontakty k;
  k.Pridej("Eva");
  EXPECT_TRUE(k.UlozSoubor(path));
  std::vector<std::string> left;
  // The whole folder is listed and sorted, so any file left over or removed by mistake shows in
  // the comparison.
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"contacts.dat", "contacts.dat.tmp-toolong1",
                                            "other.dat.tmp-Ab12Cd"}));
}

// Random damage to every kind of data file: no crash, every record that lies wholly before the
// first damaged byte is kept, a file reported damaged survives byte for byte beside the new one,
// and a file not reported was read whole (its records written back fill the same bytes).
TEST(NothingLost, RandomDamageLosesNothingReadableAndOverwritesNothingUnread) {
  // A fixed seed applies the same damage on every run, so a failing round can be reproduced.
  std::mt19937 rng(20261215);
  for (const Kind& kind : Kinds()) {
    const std::vector<std::string> records = kind.records();
    const std::string valid = WholeFile(kind, records);
    std::vector<size_t> ends;
    size_t pos = kind.frame;
    // ends[i] is the offset just past record i. For contacts, with a frame of 31, ends[0] is 31
    // plus the size of the first record.
    for (const auto& r : records) ends.push_back(pos += r.size());
    int reported = 0;
    for (int round = 0; round < 300; ++round) {
      std::string bytes = valid;
      // If nothing changes, first stays at the file's size, so every record counts as intact.
      size_t first = bytes.size();  // first byte that differs from the valid file
      // Between one and four bytes are overwritten in each round.
      const int changes = 1 + static_cast<int>(rng() % 4);
      for (int c = 0; c < changes; ++c) {
        size_t at = rng() % bytes.size();
        // Half the time the byte becomes 0xFF, otherwise a random byte. Writing the value already
        // there is no change and leaves first where it was.
        char value = rng() % 2 ? '\xFF' : static_cast<char>(rng());
        if (bytes[at] != value) first = std::min(first, at);
        bytes[at] = value;
      }
      // In one round of four the file is also cut, anywhere from empty up to its full length.
      if (rng() % 4 == 0) {
        size_t cut = rng() % (bytes.size() + 1);
        bytes.resize(cut);
        first = std::min(first, cut);
      }
      // In one round of six, 1 to 40 copies of one byte are appended. This leaves first alone,
      // since the earlier bytes are unchanged.
      if (rng() % 6 == 0) bytes += std::string(1 + rng() % 40, static_cast<char>(rng()));
      SCOPED_TRACE(std::string(kind.name) + ", round " + std::to_string(round));
      TNDataFile::Forget();
      const std::string path = MakeTempDir(kind.name) + "data.dat";
      ASSERT_TRUE(WriteFileBytes(path, bytes));
      std::vector<std::string> loaded = kind.loadSave(path, true);

      size_t intact = 0;
      // Damage inside the frame may spoil the header or the count, so no record is then required
      // to survive.
      if (first >= kind.frame)
        while (intact < ends.size() && ends[intact] <= first) ++intact;
      // The store may load more records than are counted intact, but never fewer.
      ASSERT_GE(loaded.size(), intact);
      for (size_t i = 0; i < intact; ++i) EXPECT_EQ(loaded[i], records[i]) << "record " << i;

      if (Reported(path)) {
        ++reported;
        ASSERT_EQ(KeptAside(path).size(), 1u);
        EXPECT_EQ(ReadFileBytes(KeptAside(path)[0]), bytes);
      } else {
        EXPECT_TRUE(KeptAside(path).empty());
        // The size check is skipped for settings, and for users when offset 18, the low byte of
        // the version after the 2 + 16 header bytes, reads 1.
        if (std::string(kind.name) != "settings" &&
            !(std::string(kind.name) == "users" && bytes[2 + 16] == 1)) {
          // An unreported file was read whole, so writing its records back must give a file of the
          // same length.
          EXPECT_EQ(ReadFileBytes(path).size(), bytes.size());
        }
        size_t sum = kind.frame;
        for (const auto& r : loaded) sum += r.size();
        if (std::string(kind.name) == "settings") {
          // For settings, the frame plus the loaded items may take up fewer bytes than the file,
          // but never more.
          EXPECT_LE(sum, bytes.size());
        }
      }
    }
    // More than 100 of the 300 rounds must be reported, so the reported branch is exercised many
    // times for each kind.
    EXPECT_GT(reported, 100) << kind.name;
  }
}

}  // namespace
