// SPDX-License-Identifier: GPL-3.0-or-later
// Saves that fail: the cause reaches the person (a full disk is not a folder that cannot be
// written), nothing on the disk changes, and the close writes again what is still unsaved.
// Contact numbers never repeat nor wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "StoresTestUtil.h"
#include "common/TestEnv.h"
#include "core/TNDirs.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "platform/TNDataFile.h"
#include "platform/TNFileSystem.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"

namespace {

namespace fs = std::filesystem;
using kurk3test::MakeTempDir;
using kurk3test::ReadFileBytes;
using kurk3test::WriteFileBytes;

// Every write of file contents fails with the given errno while it lives.
struct SimulatedError {
  explicit SimulatedError(int error) { TNFileSystem::SimulateWriteError(error); }
  ~SimulatedError() { TNFileSystem::SimulateWriteError(0); }
  SimulatedError(const SimulatedError&) = delete;
  SimulatedError& operator=(const SimulatedError&) = delete;
};

// Every file below a folder with its bytes, to compare a whole tree before and after.
std::vector<std::pair<std::string, std::string>> Tree(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file()) files.emplace_back(it->path().string(), ReadFileBytes(it->path()));
  std::sort(files.begin(), files.end());
  return files;
}

std::string Trimmed(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

TEST(WriteFailure, TheCauseIsToldApart) {
  const struct {
    int error;
    const char* text;
  } cases[] = {
      {ENOSPC, "disk je plný"},
      {EDQUOT, "disk je plný"},
      {EACCES, "do složky nelze zapisovat (chybí oprávnění)"},
      {EPERM, "do složky nelze zapisovat (chybí oprávnění)"},
      {EROFS, "do složky nelze zapisovat (disk je jen pro čtení)"},
      {ENOTDIR, "do složky nelze zapisovat"},
      {EISDIR, "na místě souboru je složka"},
      {EIO, "chyba zápisu EIO"},
      {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TNFileSystem::WriteErrorText(c.error), c.text) << c.error;
}

// A refused write leaves the old file byte for byte and no temporary file beside it; the failure
// names the file and its errno, and a later write that works clears it.
TEST(WriteFailure, ARefusedWriteChangesNothingAndNamesTheFile) {
  const std::string dir = MakeTempDir("refused");
  const std::string path = dir + "contacts.dat";
  ASSERT_TRUE(TNFileSystem::WriteAtomic(path, std::string("old bytes")));
  for (int error : {ENOSPC, EACCES, EROFS}) {
    {
      SimulatedError full(error);
      EXPECT_FALSE(TNFileSystem::WriteAtomic(path, std::string("new bytes")));
    }
    const TNFileSystem::WriteFailure f = TNFileSystem::LastWriteFailure();
    EXPECT_EQ(f.path, path);
    EXPECT_EQ(f.error, error);
    EXPECT_EQ(Tree(dir), (std::vector<std::pair<std::string, std::string>>{{path, "old bytes"}}));
  }
  // A folder that is a file: the real errno, the file named.
  const std::string blocked = dir + "blocked";
  ASSERT_TRUE(WriteFileBytes(blocked, "x"));
  EXPECT_FALSE(TNFileSystem::WriteAtomic(blocked + "/setup.dat", std::string("y")));
  EXPECT_EQ(TNFileSystem::LastWriteFailure().path, blocked + "/setup.dat");
  EXPECT_EQ(TNFileSystem::LastWriteFailure().error, ENOTDIR);
  ASSERT_TRUE(TNFileSystem::WriteAtomic(path, std::string("new bytes")));
  EXPECT_EQ(TNFileSystem::LastWriteFailure().error, 0);
  EXPECT_EQ(TNFileSystem::LastWriteFailure().path, "");
}

class SaveAtClose : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(std::string(std::getenv("XDG_DATA_HOME")) + "/Quenlor");
    k.dirs->product = "KURK3";
    k.dirs->profile = "Admin";
    data = k.dirs->ToUsersFolder(false, false);
  }
  // The files these tests write are no later test's start.
  void TearDown() override { fs::remove_all(data); }
  std::string ContactsPath() { return k.dirs->ToContactsFolder() + "contacts.dat"; }
  std::string ArchivePath() { return k.dirs->ToMailFolder() + "sms-archive.dat"; }
  void AddContact(const char* name) {
    const int32_t i = k.kontakty->Pridej(TNString(name));
    ASSERT_GE(i, 0);
  }
  RecordingSink sink;
  TNKontext k;
  std::string data;
};

// The window's box after a failed save says which of the two it was.
TEST_F(SaveAtClose, TheWindowsSaveBoxTellsAFullDiskFromAFolderThatCannotBeWritten) {
  AddContact("Eva");
  ASSERT_TRUE(k.UlozKontakty());
  const auto before = Tree(data);
  const std::string folder = Trimmed(k.dirs->ToContactsFolder());
  const struct {
    int error;
    const char* sentence;
  } cases[] = {
      {ENOSPC, "Disk je plný."},
      {EACCES, "Do složky nelze zapisovat (chybí oprávnění)."},
      {EROFS, "Do složky nelze zapisovat (disk je jen pro čtení)."},
  };
  AddContact("Ota");
  for (const auto& c : cases) {
    sink.shown.clear();
    {
      SimulatedError e(c.error);
      EXPECT_FALSE(k.UlozKontakty());
    }
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text,
              "Kontakty se nepodařilo uložit do složky " + folder + "!\n" + c.sentence +
                  " Dokud to nenapravíte, změny platí jen do ukončení programu.");
    EXPECT_EQ(sink.shown[0].caption, "Chyba při ukládání");
    EXPECT_EQ(Tree(data), before);
  }
}

// A contact added while the disk is full stays in memory; the close writes it once there is room.
TEST_F(SaveAtClose, TheCloseWritesTheContactsAndTheArchiveWhoseSaveFailed) {
  AddContact("Eva");
  ASSERT_TRUE(k.UlozKontakty());
  k.archiv->Pridej(0, TNString("777000111"), false, TNString("text"), TNString("Eva"), 2);
  ASSERT_TRUE(k.archiv->Uloz(*k.dirs));
  AddContact("Ota");
  k.archiv->Pridej(0, TNString("777000222"), false, TNString("druhá"), TNString("Ota"), 2);
  {
    SimulatedError full(ENOSPC);
    EXPECT_FALSE(k.UlozKontakty());
    EXPECT_FALSE(k.archiv->Uloz(*k.dirs));
  }
  EXPECT_TRUE(k.kontakty->Neulozeno());
  EXPECT_TRUE(k.archiv->Neulozeno());
  sink.shown.clear();
  EXPECT_TRUE(k.UlozPriUkonceni());
  EXPECT_TRUE(sink.shown.empty());
  EXPECT_FALSE(k.kontakty->Neulozeno());
  EXPECT_FALSE(k.archiv->Neulozeno());
  TNKontakty read;
  ASSERT_TRUE(read.NactiSoubor(ContactsPath()));
  ASSERT_EQ(read.Pocet(), 2);
  EXPECT_EQ(read[1].jmeno.View(), "Ota");
  TNArchiv archiv;
  ASSERT_TRUE(archiv.NactiSoubor(ArchivePath()));
  EXPECT_EQ(archiv.Pocet(), 2);
}

// Still no room at the close: one box names every store that could not be written, with its
// folder and cause; "No" ends without them, the files as they were; "Yes" tries again.
TEST_F(SaveAtClose, WhatStillCannotBeWrittenAtTheCloseIsNamedBeforeTheEnd) {
  AddContact("Eva");
  ASSERT_TRUE(k.UlozKontakty());
  ASSERT_TRUE(k.UlozNastaveni());
  ASSERT_TRUE(k.UlozProfily());
  AddContact("Ota");
  k.setup->SetInt("OknoX", 77, kSetupInt32);
  const auto before = Tree(data);
  {
    SimulatedError full(ENOSPC);
    EXPECT_FALSE(k.UlozKontakty());
    sink.shown.clear();
    sink.answers = {TNMsgResult::Yes, TNMsgResult::No};
    EXPECT_FALSE(k.UlozPriUkonceni());
  }
  ASSERT_EQ(sink.shown.size(), 2u);  // asked, tried again, asked again
  EXPECT_EQ(sink.shown[0].text, sink.shown[1].text);
  EXPECT_EQ(sink.shown[0].buttons, TNMsgButtons::YesNo);
  EXPECT_EQ(sink.shown[0].caption, "Chyba při ukládání");
  EXPECT_EQ(sink.shown[0].icon, TNMsgIcon::Error);
  // The profile list holds the same bytes as on the disk: it was written (nothing to write).
  EXPECT_EQ(sink.shown[0].text,
            "Při ukončení programu se nepodařilo uložit:\nNastavení do složky " +
                Trimmed(k.dirs->ToUsersFolder(true, true)) +
                ": disk je plný.\nKontakty do složky " + Trimmed(k.dirs->ToContactsFolder()) +
                ": disk je plný.\nNeuložené změny se ukončením programu ztratí. Chcete uložení "
                "zkusit znovu (nejprve uvolněte místo na disku nebo povolte zápis do složky)?");
  EXPECT_EQ(Tree(data), before);
  // Room again, the person tries once more: everything is written.
  sink.shown.clear();
  EXPECT_TRUE(k.UlozPriUkonceni());
  EXPECT_TRUE(sink.shown.empty());
  TNKontakty read;
  ASSERT_TRUE(read.NactiSoubor(ContactsPath()));
  EXPECT_EQ(read.Pocet(), 2);
}

// The start's settings write runs beside the window's start: one that fails tells nothing and
// loses nothing (the close writes the settings and tells), and a damaged settings file is left
// for the first save of the window, which sets it aside before replacing it.
TEST_F(SaveAtClose, TheStartsSettingsWriteLosesNothingAndLeavesADamagedFileToTheWindow) {
  const std::string path = k.dirs->ToUsersFolder(true, true) + "setup.dat";
  k.setup->SetInt("PocetSpusteni2", 2, kSetupInt32);
  // A start creates no settings file: without one, the close writes it.
  k.UlozNastaveniNaPozadi();
  EXPECT_TRUE(k.DokonciUlozeniNaPozadi());
  EXPECT_EQ(TNFileSystem::Size(path), -1);
  ASSERT_TRUE(k.UlozNastaveni());
  k.setup->SetInt("PocetSpusteni2", 3, kSetupInt32);
  k.UlozNastaveniNaPozadi();
  ASSERT_TRUE(k.DokonciUlozeniNaPozadi());
  TNSetup read;
  ASSERT_TRUE(read.LoadFile(path));
  EXPECT_EQ(read.GetInt("PocetSpusteni2"), 3);

  k.setup->SetInt("PocetSpusteni2", 4, kSetupInt32);
  {
    SimulatedError full(ENOSPC);
    k.UlozNastaveniNaPozadi();
    EXPECT_FALSE(k.DokonciUlozeniNaPozadi());
  }
  EXPECT_TRUE(sink.shown.empty());
  ASSERT_TRUE(read.LoadFile(path));
  EXPECT_EQ(read.GetInt("PocetSpusteni2"), 3);
  EXPECT_TRUE(k.UlozPriUkonceni());
  EXPECT_TRUE(sink.shown.empty());
  ASSERT_TRUE(read.LoadFile(path));
  EXPECT_EQ(read.GetInt("PocetSpusteni2"), 4);

  TNDataFile::Forget();
  const std::string damaged = ReadFileBytes(path) + "xyz";
  ASSERT_TRUE(WriteFileBytes(path, damaged));
  k.setup->Reset();
  ASSERT_TRUE(k.setup->Load(*k.dirs));
  k.UlozNastaveniNaPozadi();
  EXPECT_TRUE(k.DokonciUlozeniNaPozadi());
  EXPECT_EQ(ReadFileBytes(path), damaged);
  ASSERT_TRUE(k.UlozNastaveni());
  const std::vector<TNDataFile::Report> reports = TNDataFile::Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].path, path);
  ASSERT_FALSE(reports[0].keptAs.empty());
  EXPECT_EQ(ReadFileBytes(reports[0].keptAs), damaged);
  ASSERT_TRUE(read.LoadFile(path));
  EXPECT_EQ(read.GetInt("PocetSpusteni2"), 4);
  TNDataFile::Forget();
}

// The contacts' header may name a number already taken (0 from a faulty writer) or lie near the
// end of the range: a new contact always gets a number above every stored one, and at the
// largest number an add is refused instead of wrapping to negative numbers.
TEST(ContactNumbers, ANewNumberIsAboveEveryStoredOneAndNeverWraps) {
  const struct {
    int32_t header;
    std::vector<int32_t> stored;
    bool refused;
    int32_t expected;
  } cases[] = {
      {0, {0, 1, 5}, false, 6},
      {0, {}, false, 0},
      {10, {0, 1}, false, 10},
      {-7, {3}, false, 4},
      {INT32_MIN, {-3}, false, -2},
      {INT32_MAX - 1, {2}, false, INT32_MAX - 1},
      {INT32_MAX, {}, false, INT32_MAX},
      {0, {INT32_MAX}, true, 0},
      {INT32_MAX, {INT32_MAX, 4}, true, 0},
  };
  const std::string dir = MakeTempDir("numbers");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "header " << c.header << ", expected " << c.expected
                                    << (c.refused ? " (refused)" : ""));
    TNKontakty book;
    for (size_t n = 0; n < c.stored.size(); ++n) ASSERT_GE(book.Pridej(TNString("x")), 0);
    for (size_t n = 0; n < c.stored.size(); ++n) book[static_cast<int32_t>(n)].cislo = c.stored[n];
    book.dalsiCislo = c.header;
    const std::string path = dir + "contacts.dat";
    ASSERT_TRUE(book.UlozSoubor(path));
    const std::string stored = ReadFileBytes(path);

    TNKontakty read;
    ASSERT_TRUE(read.NactiSoubor(path));
    const int32_t i = read.Pridej(TNString("nový"));
    if (c.refused) {
      EXPECT_EQ(i, TNKontakty::kCislaVycerpana);
      EXPECT_EQ(read.Pocet(), static_cast<int32_t>(c.stored.size()));
      ASSERT_TRUE(read.UlozSoubor(path));
      EXPECT_EQ(ReadFileBytes(path), stored);
      continue;
    }
    ASSERT_GE(i, 0);
    EXPECT_EQ(read[i].cislo, c.expected);
    for (int32_t id : c.stored) EXPECT_NE(read[i].cislo, id);
    // The header written next is above every number in the file, or the largest one, which then
    // refuses the next add.
    ASSERT_TRUE(read.UlozSoubor(path));
    TNKontakty again;
    ASSERT_TRUE(again.NactiSoubor(path));
    if (c.expected < INT32_MAX) {
      EXPECT_EQ(again.dalsiCislo, int64_t{c.expected} + 1);
      EXPECT_GE(again.Pridej(TNString("další")), 0);
    } else {
      EXPECT_EQ(again.dalsiCislo, INT32_MAX);
      EXPECT_EQ(again.Pridej(TNString("další")), TNKontakty::kCislaVycerpana);
    }
  }
}

}  // namespace
