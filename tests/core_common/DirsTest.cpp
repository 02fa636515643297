// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <regex>
#include <string>

#include "EnvGuard.h"
#include "RecordingSink.h"
#include "common/TestEnv.h"
#include "core/TNDirs.h"
#include "core/TNTime.h"

namespace {

// True only for an existing directory. stat follows links, so a link to a folder also counts.
bool IsDir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Every base folder of the tree moved into one fresh folder of the test.
class DirsTest : public ::testing::Test {
 protected:
  // Each base folder is pointed into a fresh root through the environment, so TNDirs resolves
  // everything below it. Only prog, drive and tmp are created; data and state are left missing for
  // the test of missing bases.
  void SetUp() override {
    root = kurk3test::MakeTempDir("dirs");
    env.Set("KURK3_PROGRAM_DIR", root + "prog/");
    env.Set("KURK3_DRIVE_ROOT", root + "drive/");
    env.Set("XDG_DATA_HOME", root + "data");
    env.Set("XDG_STATE_HOME", root + "state");
    env.Set("TMPDIR", root + "tmp");
    ::mkdir((root + "prog").c_str(), 0700);
    ::mkdir((root + "drive").c_str(), 0700);
    ::mkdir((root + "tmp").c_str(), 0700);
  }
  std::string root;
  EnvGuard env;
};

// The program and drive folders come from the KURK3_ variables, user and all-users data from
// XDG_DATA_HOME and XDG_STATE_HOME, and temp from TMPDIR. Each is returned with a closing '/', and
// Portable starts off.
TEST_F(DirsTest, ResolvesBaseFoldersFromTheDesktop) {
  TNDirs dirs;
  EXPECT_EQ(dirs.company, "Quenlor");
  EXPECT_EQ(dirs.programFolder, root + "prog/");
  EXPECT_EQ(dirs.userData, root + "data/");
  EXPECT_EQ(dirs.allUsersData, root + "state/");
  EXPECT_EQ(dirs.systemTemp, root + "tmp/");
  EXPECT_EQ(TNDiskoveSlozky::AppDataFolder(), root + "data/");
  EXPECT_EQ(dirs.ToProgramFolder(), root + "prog/");
  EXPECT_EQ(dirs.ToDriveRoot(), root + "drive/");
  EXPECT_FALSE(dirs.Portable);
}

// One folder getter, with its expected path relative to root in normal and in portable mode.
struct TreeCase {
  const char* what;
  std::string (*go)(TNDirs&);
  const char* normal;
  const char* portable;
};

// In normal mode each tree sits below the data, state or temp base, under the company level. In
// portable mode everything sits below the drive root, with user trees under a Users level. Each
// getter also creates its folder, which IsDir checks.
TEST_F(DirsTest, FolderTreesInBothModes) {
  const TreeCase cases[] = {
      {"users", [](TNDirs& d) { return d.ToUsersFolder(false, false); }, "data/Quenlor/",
       "drive/Quenlor/Users/"},
      {"users+profile+product", [](TNDirs& d) { return d.ToUsersFolder(true, true); },
       "data/Quenlor/Admin/KURK3/", "drive/Quenlor/Users/Admin/KURK3/"},
      {"users+product", [](TNDirs& d) { return d.ToUsersFolder(false, true); },
       "data/Quenlor/KURK3/", "drive/Quenlor/Users/KURK3/"},
      {"all users", [](TNDirs& d) { return d.ToAllUsersFolder(false); }, "state/Quenlor/",
       "drive/Quenlor/Users/"},
      {"all users+product", [](TNDirs& d) { return d.ToAllUsersFolder(true); },
       "state/Quenlor/KURK3/", "drive/Quenlor/Users/KURK3/"},
      {"contacts", [](TNDirs& d) { return d.ToContactsFolder(); }, "data/Quenlor/Admin/Contacts/",
       "drive/Quenlor/Users/Admin/Contacts/"},
      {"mail", [](TNDirs& d) { return d.ToMailFolder(); }, "data/Quenlor/Admin/Mail/",
       "drive/Quenlor/Users/Admin/Mail/"},
      {"update", [](TNDirs& d) { return d.ToUpdateFolder(); },
       "state/Quenlor/All Users/KURK3/Update/", "drive/Quenlor/Users/All Users/KURK3/Update/"},
      {"temp", [](TNDirs& d) { return d.ToTempFolder(); }, "tmp/Quenlor/Admin/KURK3/",
       "drive/Quenlor/Admin/KURK3/Temp/"},
  };
  for (bool portable : {false, true}) {
    TNDirs dirs;
    dirs.product = "KURK3";
    dirs.profile = "Admin";
    dirs.Portable = portable;
    for (const TreeCase& c : cases) {
      const std::string expected = root + (portable ? c.portable : c.normal);
      const std::string got = c.go(dirs);
      EXPECT_EQ(got, expected) << c.what << (portable ? " portable" : " normal");
      EXPECT_TRUE(IsDir(got)) << got;
    }
    // ToUpdateFolder and ToTempFolder also store their results in updateFolder and tempFolder.
    // Indexes 7 and 8 are the update and temp cases above.
    EXPECT_EQ(dirs.updateFolder, root + (portable ? cases[7].portable : cases[7].normal));
    EXPECT_EQ(dirs.tempFolder, root + (portable ? cases[8].portable : cases[8].normal));
  }
}

TEST_F(DirsTest, EmptyNamesAreSkippedAndMissingBasesAreMade) {
  // Before start-up names the product and profile, the levels are left out; the log folder is
  // the company folder this way. The data base need not exist yet.
  TNDirs dirs;
  EXPECT_FALSE(IsDir(root + "state"));
  // With product and profile empty, those levels are left out, and the missing state base is
  // created on the way.
  EXPECT_EQ(dirs.ToAllUsersFolder(true), root + "state/Quenlor/");
  EXPECT_EQ(dirs.ToUsersFolder(true, true), root + "data/Quenlor/");
  EXPECT_EQ(dirs.ToContactsFolder(), root + "data/Quenlor/Contacts/");
  EXPECT_TRUE(IsDir(root + "data/Quenlor/Contacts"));
}

TEST_F(DirsTest, TempFolderInASharedTempIsOurOwn) {
  // A company folder in the shared temp that is not a folder of ours (here a link to elsewhere)
  // must not carry our temporary files.
  ::mkdir((root + "elsewhere").c_str(), 0700);
  ASSERT_EQ(::symlink((root + "elsewhere").c_str(), (root + "tmp/Quenlor").c_str()), 0);
  TNDirs dirs;
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  const std::string temp = dirs.ToTempFolder();
  // The temp folder instead gets a sibling name made of the company name and '-', plus a suffix.
  // It still holds the profile and product levels, and nothing is made through the link.
  EXPECT_EQ(temp.rfind(root + "tmp/Quenlor-", 0), 0u) << temp;
  // 13 is the length of "/Admin/KURK3/".
  EXPECT_EQ(temp.substr(temp.size() - 13), "/Admin/KURK3/");
  EXPECT_FALSE(IsDir(root + "elsewhere/Admin"));
}

// ReadPortable sets Portable from the first byte of portable.dat in the program folder. Only byte
// 1 means portable, whatever follows. Other bytes, the text "1", an empty file and a missing file
// all mean not portable. Portable starts at the opposite value, so each read must write it.
TEST_F(DirsTest, PortableFileByte) {
  struct Case {
    const char* name;
    std::string bytes;
    bool write;
    bool portable;
  };
  const Case cases[] = {
      {"byte 1", std::string("\x01", 1), true, true},
      {"byte 1 and more", std::string("\x01\x00\x05", 3), true, true},
      {"byte 2", std::string("\x02", 1), true, false},
      {"byte 0", std::string("\x00", 1), true, false},
      {"text 1", "1", true, false},
      {"empty", "", true, false},
      {"missing", "", false, false},
  };
  for (const Case& c : cases) {
    const std::string path = root + "prog/portable.dat";
    ::unlink(path.c_str());
    if (c.write) {
      ASSERT_TRUE(kurk3test::WriteFileBytes(path, c.bytes));
    }
    TNDirs dirs;
    dirs.Portable = !c.portable;
    EXPECT_EQ(dirs.ReadPortable(), c.portable) << c.name;
    EXPECT_EQ(dirs.Portable, c.portable) << c.name;
  }
}

// WritePortable stores Portable as a single byte, 1 or 0, which ReadPortable reads back. On
// success no message reaches the sink.
TEST_F(DirsTest, WritePortableRoundTrip) {
  RecordingSink sink;
  TNDirs dirs;
  dirs.Portable = true;
  ASSERT_TRUE(dirs.WritePortable(true));
  EXPECT_EQ(kurk3test::ReadFileBytes(root + "prog/portable.dat"), std::string("\x01", 1));
  dirs.Portable = false;
  ASSERT_TRUE(dirs.WritePortable(true));
  EXPECT_EQ(kurk3test::ReadFileBytes(root + "prog/portable.dat"), std::string("\x00", 1));
  EXPECT_FALSE(dirs.ReadPortable());
  EXPECT_TRUE(sink.shown.empty());
}

// Writing into a program folder that does not exist fails either way. Only with showErrors set
// does one error box appear, and its text names that folder.
TEST_F(DirsTest, WritePortableFailureMessage) {
  const std::string missing = root + "no-such-folder/";
  env.Set("KURK3_PROGRAM_DIR", missing);
  for (bool showErrors : {false, true}) {
    RecordingSink sink;
    TNDirs dirs;
    dirs.Portable = true;
    EXPECT_FALSE(dirs.WritePortable(showErrors));
    if (!showErrors) {
      EXPECT_TRUE(sink.shown.empty());
      continue;
    }
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text,
              "Do soubor \"portable.dat\" se nepodařilo zapsat informaci o nastavení!\nBuď není "
              "tato instalace programu umístěna na flash disku nebo nemáte právo zapisovat "
              "instalační složky " +
                  missing + " nebo je disk plný.");
    EXPECT_EQ(sink.shown[0].caption, "Chyba");
    EXPECT_EQ(sink.shown[0].icon, TNMsgIcon::Error);
    EXPECT_EQ(sink.shown[0].buttons, TNMsgButtons::Ok);
  }
}

// TempFileName creates the temp folder and records it in tempFolder. It returns prefix_HHMMSS
// followed by two or three digits below 1000, and then .tmp.
TEST_F(DirsTest, TempFileNameForm) {
  RecordingSink sink;
  TNDirs dirs;
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  TNTime before;
  before.SetNow();
  const std::string name = dirs.TempFileName("websend");
  TNTime after;
  after.SetNow();
  const std::string folder = root + "tmp/Quenlor/Admin/KURK3/";
  EXPECT_EQ(dirs.tempFolder, folder);
  ASSERT_EQ(name.rfind(folder, 0), 0u) << name;
  const std::string file = name.substr(folder.size());
  std::smatch m;
  ASSERT_TRUE(
      std::regex_match(file, m, std::regex("websend_(\\d\\d)(\\d\\d)(\\d\\d)(\\d{2,3})\\.tmp")))
      << file;
  // The time in the name is turned into seconds since midnight and compared with the clock read
  // before and after the call.
  const int seconds = std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]);
  const int from = before.hour * 3600 + before.minute * 60 + before.second;
  const int to = after.hour * 3600 + after.minute * 60 + after.second;
  if (from <= to) {  // not across midnight
    EXPECT_GE(seconds, from);
    EXPECT_LE(seconds, to);
  }
  EXPECT_LT(std::stoi(m[4]), 1000);
  EXPECT_TRUE(sink.shown.empty());
}

TEST_F(DirsTest, TempFileNameTellsWhenTheFolderCannotBeMade) {
  RecordingSink sink;
  TNDirs dirs;
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  // A file where a level should be: the folder cannot be made.
  ASSERT_TRUE(kurk3test::WriteFileBytes(root + "blocker", "x"));
  // A tempFolder set by hand is used as given. The file named blocker stands where one of its
  // parent levels must be made.
  dirs.tempFolder = root + "blocker/Temp/";
  const std::string name = dirs.TempFileName("captcha");
  // Even when the folder cannot be made, a name below the requested folder is still returned, and
  // exactly one error is shown.
  EXPECT_EQ(name.rfind(root + "blocker/Temp/captcha_", 0), 0u) << name;
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].text,
            "Nepodařilo se vytvořit dočasnou složku!\nProgram pravděpodobně nebude pracovat "
            "správně.");
  EXPECT_EQ(sink.shown[0].caption, "Chyba");
  EXPECT_EQ(sink.shown[0].icon, TNMsgIcon::Error);
}

}  // namespace
