/*
 * Tests the local user profile store, which covers its users.dat record in versions 1 and 2,
 * password verifiers, the default profile, adding, finding and removing profiles, and the login
 * and profile-settings page functions. UsersFile builds expected file bytes from Profile rows.
 * Tests either compare a save against those bytes or write them and load them back. A global
 * environment lowers the hash work factor before any test runs, and one test raises it for a
 * single verifier. RecordingSink captures every message the code shows and feeds it queued
 * answers, so tests can check texts, captions and focus.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "StoresTestUtil.h"
#include "common/RecordBytes.h"
#include "common/TestEnv.h"
#include "core/TNDirs.h"
#include "core/TNRecord.h"
#include "core/TNText.h"
#include "online/TNKontext.h"
#include "online/TNNastaveni.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "stores/TNPasswordHash.h"
#include "stores/TNPrihlaseni.h"
#include "stores/TNSetup.h"
#include "stores/TNUsers.h"

namespace {

using kurk3test::MakeTempDir;
using kurk3test::ReadFileBytes;
using kurk3test::WriteFileBytes;

// One profile row of a users file, with its fields in the order UsersFile writes them.
struct Profile {
  const char* user;
  const char* display;
  const char* password;  // clear in a version-1 file, a verifier in version 2
  const char* hint;
  bool remember;
  bool autoLogin;
};

// Writes the header with the given version, then the current index and the profile count as I4,
// then four T8 texts and two bools per profile. The password text is written as given, so one
// layout serves both versions: a clear password for version 1 and a verifier string for version 2.
// The count always comes from the vector, which is why a prefix of these bytes can claim more
// profiles than it holds.
std::string UsersFile(int version, int32_t current, const std::vector<Profile>& profiles) {
  kurk3test::RecordBytes b;
  b.Header("QuenlorUsersFile", version).I4(current).I4(static_cast<int64_t>(profiles.size()));
  for (const auto& p : profiles)
    b.T8(p.user).T8(p.display).T8(p.password).T8(p.hint).B(p.remember).B(p.autoLogin);
  return b.Bytes();
}

// Verifiers with the full work factor are slow on a busy machine; one test keeps it.
class QuickHashes : public ::testing::Environment {
 public:
  // 1000 iterations keeps every Make and Verify in the other tests cheap.
  void SetUp() override { TNPasswordHash::SetIterations(1000); }
};
// The pointer is kept only so the registration runs during static initialisation; gtest owns the
// environment object.
const auto* const kQuick = ::testing::AddGlobalTestEnvironment(new QuickHashes);

// Only this verifier is made with kIterations. The setting is back at 1000 when Verify runs, and
// Verify must still accept the verifier, so the count it hashes with is read from the verifier
// string.
TEST(Users, VerifiersUseTheFullWorkFactor) {
  TNPasswordHash::SetIterations(TNPasswordHash::kIterations);
  TNString v;
  ASSERT_TRUE(TNPasswordHash::Make("heslo123", v));
  TNPasswordHash::SetIterations(1000);
  // rfind with position 0 is a prefix test. It requires the scheme name followed by 100000, so it
  // also pins kIterations to that number.
  EXPECT_EQ(v.Str().rfind("pbkdf2-sha256$100000$", 0), 0u) << v.Str();
  EXPECT_TRUE(TNPasswordHash::Verify(v, "heslo123"));
}

TEST(Users, PasswordVerifiers) {
  TNString v1, v2;
  ASSERT_TRUE(TNPasswordHash::Make("heslo123", v1));
  ASSERT_TRUE(TNPasswordHash::Make("heslo123", v2));
  EXPECT_NE(v1.Str(), v2.Str());  // a salt of its own each time
  // The typed text never appears inside its own verifier.
  EXPECT_EQ(v1.Str().find("heslo123"), std::string::npos);
  struct Case {
    TNString verifier;
    const char* typed;
    bool ok;
  };
  // Changes the character five from the end, writing 'B' if it was 'A' and 'A' otherwise, so the
  // copy always differs from v1 in exactly one place.
  std::string broken = v1.Str();
  broken[broken.size() - 5] = broken[broken.size() - 5] == 'A' ? 'B' : 'A';
  // An empty verifier matches only an empty password. Unusable() matches nothing, not even an
  // empty or one-character password. A zero iteration count and a bare clear password are both
  // rejected.
  const Case cases[] = {
      {v1, "heslo123", true},
      {v2, "heslo123", true},
      {v1, "heslo124", false},
      {v1, "", false},
      {v1, "HESLO123", false},
      {TNString(), "", true},
      {TNString(), "cokoli", false},
      {TNPasswordHash::Unusable(), "", false},
      {TNPasswordHash::Unusable(), "!", false},
      {TNString(broken.c_str()), "heslo123", false},
      {TNString("pbkdf2-sha256$0$AAAA$AAAA"), "", false},
      {TNString("heslo123"), "heslo123", false},  // a clear password is no verifier
  };
  for (const auto& c : cases)
    EXPECT_EQ(TNPasswordHash::Verify(c.verifier, c.typed), c.ok)
        << c.verifier.Str() << " / " << c.typed;
}

// Three ways Load falls back to the default profile: no file at all, an unknown version 3, and a
// version 2 file with zero profiles. Each case also checks that the fallback was written to disk.
TEST(Users, DefaultProfileWhenNothingLoads) {
  TNDirs dirs;
  std::string path = dirs.ToUsersFolder(false, false) + "users.dat";
  const std::string cases[] = {"", UsersFile(3, 0, {{"x", "X", "", "", true, true}}),
                               UsersFile(2, 0, {})};
  for (const auto& file : cases) {
    // The file is removed first so the default saved by the previous case does not turn into this
    // case's input. The result is ignored because the file may not exist yet.
    std::remove(path.c_str());
    // The empty entry means no file is written at all.
    if (!file.empty()) {
      ASSERT_TRUE(WriteFileBytes(path, file));
    }
    TNUsers users;
    users.Load(dirs);
    ASSERT_EQ(users.Count(), 1);
    EXPECT_EQ(users.current, 0);
    EXPECT_TRUE(users.loaded);
    EXPECT_EQ(users[0].userName.Str(), "admin");
    EXPECT_EQ(users[0].displayName.Str(), "Admin");
    EXPECT_FALSE(users.HasPassword(0));
    // Existing comment kept; the default profile logs in automatically.
    EXPECT_FALSE(users.RequiresLogin());  // the default profile logs in automatically
    TNUsers again;
    // A separate store reads the path, which proves Load saved what it fell back to.
    ASSERT_TRUE(again.LoadFile(path));  // and was saved
    EXPECT_EQ(again[0].userName.Str(), "admin");
  }
}

// TNKontext supplies the settings API (TNNastaveni) over its own users store. PridejProfil returns
// the new index, or -2 for a name that differs only in case. A profile made there starts with
// autoLogin on and remember off.
TEST(Users, TheSettingsApiChangesProfilesAndALoginWritesThem) {
  TNKontext k;
  TNNastaveni& n = *k.nastaveni;
  // The context starts with no profiles here, so the test adds one and makes it current itself.
  ASSERT_GE(k.users->Add("admin", "Admin", true, true, "", ""), 0);
  k.users->current = 0;
  EXPECT_FALSE(n.VyzadujePrihlaseni());
  EXPECT_EQ(n.PridejProfil("petr", "Petr", "pes", "heslo1"), 1);
  // "PETR" collides with the stored "petr" regardless of case.
  EXPECT_EQ(n.PridejProfil("PETR", "Jiný", "", ""), -2);
  ASSERT_EQ(n.PocetProfilu(), 2);
  EXPECT_EQ(n.JmenoProfilu(1).Str(), "petr");
  EXPECT_EQ(n.NapovedaHesla(1).Str(), "pes");
  EXPECT_TRUE(n.PrihlasujeSam(1));
  EXPECT_FALSE(n.PamatujeHeslo(1));
  EXPECT_TRUE(n.OverHeslo(1, "heslo1"));
  EXPECT_FALSE(n.OverHeslo(1, "heslo2"));
  n.ZmenNapovedu(1, "kocka");
  n.ZmenZobrazeneJmeno(1, TNText::FromUtf8("Petr Novák"));
  // The new password replaces heslo1, and the saved store later checks against heslo2.
  EXPECT_TRUE(n.ZmenHeslo(1, "heslo2"));

  // The login makes the profile current with its two choices and writes the list.
  ASSERT_TRUE(n.Prihlas(1, false, false));
  EXPECT_EQ(n.AktualniProfil(), 1);
  // With both flags cleared by the login and a password set, login is now required.
  EXPECT_TRUE(n.VyzadujePrihlaseni());
  TNUsers stored;
  // A fresh store reads the file, showing that Prihlas wrote the list and did not only change
  // memory.
  ASSERT_TRUE(stored.LoadFile(k.dirs->ToUsersFolder(false, false) + "users.dat"));
  ASSERT_EQ(stored.Count(), 2);
  EXPECT_EQ(stored.current, 1);
  EXPECT_EQ(stored[1].hint.Str(), "kocka");
  EXPECT_EQ(TNText::ToUtf8(stored[1].displayName), "Petr Novák");
  EXPECT_EQ(stored[1].rememberPassword, 0);
  EXPECT_EQ(stored[1].autoLogin, 0);
  EXPECT_TRUE(stored.CheckPassword(1, "heslo2"));

  // Indexes outside the list read as nothing and change nothing.
  for (int32_t i : {-1, 2}) {
    EXPECT_FALSE(n.PlatnyProfil(i)) << i;
    EXPECT_TRUE(n.JmenoProfilu(i).IsEmpty()) << i;
    EXPECT_FALSE(n.OverHeslo(i, "")) << i;
    EXPECT_FALSE(n.Prihlas(i, true, true)) << i;
    EXPECT_FALSE(n.ZmenHeslo(i, "x")) << i;
  }
  // The out-of-range Prihlas calls left the current profile where the valid login put it.
  EXPECT_EQ(n.AktualniProfil(), 1);
}

// A version 1 file holds the clear password, and CheckPassword compares against it. SaveFile then
// writes version 2, replacing the clear text with a verifier. The expected bytes can only be built
// after the save, because the salt is random.
TEST(Users, VersionOneLogsInAndIsSavedAsVersionTwo) {
  std::string path = MakeTempDir() + "users.dat";
  ASSERT_TRUE(WriteFileBytes(path, UsersFile(1, 1,
                                             {{"admin", "Admin", "", "", true, true},
                                              {"petr", "Petr", "tajne77", "sedm", false, true}})));
  TNUsers users;
  ASSERT_TRUE(users.LoadFile(path));
  ASSERT_EQ(users.Count(), 2);
  EXPECT_EQ(users.current, 1);
  EXPECT_TRUE(users.RequiresLogin());  // has a password and does not remember it
  EXPECT_TRUE(users.CheckPassword(1, "tajne77"));
  EXPECT_FALSE(users.CheckPassword(1, "tajne78"));
  // A profile with an empty password accepts an empty entry.
  EXPECT_TRUE(users.CheckPassword(0, ""));
  EXPECT_EQ(users[1].hint.Str(), "sedm");

  ASSERT_TRUE(users.SaveFile(path));
  std::string bytes = ReadFileBytes(path);
  // Version 2 with the verifier in the password field; the salt is random, so the verifier is
  // the one the store made.
  const std::string verifier = users[1].verifier.Str();
  EXPECT_EQ(verifier.rfind("pbkdf2-sha256$", 0), 0u) << verifier;
  EXPECT_EQ(bytes, UsersFile(2, 1,
                             {{"admin", "Admin", "", "", true, true},
                              {"petr", "Petr", verifier.c_str(), "sedm", false, true}}));
  // HoldsText looks for both the clear and the complemented form, so neither encoding of the old
  // password may survive.
  EXPECT_FALSE(HoldsText(bytes, "tajne77"));
  TNUsers again;
  ASSERT_TRUE(again.LoadFile(path));
  EXPECT_TRUE(again.CheckPassword(1, "tajne77"));
  // Once the password is a verifier, an empty entry no longer matches.
  EXPECT_FALSE(again.CheckPassword(1, ""));
  ASSERT_TRUE(again.SaveFile(path));
  // Equal bytes on the second save show that a loaded verifier is kept as read rather than made
  // again with a new salt.
  EXPECT_EQ(ReadFileBytes(path), bytes);  // read back identically
}

// Add lowercases the user name ("Admin" becomes "admin"), and display name and hint end up as
// CP1250 bytes. Add takes autoLogin before remember, the reverse of the file order. Jana's (false,
// true) is therefore written as remember true, autoLogin false.
TEST(Users, VersionTwoHasTheRecordLayoutByteForByte) {
  TNUsers users;
  users.Add("Admin", "Admin", true, true, "", "");
  users.Add("Jana", TNText::FromUtf8("Jana Dvořáková"), false, true, TNText::FromUtf8("kočka"), "");
  users.Add("petr", "Petr", true, false, "", "heslo1");
  users.current = 2;
  const std::string path = MakeTempDir() + "users.dat";
  ASSERT_TRUE(users.SaveFile(path));
  const std::string verifier = users[2].verifier.Str();
  ASSERT_FALSE(verifier.empty());
  const std::string dvorakova = TNText::Utf8ToCp1250("Jana Dvořáková");
  const std::string kocka = TNText::Utf8ToCp1250("kočka");
  EXPECT_EQ(ReadFileBytes(path),
            UsersFile(2, 2,
                      {{"admin", "Admin", "", "", true, true},
                       {"jana", dvorakova.c_str(), "", kocka.c_str(), true, false},
                       {"petr", "Petr", verifier.c_str(), "", false, true}}));

  // Read from bytes made by hand, every field lands where it belongs.
  ASSERT_TRUE(
      WriteFileBytes(path, UsersFile(2, 1,
                                     {{"ota", "Ota", "", "h1", false, true},
                                      {"eva", "Eva", verifier.c_str(), "h2", true, false}})));
  // The second half reverses direction: hand-made bytes with distinct hints and opposite flags
  // show that each field is read into its own member.
  TNUsers r;
  ASSERT_TRUE(r.LoadFile(path));
  ASSERT_EQ(r.Count(), 2);
  EXPECT_EQ(r.current, 1);
  EXPECT_EQ(r[1].userName.Str(), "eva");
  EXPECT_EQ(r[1].displayName.Str(), "Eva");
  EXPECT_EQ(r[1].verifier.Str(), verifier);
  EXPECT_EQ(r[1].hint.Str(), "h2");
  EXPECT_EQ(r[1].rememberPassword, 1);
  EXPECT_EQ(r[1].autoLogin, 0);
  EXPECT_TRUE(r.CheckPassword(1, "heslo1"));
  EXPECT_EQ(r[0].hint.Str(), "h1");
  EXPECT_EQ(r[0].rememberPassword, 0);
  EXPECT_EQ(r[0].autoLogin, 1);
}

// Add returns the new index, or -2 for a name equal to an existing one regardless of case. Find
// matches the whole name regardless of case, so a prefix gives -1. Every RequiresLogin row fits
// this rule: login is needed when autoLogin is off, or when a password is set but not remembered.
TEST(Users, AddFindAndRequiresLogin) {
  TNUsers users;
  EXPECT_EQ(users.Add("petr", "Petr", true, true, "", ""), 0);
  EXPECT_EQ(users.Add("Petr", "Jiný", true, true, "", ""), -2);
  EXPECT_EQ(users.Add("PETR", "Jiný", true, true, "", ""), -2);
  EXPECT_EQ(users.Add("Jana", "Jana", false, false, "nápověda", "abc123"), 1);
  EXPECT_EQ(users[1].userName.Str(), "jana");
  EXPECT_EQ(users.Find("JANA"), 1);
  EXPECT_EQ(users.Find("jan"), -1);
  struct Case {
    bool autoLogin, remember, password, needsLogin;
  };
  const Case cases[] = {
      {true, true, false, false}, {true, true, true, false},  {true, false, false, false},
      {true, false, true, true},  {false, true, false, true}, {false, false, true, true},
  };
  for (const auto& c : cases) {
    TNUsers u;
    // The index Add returns becomes current, so RequiresLogin judges this profile.
    u.current = u.Add("x", "X", c.autoLogin, c.remember, "", c.password ? "abc" : "");
    EXPECT_EQ(u.RequiresLogin(), c.needsLogin) << c.autoLogin << c.remember << c.password;
  }
}

// After RemoveAt(0) the list is bbb, ccc, ddd and current must drop from 2 to 1 to stay on ccc.
// Swap(0, 1) then moves ccc to the front, and current follows it to 0. Delete(2) removes ddd.
// Deleting ccc leaves bbb alone at 0, and deleting bbb brings back the default admin.
TEST(Users, RemovingKeepsCurrentAndNeverEmpties) {
  // The sink is built first and registers itself, so Delete's error message lands in it.
  RecordingSink sink;
  TNUsers users;
  for (const char* n : {"aaa", "bbb", "ccc", "ddd"}) users.Add(n, n, true, true, "", "");
  users.current = 2;  // ccc
  users.RemoveAt(0);
  EXPECT_EQ(users[users.current].userName.Str(), "ccc");
  users.Swap(0, users.current);
  EXPECT_EQ(users[users.current].userName.Str(), "ccc");
  EXPECT_TRUE(users.Delete(2));  // a profile after the current one
  EXPECT_EQ(users[users.current].userName.Str(), "ccc");
  // Index 7 is outside the list. Delete returns false and shows exactly one error with the caption
  // "Chyba".
  EXPECT_FALSE(users.Delete(7));
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].text,
            "Lokální uživatelský účet nemohl být vymazán, protože ID účtu nebylo nalezeno!\n");
  EXPECT_EQ(sink.shown[0].caption, "Chyba");
  // The current profile itself: the first becomes current.
  EXPECT_TRUE(users.Delete(users.current));
  EXPECT_EQ(users.Count(), 1);
  EXPECT_EQ(users.current, 0);
  // The last profile: the default one takes its place.
  EXPECT_TRUE(users.Delete(0));
  ASSERT_EQ(users.Count(), 1);
  EXPECT_EQ(users[0].userName.Str(), "admin");
  EXPECT_EQ(users.current, 0);
}

// Every prefix of a three-profile version 1 file, from empty to one byte short, is loaded. A
// failed load must leave the store as it was. A successful one must hold between one and three
// profiles in file order with current in range, even though the file names index 2 as current.
TEST(Users, TruncatedFilesKeepCompleteProfiles) {
  std::vector<Profile> profiles = {{"admin", "Admin", "", "", true, true},
                                   {"petr", "Petr", "tajne77", "hint", false, false},
                                   {"jana", "Jana", "", "", true, false}};
  std::string file = UsersFile(1, 2, profiles);
  std::string dir = MakeTempDir("prefix");
  for (size_t len = 0; len < file.size(); ++len) {
    std::string path = dir + "users.dat";
    ASSERT_TRUE(WriteFileBytes(path, file.substr(0, len)));
    TNUsers users;
    // This profile is not in the file, so finding it after a failed load proves the store was left
    // untouched.
    users.Add("drzeny", "Držený", true, true, "", "");
    users.current = 0;
    bool loaded = users.LoadFile(path);
    if (!loaded) {
      ASSERT_EQ(users.Count(), 1) << len;  // what the store held
      EXPECT_EQ(users[0].userName.Str(), "drzeny");
      continue;
    }
    ASSERT_GE(users.Count(), 1);
    ASSERT_LE(users.Count(), 3);
    EXPECT_GE(users.current, 0);
    EXPECT_LT(users.current, users.Count());
    for (int32_t i = 0; i < users.Count(); ++i)
      EXPECT_EQ(users[i].userName.Str(), profiles[i].user);
    // Whenever petr survives the cut, his clear password from the version 1 file still checks.
    if (users.Count() >= 2) {
      EXPECT_TRUE(users.CheckPassword(1, "tajne77"));
    }
  }
}

// The fixture wires a profile context to stores it owns and counts calls of finishStart. Its users
// are admin with no password, and petr with heslo1, autoLogin on and remember off.
class LoginPages : public ::testing::Test {
 protected:
  void SetUp() override {
    dirs.product = "KURK3";
    dirs.profile = "Admin";
    context.dirs = &dirs;
    context.setup = &setup;
    context.kontakty = &kontakty;
    context.archiv = &archiv;
    context.finishStart = [this] { ++finished; };
    users.Add("admin", "Admin", true, true, "", "");
    users.Add("petr", "Petr", true, false, "", "heslo1");
    users.current = 0;
  }
  TNDirs dirs;
  TNSetup setup;
  TNKontakty kontakty;
  TNArchiv archiv;
  TNUsers users;
  TNProfileContext context;
  RecordingSink sink;
  int finished = 0;
};

// PrihlasitUzivatele takes the selection, the typed text, the placeholder flag, then the remember
// and autoLogin check boxes. Every failure shows one "Chyba" message, sets the focus, leaves
// current alone and never calls finishStart.
TEST_F(LoginPages, LogInChecksSelectionAndPassword) {
  struct Case {
    int32_t selected;
    const char* typed;
    bool placeholder;
    bool ok;
    const char* message;
    TNLoginFocus focus;
  };
  const Case cases[] = {
      {-1, "", false, false, "Není vybrán žádný uživatel!", TNLoginFocus::UserList},
      {5, "", false, false, "Není vybrán žádný uživatel!", TNLoginFocus::UserList},
      {1, "heslo2", false, false, "Zadali jste špatné heslo!", TNLoginFocus::Password},
      {1, "", false, false, "Zadali jste špatné heslo!", TNLoginFocus::Password},
      // The placeholder opens only a profile that remembers its password.
      {1, "", true, false, "Zadali jste špatné heslo!", TNLoginFocus::Password},
  };
  for (const auto& c : cases) {
    sink.shown.clear();
    TNLoginFocus focus = TNLoginFocus::None;
    EXPECT_EQ(TNPrihlaseni::PrihlasitUzivatele(users, c.selected, c.typed, c.placeholder, true,
                                               true, context, &focus),
              c.ok);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, c.message);
    EXPECT_EQ(sink.shown[0].caption, "Chyba");
    EXPECT_EQ(focus, c.focus);
    EXPECT_EQ(users.current, 0);
  }
  EXPECT_EQ(finished, 0);

  // Success: current changes, the flags follow the check boxes, the profiles are saved and
  // the stores reloaded.
  kontakty.Pridej("Před přihlášením");
  sink.shown.clear();
  // Here remember is true and autoLogin false, which the flags checked below follow.
  EXPECT_TRUE(TNPrihlaseni::PrihlasitUzivatele(users, 1, "heslo1", false, true, false, context));
  EXPECT_TRUE(sink.shown.empty());
  EXPECT_EQ(users.current, 1);
  EXPECT_TRUE(users[1].rememberPassword);
  EXPECT_FALSE(users[1].autoLogin);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(kontakty.Pocet(), 0);
  TNUsers saved;
  ASSERT_TRUE(saved.LoadFile(dirs.ToUsersFolder(false, false) + "users.dat"));
  EXPECT_EQ(saved.current, 1);
  // Now the placeholder of the remembered password is enough.
  EXPECT_TRUE(TNPrihlaseni::PrihlasitUzivatele(users, 1, "", true, true, true, context));
  // A profile without a password logs in with an empty field.
  EXPECT_TRUE(TNPrihlaseni::PrihlasitUzivatele(users, 0, "", false, true, true, context));
}

// PridatNovehoUzivatele rejects a name already used regardless of case, a name shorter than 3
// characters, and a repeat field that differs from a filled one. An empty repeat is accepted, as
// in the "Jana" case. A created profile has autoLogin on and remember off, and its index is
// written through the pointer.
TEST_F(LoginPages, NewProfileMessages) {
  struct Case {
    const char* user;
    const char* pass;
    const char* repeat;
    bool ok;
    const char* caption;
    const char* text;
  };
  const Case cases[] = {
      {"Petr", "", "", false, "Uživatel již existuje",
       "Uživatelské jméno Petr již existuje!\nZadejte jiné uživatelské jméno.\nPoznámka: Na "
       "velikosti písmen nezáleží!"},
      {"ab", "", "", false, "Chyba",
       "Uživatelské jméno je příliš krátké!\nMinimální délka Uživatelského jména jsou 3 znaky."},
      {"novy", "abc1", "abc2", false, "Chyba",
       "Heslo a Heslo (znovu) nejsou stejná!\nObsah polí \"Nové heslo\" a \"Heslo (znovu)\" musí "
       "být shodný!"},
      {"Jana", "abc1", "", true, "Dokončeno",
       "Nový lokální uživatelský účet Jana byl úspěšně vytvořen.\nNyní se můžete přihlásit."},
      {"karel", "abc1", "abc1", true, "Dokončeno",
       "Nový lokální uživatelský účet karel byl úspěšně vytvořen.\nNyní se můžete přihlásit."},
  };
  for (const auto& c : cases) {
    sink.shown.clear();
    int32_t before = users.Count();
    int32_t index = -1;
    EXPECT_EQ(TNPrihlaseni::PridatNovehoUzivatele(users, c.user, "Zobrazené", c.pass, c.repeat, "",
                                                  &index),
              c.ok)
        << c.user;
    ASSERT_EQ(sink.shown.size(), 1u) << c.user;
    EXPECT_EQ(sink.shown[0].caption, c.caption);
    EXPECT_EQ(sink.shown[0].text, c.text);
    EXPECT_EQ(users.Count(), before + (c.ok ? 1 : 0));
    if (c.ok) {
      EXPECT_EQ(index, users.Count() - 1);
      EXPECT_TRUE(users.CheckPassword(index, "abc1"));
      EXPECT_TRUE(users[index].autoLogin);
      EXPECT_FALSE(users[index].rememberPassword);
    }
  }
}

// Tab 0 changes the password, tab 1 the hint and tab 2 the display name; any other number gets the
// unknown-error message. The cases run in order on petr's shared state. The second tab 0 case
// changes heslo1 to nove1, and the last tab 0 case, with empty new fields, removes the password. A
// success message always has the caption "Hotovo".
TEST_F(LoginPages, ProfileSettingsTabs) {
  int32_t petr = 1;
  struct Case {
    int tab;
    const char* password;
    const char* newPass;
    const char* newRepeat;
    const char* newText;
    bool ok;
    const char* message;
    TNLoginFocus focus;
  };
  const Case cases[] = {
      {0, "spatne", "", "", "", false, "Zadali jste špatné Původní heslo!",
       TNLoginFocus::CurrentPassword},
      {1, "spatne", "", "", "", false, "Zadali jste špatné heslo!", TNLoginFocus::Password},
      {2, "", "", "", "", false, "Zadali jste špatné heslo!", TNLoginFocus::Password},
      {1, "a b", "", "", "", false,
       "Heslo obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a čárek a čísla.",
       TNLoginFocus::Password},
      {1, "heslo1", "", "", "Moje nápověda", true, "Návodný text byl úspěšně změněn.",
       TNLoginFocus::None},
      {2, "heslo1", "", "", "Petr Novák", true, "Jméno bylo úspěšně změněno.", TNLoginFocus::None},
      {0, "heslo1", "nove1", "nove2", "", false,
       "Nové heslo a Nové heslo (znovu) nejsou stejná!\nObsah polí \"Nové heslo\" a \"Nové heslo "
       "(znovu)\" musí být shodný!",
       TNLoginFocus::RepeatPassword},
      {0, "heslo1", "nove1", "nove1", "", true, "Heslo bylo úspěšně změněno.", TNLoginFocus::None},
      {0, "nove1", "", "", "", true, "Heslo bylo úspěšně změněno.", TNLoginFocus::None},
      {9, "", "", "", "", false,
       "V aplikaci došlo k neznámé chybě!\nUkončete program a spusťte jej znovu.",
       TNLoginFocus::None},
  };
  for (const auto& c : cases) {
    sink.shown.clear();
    TNLoginFocus focus = TNLoginFocus::None;
    EXPECT_EQ(
        TNPrihlaseni::UlozNastaveniUzivatele(users, petr, c.tab, c.password, c.newPass, c.newRepeat,
                                             TNText::FromUtf8(c.newText), &focus),
        c.ok)
        << c.message;
    ASSERT_EQ(sink.shown.size(), 1u) << c.message;
    EXPECT_EQ(sink.shown[0].text, c.message);
    // The caption follows the outcome only, whichever tab ran.
    EXPECT_EQ(sink.shown[0].caption, c.ok ? "Hotovo" : "Chyba");
    EXPECT_EQ(focus, c.focus);
  }
  EXPECT_EQ(TNText::ToUtf8(users[petr].hint), "Moje nápověda");
  EXPECT_EQ(TNText::ToUtf8(users[petr].displayName), "Petr Novák");
  // Existing comment kept; the last change removed the password.
  EXPECT_FALSE(users.HasPassword(petr));  // the last change removed the password
}

// Tab 3 always asks first with Yes/No buttons, and each answer is taken from the sink's queue.
// After No nothing more is shown. After Yes the password decides, and a second message reports the
// result.
TEST_F(LoginPages, DeletingAsksFirst) {
  // No: nothing changes and nothing more is shown.
  sink.answers = {TNMsgResult::No};
  // A null focus pointer is accepted here.
  EXPECT_FALSE(TNPrihlaseni::UlozNastaveniUzivatele(users, 1, 3, "heslo1", "", "", "", nullptr));
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].caption, "Vymazání uživatelského účtu");
  EXPECT_EQ(sink.shown[0].text,
            "Opravdu si přejete vymazat lokální uživatelský účet \"Petr\"?\nVeškeré nastavení a "
            "data ve složce tohoto uživatelského účtu budou ztracena!");
  EXPECT_EQ(sink.shown[0].buttons, TNMsgButtons::YesNo);
  EXPECT_EQ(users.Count(), 2);

  // Yes with a wrong password: refused.
  sink.shown.clear();
  sink.answers = {TNMsgResult::Yes};
  EXPECT_FALSE(TNPrihlaseni::UlozNastaveniUzivatele(users, 1, 3, "heslo9", "", "", "", nullptr));
  ASSERT_EQ(sink.shown.size(), 2u);
  EXPECT_EQ(sink.shown[1].text, "Zadali jste špatné heslo!");
  EXPECT_EQ(users.Count(), 2);

  sink.shown.clear();
  sink.answers = {TNMsgResult::Yes};
  EXPECT_TRUE(TNPrihlaseni::UlozNastaveniUzivatele(users, 1, 3, "heslo1", "", "", "", nullptr));
  ASSERT_EQ(sink.shown.size(), 2u);
  EXPECT_EQ(sink.shown[1].text, "Lokální uživatelský účet \"Petr\" byl úspěšně vymazán.");
  EXPECT_EQ(sink.shown[1].caption, "Hotovo");
  EXPECT_EQ(users.Count(), 1);
  // The name is no longer found in any letter case.
  EXPECT_EQ(users.Find("petr"), -1);
}

}  // namespace
