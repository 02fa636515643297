// SPDX-License-Identifier: GPL-3.0-or-later
// A damaged "update.dat" is handled like every other store: reported (naming the file), and
// kept aside before the next save replaces it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RecordingSink.h"
#include "common/TestEnv.h"
#include "online/TNUpdate.h"
#include "platform/TNDataFile.h"

namespace {

namespace fs = std::filesystem;

// Both damaged forms go through the same steps: a record cut three bytes short, and one with a
// changed header. Nacti fails with Soubory empty, and exactly one message names the path and the
// reason. Reading leaves the bytes on disk alone. The next Uloz then writes the new state, while
// exactly one "update.dat.damaged-" file keeps the damaged bytes.
TEST(UpdateState, ADamagedStateIsReportedAndKeptAsideBeforeTheNextSave) {
  TNUpdate model;
  model.NovaVerze = 316;
  model.Zahajeno = true;
  model.SeznamSouboru = "a;";
  model.Soubory.resize(1);
  model.Soubory[0].Nazev = "a";
  const std::string good = model.Bajty();
  std::string otherKind = good;
  // Byte 2 is the first character of the header name, right after its two-byte length, so the
  // header no longer matches.
  otherKind[2] = 'X';
  const struct {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {good.substr(0, good.size() - 3), "soubor je zkrácený nebo poškozený"},
      {otherKind, TNDataFile::WrongHeader()},
  };
  for (const auto& c : cases) {
    TNDataFile::Forget();
    RecordingSink sink;
    // A fresh folder for each case keeps one case's set-aside copy from being counted in the next.
    const std::string dir = kurk3test::MakeTempDir("update");
    const std::string path = dir + "update.dat";
    ASSERT_TRUE(kurk3test::WriteFileBytes(path, c.bytes));
    TNUpdateOkoli okoli;
    okoli.slozkaAktualizace = dir;
    TNUpdate u(okoli);
    EXPECT_FALSE(u.Nacti());
    EXPECT_TRUE(u.Soubory.empty());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, "Poškozený soubor");
    EXPECT_EQ(sink.shown[0].text, TNDataFile::Message({path, c.reason, ""}));
    EXPECT_EQ(kurk3test::ReadFileBytes(path), c.bytes);  // nothing written by reading

    u.NovaVerze = 317;
    ASSERT_TRUE(u.Uloz());
    // The file now holds exactly what Bajty gives for the current state.
    EXPECT_EQ(kurk3test::ReadFileBytes(path), u.Bajty());
    std::vector<std::string> aside;
    // rfind from position 0 can only match at the start, so this is a prefix test on the file
    // name.
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("update.dat.damaged-", 0) == 0)
        aside.push_back(e.path().string());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(kurk3test::ReadFileBytes(aside[0]), c.bytes);
  }
  TNDataFile::Forget();
}

}  // namespace
