// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "common/TestEnv.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"
#include "stores/TNSkupiny.h"
#include "stores/TNUsers.h"
#include "tabledb/TNDatabase.h"

namespace {

using kurk3test::MakeTempDir;
using kurk3test::ReadFileBytes;

// Two different contents of every store, A and B.
struct Stores {
  // The five stores that Save writes to the five files in the order given there; db is declared
  // before skupiny because members are initialised in declaration order, and skupiny is built on
  // db.
  TNSetup setup;
  TNUsers users;
  TNKontakty kontakty;
  TNArchiv archiv;
  TNDatabase db;
  TNSkupiny skupiny{db};

  // Every size grows with the variant, so A and B differ in every file. Variant 0 has a 500-byte
  // signature, 200 contacts, 200 archive entries and 50 groups. Variant 1 has 1000 bytes, 400, 400
  // and 100 groups. The group count alone therefore tells which variant loaded.
  explicit Stores(int variant) {
    setup.SetInt("OknoX", variant);
    setup.SetText("Podpis_Text", std::string(500 * (variant + 1), 'p').c_str(), kSetupText16);
    users.Add("admin", "Admin", true, true, "", "");
    for (int i = 0; i < 200 * (variant + 1); ++i) {
      kontakty[kontakty.Pridej(("Kontakt " + std::to_string(i)).c_str())].mobil = "777000111";
      archiv.Pridej(0, "603000000", false,
                    std::string(100, static_cast<char>('a' + variant)).c_str(), "", 1);
    }
    for (int g = 0; g < 50 * (variant + 1); ++g) {
      const std::string jmeno = "Skupina " + std::to_string(g);
      skupiny.Pridej(jmeno.c_str());
      for (int c = 1; c <= 20; ++c) skupiny.PridejClena(c, jmeno.c_str());
    }
    users.Add(variant ? "druhy" : "prvni", "X", true, true, "", "");
    users.current = 0;
  }
  bool Save(const std::string& dir) {
    // The && chain stops at the first store that fails to write, so true means all five files were
    // written.
    return setup.SaveFile(dir + "setup.dat") && users.SaveFile(dir + "users.dat") &&
           kontakty.UlozSoubor(dir + "contacts.dat") &&
           archiv.UlozSoubor(dir + "sms-archive.dat") && skupiny.UlozSoubor(dir + "groups.xml");
  }
};

TEST(Crash, KilledDuringSavesLeavesOldOrNewFiles) {
  Stores a(0), b(1);
  const char* files[] = {"setup.dat", "users.dat", "contacts.dat", "sms-archive.dat", "groups.xml"};
  std::string refA = MakeTempDir("refA"), refB = MakeTempDir("refB");
  ASSERT_TRUE(a.Save(refA));
  ASSERT_TRUE(b.Save(refB));
  std::string dir = MakeTempDir("crash");
  // The working folder starts as A, so a file the child never reached still matches refA.
  ASSERT_TRUE(a.Save(dir));

  // A fixed seed gives the same kill delays on every run.
  std::mt19937 rng(2024);
  int sawB = 0;
  for (int round = 0; round < 25; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child writes B (i = 0), then A, then B, forever. It never leaves the loop, so only
      // SIGKILL ends it, at some point inside one of the writes.
      for (int i = 0;; ++i) (i % 2 ? a : b).Save(dir);
    }
    // The child runs for between 1 ms and just over 301 ms, that is 1000 plus up to 299999
    // microseconds.
    usleep(static_cast<useconds_t>(1000 + rng() % 300000));
    kill(child, SIGKILL);
    int status = 0;
    // The child is reaped before any file is read, so nothing more can be written while the files
    // are compared.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    for (const char* f : files) {
      std::string bytes = ReadFileBytes(dir + f);
      bool isA = bytes == ReadFileBytes(refA + f);
      bool isB = bytes == ReadFileBytes(refB + f);
      // A file must equal one reference whole; a half-written or mixed file matches neither.
      EXPECT_TRUE(isA || isB) << f << " after round " << round;
      sawB += isB;
    }
    // And each one loads.
    TNSetup s;
    EXPECT_TRUE(s.LoadFile(dir + "setup.dat"));
    TNUsers u;
    EXPECT_TRUE(u.LoadFile(dir + "users.dat"));
    TNKontakty k;
    EXPECT_TRUE(k.NactiSoubor(dir + "contacts.dat"));
    TNArchiv ar;
    EXPECT_TRUE(ar.NactiSoubor(dir + "sms-archive.dat"));
    TNDatabase db;
    TNSkupiny g(db);
    EXPECT_TRUE(g.NactiSoubor(dir + "groups.xml"));
    // A count of 50 means groups.xml holds A, and 100 means it holds B.
    EXPECT_TRUE(g.Pocet() == 50 || g.Pocet() == 100) << g.Pocet();
  }
  // If no round ever found a finished B file, the kills all came too early to test anything.
  EXPECT_GT(sawB, 0);  // the child did get to write
}

}  // namespace
