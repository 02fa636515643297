// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/TestEnv.h"
#include "core/TNText.h"
#include "online/TNUpdate.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"
#include "stores/TNUsers.h"

namespace {

using kurk3test::MakeTempDir;
using kurk3test::ReadFileBytes;
using kurk3test::WriteFileBytes;

// Damaged copies of a valid file: bytes overwritten (often with 0xFF, which makes counts and
// lengths huge), cut short or grown. Every one must load without a crash and leave a store
// whose sizes agree with the bytes that were there.
template <class Load>
void Damage(const std::string& valid, Load load) {
  // A fixed seed makes the same 400 damaged copies on every run.
  std::mt19937 rng(99);
  std::string dir = MakeTempDir("damage");
  for (int round = 0; round < 400; ++round) {
    std::string bytes = valid;
    // There are 1 to 6 overwrites, each a run of 1 to 4 bytes. About one byte in three gets a
    // random value and the rest get 0xFF. The empty check keeps rng() % size from dividing by
    // zero.
    int changes = 1 + static_cast<int>(rng() % 6);
    for (int c = 0; c < changes && !bytes.empty(); ++c) {
      size_t at = rng() % bytes.size();
      size_t run = 1 + rng() % 4;
      // A run that starts near the end is cut short at the last byte.
      for (size_t i = at; i < bytes.size() && i < at + run; ++i)
        bytes[i] = rng() % 3 == 0 ? static_cast<char>(rng()) : '\xFF';
    }
    // In one round in four the copy is cut to a length from 0 to its full size, so an empty file
    // can occur.
    if (rng() % 4 == 0) bytes.resize(rng() % (bytes.size() + 1));
    // In one round in eight the copy grows by up to 63 copies of a single random byte.
    if (rng() % 8 == 0) bytes += std::string(rng() % 64, static_cast<char>(rng()));
    ASSERT_TRUE(WriteFileBytes(dir + "f.dat", bytes));
    // The loader gets the final size so it can bound what the store may hold.
    load(dir + "f.dat", bytes.size());
  }
}

TEST(Damage, EveryStoreSurvivesDamagedFiles) {
  std::string dir = MakeTempDir();
  {
    TNSetup s;
    s.SetText("Podpis_Text", TNText::FromUtf8("S pozdravem"), kSetupText16);
    s.SetInt("Seznam", 3, kSetupTextList8);
    s.SetListText("Seznam", 1, "b");
    s.SetInt("Cisla", 2, kSetupIntList32);
    ASSERT_TRUE(s.SaveFile(dir + "setup.dat"));
  }
  Damage(ReadFileBytes(dir + "setup.dat"), [](const std::string& path, size_t size) {
    TNSetup s;
    s.LoadFile(path);
    EXPECT_GE(s.Count(), 49);
    EXPECT_LE(static_cast<size_t>(s.Count()), 49 + size / 2);  // an item takes two bytes at least
    for (const auto& item : s.Items()) {
      // A list longer than the file's bytes would mean a damaged count was trusted to size it.
      EXPECT_LE(item.textList.size(), size);
      EXPECT_LE(item.intList.size(), size);
    }
  });

  TNKontakty k;
  for (const char* n : {"Eva", "Jan", "Ota"}) k[k.Pridej(n)].poznamka = "poznamka";
  ASSERT_TRUE(k.UlozSoubor(dir + "contacts.dat"));
  Damage(ReadFileBytes(dir + "contacts.dat"), [](const std::string& path, size_t size) {
    TNKontakty r;
    r.NactiSoubor(path);
    // At most one contact per 23 bytes: a count field set to a huge value cannot add contacts the
    // bytes cannot describe.
    EXPECT_LE(static_cast<size_t>(r.Pocet()) * 23, size);
  });

  TNArchiv a;
  for (const char* t : {"jedna", "dva", "tri"}) a.Pridej(0, "777000111", true, t, "Eva", 1);
  ASSERT_TRUE(a.UlozSoubor(dir + "sms-archive.dat"));
  Damage(ReadFileBytes(dir + "sms-archive.dat"), [](const std::string& path, size_t size) {
    TNArchiv r;
    r.NactiSoubor(path);
    // The same bound at 19 bytes per archive entry. Sorting the loaded entries must also get
    // through without a crash.
    EXPECT_LE(static_cast<size_t>(r.Pocet()) * 19, size);
    r.Serad(1, false);
  });

  TNUsers u;
  u.Add("admin", "Admin", true, true, "", "");
  u.Add("petr", "Petr", false, false, "napoveda", "heslo1");
  u.current = 1;
  ASSERT_TRUE(u.SaveFile(dir + "users.dat"));
  Damage(ReadFileBytes(dir + "users.dat"), [](const std::string& path, size_t size) {
    TNUsers r;
    // A refused file leaves nothing to check. An accepted one must name at least one user and a
    // current index inside the list.
    if (r.LoadFile(path)) {
      EXPECT_GE(r.Count(), 1);
      EXPECT_LE(static_cast<size_t>(r.Count()) * 6, size);
      EXPECT_GE(r.current, 0);
      EXPECT_LT(r.current, r.Count());
      // Damage must not make a made-up password match the current user.
      EXPECT_FALSE(r.CheckPassword(r.current, "nahodne"));
    }
  });

  // The update's state: a damaged file is either refused, leaving the state as it was, or read
  // within its bytes.
  TNUpdate up;
  up.NovaVerze = 316;
  up.Zahajeno = true;
  up.ZakladniAdresa = "https://example.test/update/";
  up.SeznamSouboru = "kurk3|help\\kurk3.html";
  for (const char* n : {"kurk3", "kurk3.html"}) {
    TNSouborAktualizace f;
    f.Nazev = n;
    f.Slozka = "?";
    f.Velikost = 1000;
    f.Hotovo = 250;
    up.Soubory.push_back(f);
  }
  const std::string updateBytes = up.Bajty();
  Damage(updateBytes, [&updateBytes](const std::string& path, size_t size) {
    TNUpdate r;
    // r first takes the valid state, so a refused damaged read can be checked to leave that state
    // whole.
    ASSERT_TRUE(r.ZBajtu(updateBytes));
    if (r.ZBajtu(ReadFileBytes(path))) {
      // An accepted read may hold no more files, or longer names, than the damaged bytes could
      // carry.
      EXPECT_LE(r.Soubory.size(), size);
      for (const TNSouborAktualizace& f : r.Soubory) {
        EXPECT_LE(static_cast<size_t>(f.Nazev.Length()), size);
        EXPECT_LE(static_cast<size_t>(f.Slozka.Length()), size);
      }
    } else {
      // Refused: the state read before is whole.
      ASSERT_EQ(r.Soubory.size(), 2u);
      EXPECT_EQ(r.Soubory[1].Nazev.Str(), "kurk3.html");
      EXPECT_EQ(r.NovaVerze, 316);
    }
  });
}

}  // namespace
