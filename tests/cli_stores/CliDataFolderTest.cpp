// SPDX-License-Identifier: GPL-3.0-or-later
// kurk3-cli and its data folder: one lock with the window whatever the environment, failed saves
// that name the file and the cause, contact numbers that never repeat, the archive newest first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/Cli.h"
#include "common/CliRun.h"
#include "common/TestEnv.h"
#include "core/TNDirs.h"
#include "core_common/EnvGuard.h"
#include "platform/TNFileSystem.h"
#include "platform/TNInstanceLock.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"

namespace {

namespace fs = std::filesystem;
using kurk3test::ReadFileBytes;

using Result = kurk3test::CliResult;

Result Cli(std::vector<std::string> args) {
  return kurk3test::RunCli(std::move(args));
}

struct SimulatedError {
  explicit SimulatedError(int error) { TNFileSystem::SimulateWriteError(error); }
  ~SimulatedError() { TNFileSystem::SimulateWriteError(0); }
  SimulatedError(const SimulatedError&) = delete;
  SimulatedError& operator=(const SimulatedError&) = delete;
};

class CliDataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(std::string(std::getenv("XDG_DATA_HOME")) + "/Quenlor");
    dirs.product = "KURK3";
    dirs.profile = "Admin";
  }
  std::string SetupPath() { return dirs.ToUsersFolder(true, true) + "setup.dat"; }
  std::string ContactsPath() { return dirs.ToContactsFolder() + "contacts.dat"; }
  std::string ArchivePath() { return dirs.ToMailFolder() + "sms-archive.dat"; }
  // Every file of the data folder with its bytes (the lock file aside, which holds its
  // holder's name): a refused command leaves them all, and adds none.
  std::vector<std::pair<std::string, std::string>> Tree() {
    std::vector<std::pair<std::string, std::string>> files;
    const std::string lock = dirs.ToLockFile();
    for (const auto& e : fs::recursive_directory_iterator(dirs.ToUsersFolder(false, false)))
      if (e.is_regular_file() && e.path().string() != lock)
        files.emplace_back(e.path().string(), ReadFileBytes(e.path()));
    std::sort(files.begin(), files.end());
    return files;
  }
  TNDirs dirs;
};

// A command started without XDG_RUNTIME_DIR (cron, ssh, a service) or with another one finds the
// window that runs on its data folder, and changes nothing.
TEST_F(CliDataFolder, WithoutARuntimeFolderTheRunningWindowStillRefusesChanges) {
  ASSERT_EQ(Cli({"contacts", "add", "--name", "Eva"}).status, 0);
  const auto before = Tree();
  TNInstanceLock window(dirs.ToLockFile());
  ASSERT_TRUE(window.Acquire());
  EnvGuard env;
  for (const char* runtime : {"", "other"}) {
    if (*runtime)
      env.Set("XDG_RUNTIME_DIR", kurk3test::MakeTempDir(runtime));
    else
      env.Unset("XDG_RUNTIME_DIR");
    const Result r = Cli({"contacts", "add", "--name", "Ota"});
    EXPECT_EQ(r.status, 3) << runtime;
    EXPECT_EQ(r.err,
              "Program SMS Kurýrek je právě spuštěn, proto se nic nezměnilo.\n"
              "Změnu proveďte v programu, nebo jej nejprve ukončete.\n");
    EXPECT_EQ(Tree(), before);
  }
  window.Release();
  EXPECT_EQ(Cli({"contacts", "add", "--name", "Ota"}).status, 0);
}

// A save that fails names its file and why: a full disk is not a folder that cannot be written.
// The files stay as they were, byte for byte.
TEST_F(CliDataFolder, AFailedSaveNamesTheFileAndTheCause) {
  ASSERT_EQ(Cli({"contacts", "add", "--name", "Eva"}).status, 0);
  ASSERT_EQ(Cli({"settings", "set", "OknoX", "5"}).status, 0);
  TNArchiv a;
  a.Pridej(0, "777000111", false, "x", "", 1);
  ASSERT_TRUE(a.Uloz(dirs));
  const auto before = Tree();
  const struct {
    int error;
    const char* cause;
  } causes[] = {
      {ENOSPC, "disk je plný"},
      {EACCES, "do složky nelze zapisovat (chybí oprávnění)"},
      {EROFS, "do složky nelze zapisovat (disk je jen pro čtení)"},
  };
  const struct {
    std::vector<std::string> args;
    std::string store, path;
  } commands[] = {
      {{"contacts", "add", "--name", "Ota"}, "Kontakty", ContactsPath()},
      {{"contacts", "remove", "0"}, "Kontakty", ContactsPath()},
      {{"settings", "set", "OknoX", "7"}, "Nastavení", SetupPath()},
      {{"archive", "clear"}, "Archiv", ArchivePath()},
  };
  for (const auto& cause : causes) {
    for (const auto& c : commands) {
      Result r;
      {
        SimulatedError e(cause.error);
        r = Cli(c.args);
      }
      EXPECT_EQ(r.status, 4) << c.args[0] << " " << c.args[1];
      EXPECT_EQ(r.err, c.store + " se nepodařilo uložit do souboru " + c.path + ": " + cause.cause +
                           ".\n");
      EXPECT_EQ(Tree(), before);
    }
  }
  // A real folder in the way: a file where the contacts folder should be.
  std::string folder = dirs.ToContactsFolder();
  folder.pop_back();
  fs::rename(folder, folder + ".away");
  ASSERT_TRUE(kurk3test::WriteFileBytes(folder, "x"));
  const Result r = Cli({"contacts", "add", "--name", "Ota"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.err, "Kontakty se nepodařilo uložit do souboru " + ContactsPath() +
                       ": do složky nelze zapisovat.\n");
  fs::remove(folder);
  fs::rename(folder + ".away", folder);
  EXPECT_EQ(Tree(), before);
}

// The header of a contacts file may name a number already taken, or the largest one.
TEST_F(CliDataFolder, ContactNumbersNeverRepeatAndTheLargestRefusesAnAdd) {
  TNKontakty book;
  for (int32_t id : {0, 1, 2}) book[book.Pridej("x")].cislo = id;
  book.dalsiCislo = 0;
  ASSERT_TRUE(book.Uloz(dirs));
  Result r = Cli({"contacts", "add", "--name", "Ota"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "3\n");

  book[0].cislo = INT32_MAX;
  ASSERT_TRUE(book.Uloz(dirs));
  const auto before = Tree();
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"contacts", "add", "--name", "Ota"}}) {
    r = Cli(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "Kontakt nelze přidat: adresář už vydal nejvyšší možné číslo kontaktu "
              "(2147483647).\n");
    EXPECT_EQ(Tree(), before);
  }
  const std::string vcf = kurk3test::MakeTempDir() + "k.vcf";
  ASSERT_TRUE(kurk3test::WriteFileBytes(vcf, "BEGIN:VCARD\nFN:Ota\nEND:VCARD\n"));
  r = Cli({"contacts", "import", vcf});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Kontakt nelze přidat: adresář už vydal nejvyšší možné číslo kontaktu "
            "(2147483647). Nic se nezměnilo.\n");
  EXPECT_EQ(Tree(), before);
}

// The archive page lists the newest message first; so does the command, whatever order the file
// keeps (the window appends as it sends).
TEST_F(CliDataFolder, TheArchiveIsListedNewestFirst) {
  TNArchiv a;
  for (int day : {10, 12, 11}) {
    const int32_t n =
        a.Pridej(0, "777000111", false, ("den " + std::to_string(day)).c_str(), "Eva", 2);
    a[n].odeslano.day = static_cast<uint16_t>(day);
  }
  a.Serad(1, true);  // oldest first in the file
  ASSERT_TRUE(a.Uloz(dirs));
  const std::string file = ReadFileBytes(ArchivePath());
  const Result r = Cli({"archive", "list"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "1\t12.01.1980 12:00:00\t0\t777000111\t2\tEva\tden 12\n"
            "2\t11.01.1980 12:00:00\t0\t777000111\t2\tEva\tden 11\n"
            "0\t10.01.1980 12:00:00\t0\t777000111\t2\tEva\tden 10\n");
  const Result json = Cli({"archive", "list", "--json"});
  EXPECT_EQ(json.out.rfind("[{\"id\":1,", 0), 0u) << json.out;
  EXPECT_EQ(ReadFileBytes(ArchivePath()), file);  // listing writes nothing
}

}  // namespace
