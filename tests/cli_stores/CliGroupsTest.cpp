// SPDX-License-Identifier: GPL-3.0-or-later
// kurk3-cli groups: listing, adding, renaming, removing groups and their members, and the
// contacts' removal taking their memberships along.
#include <gtest/gtest.h>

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
#include "core/TNText.h"
#include "stores/TNSkupiny.h"
#include "tabledb/TNDatabase.h"

namespace {

using kurk3test::ReadFileBytes;
using kurk3test::WriteFileBytes;

using Result = kurk3test::CliResult;

// Runs the command line in-process through the shared helper and returns its exit status with the
// captured output and error text.
Result Cli(std::vector<std::string> args) {
  return kurk3test::RunCli(std::move(args));
}

class CliGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removes the whole data tree under XDG_DATA_HOME so each test starts without groups or
    // contacts, then sets the product and profile that the paths below are built from.
    std::filesystem::remove_all(std::string(std::getenv("XDG_DATA_HOME")) + "/Quenlor");
    dirs.product = "KURK3";
    dirs.profile = "Admin";
  }
  std::string GroupsPath() { return dirs.ToContactsFolder() + "groups.xml"; }
  // A contact added through the command line; its ID.
  std::string Contact(const char* name, const char* number) {
    Result r = Cli({"contacts", "add", "--name", name, "--number", number});
    EXPECT_EQ(r.status, 0) << r.err;
    // The add command prints the new contact's ID on its first line; everything from the first
    // newline on is dropped.
    return r.out.substr(0, r.out.find('\n'));
  }
  TNDirs dirs;
};

TEST_F(CliGroups, GroupsAndTheirMembers) {
  const std::string jana = Contact("Jana Nováková", "601222333");
  const std::string karel = Contact("Karel Veselý", "730111222");
  EXPECT_EQ(Cli({"groups", "list"}).out, "");

  EXPECT_EQ(Cli({"groups", "add", "Rodina", "--note", "nejbližší"}).status, 0);
  EXPECT_EQ(Cli({"groups", "add", "Škola"}).status, 0);
  Result r = Cli({"groups", "members", "Rodina", "--add", jana, karel});
  EXPECT_EQ(r.status, 0) << r.err;
  // A contact that is both added and removed in one call makes the whole call fail, so Škola still
  // has no members when the next line adds one.
  r = Cli({"groups", "members", "Škola", "--add", karel, "--add", jana, "--remove", jana});
  EXPECT_EQ(r.status, 1);  // the same contact both ways: nothing changes
  EXPECT_EQ(Cli({"groups", "members", "Škola", "--add", karel}).status, 0);

  // Each list line is name, note and member count separated by tabs; a group without a note leaves
  // an empty field, hence the double tab.
  EXPECT_EQ(Cli({"groups", "list"}).out, "Rodina\tnejbližší\t2\nŠkola\t\t1\n");
  EXPECT_EQ(Cli({"groups", "members", "Rodina"}).out,
            jana + "\tJana Nováková\t601222333\n" + karel + "\tKarel Veselý\t730111222\n");
  // In the JSON form members are bare contact IDs, and every element after the first starts on a
  // new line after a comma and a space.
  EXPECT_EQ(Cli({"groups", "list", "--json"}).out,
            "[{\"name\":\"Rodina\",\"note\":\"nejbližší\",\"members\":[" + jana + "," + karel +
                "]},\n {\"name\":\"Škola\",\"note\":\"\",\"members\":[" + karel + "]}]\n");
  EXPECT_EQ(Cli({"groups", "members", "Škola", "--json"}).out,
            "[{\"id\":" + karel + ",\"name\":\"Karel Veselý\",\"number\":\"730111222\"}]\n");

  // Rename keeps the members; remove takes them.
  EXPECT_EQ(Cli({"groups", "rename", "Rodina", "Rodina a přátelé"}).status, 0);
  EXPECT_EQ(Cli({"groups", "members", "Rodina a přátelé", "--remove", jana}).status, 0);
  EXPECT_EQ(Cli({"groups", "members", "Rodina a přátelé"}).out,
            karel + "\tKarel Veselý\t730111222\n");
  EXPECT_EQ(Cli({"groups", "remove", "Škola"}).status, 0);
  EXPECT_EQ(Cli({"groups", "list"}).out, "Rodina a přátelé\tnejbližší\t1\n");

  // The file holds exactly that.
  TNDatabase db;
  // The groups store reads the file back, and its Text must equal the raw bytes, so the file holds
  // exactly what the store writes for that content.
  TNSkupiny g(db);
  ASSERT_TRUE(g.NactiSoubor(GroupsPath()));
  EXPECT_EQ(ReadFileBytes(GroupsPath()), g.Text());
  EXPECT_EQ(g.Clenove(TNText::FromUtf8("Rodina a přátelé")),
            (std::vector<int32_t>{std::stoi(karel)}));
}

TEST_F(CliGroups, RemovingAContactTakesItOutOfEveryGroup) {
  const std::string jana = Contact("Jana", "601222333");
  const std::string karel = Contact("Karel", "730111222");
  ASSERT_EQ(Cli({"groups", "add", "A"}).status, 0);
  ASSERT_EQ(Cli({"groups", "add", "B"}).status, 0);
  ASSERT_EQ(Cli({"groups", "members", "A", "--add", jana, karel}).status, 0);
  ASSERT_EQ(Cli({"groups", "members", "B", "--add", jana}).status, 0);
  Result r = Cli({"contacts", "remove", jana});
  ASSERT_EQ(r.status, 0) << r.err;
  TNDatabase db;
  TNSkupiny g(db);
  ASSERT_TRUE(g.NactiSoubor(GroupsPath()));
  // After the contact is removed no group lists it, yet group B stays, now with zero members.
  EXPECT_TRUE(g.SkupinyKontaktu(std::stoi(jana)).empty());
  EXPECT_EQ(g.Clenove("A"), (std::vector<int32_t>{std::stoi(karel)}));
  EXPECT_EQ(Cli({"groups", "list"}).out, "A\t\t1\nB\t\t0\n");
}

TEST_F(CliGroups, RefusedInputChangesNothing) {
  const std::string jana = Contact("Jana", "601222333");
  ASSERT_EQ(Cli({"groups", "add", "Rodina"}).status, 0);
  const std::string before = ReadFileBytes(GroupsPath());
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // Every case is refused, and each is checked against groups.xml byte for byte. Status 1 marks a
  // refused value or a missing name or ID. Status 2 marks a usage error, such as an option that
  // belongs to another groups subcommand, an extra argument or a missing or unknown subcommand.
  const std::vector<Case> cases = {
      {{"groups", "add", "Rodina"}, 1, "Takto pojmenovaná skupina již existuje!"},
      {{"groups", "add", ""}, 1, "Vyplňte název skupiny!"},
      {{"groups", "add", "Rodina\xE2\x82\xAC\xE2\x98\x83"}, 1, "nelze uložit"},
      {{"groups", "rename", "Nikde", "Jinde"}, 1, "Skupina \"Nikde\" neexistuje."},
      {{"groups", "rename", "Rodina", ""}, 1, "Vyplňte název skupiny!"},
      {{"groups", "remove", "Nikde"}, 1, "neexistuje"},
      {{"groups", "members", "Rodina", "--add", "999"}, 1, "Kontakt s ID 999 neexistuje."},
      {{"groups", "members", "Rodina", "--add", "x"}, 1, "není ID kontaktu"},
      {{"groups", "members", "Rodina", "--remove", jana}, 1, "ve skupině není"},
      {{"groups", "members", "Nikde"}, 1, "neexistuje"},
      {{"groups", "list", "--add", jana}, 2, "patří k příkazu groups members"},
      {{"groups", "rename", "Rodina", "--note", "x", "Jiná"}, 2, "patří k příkazu groups add"},
      {{"groups", "members"}, 2, "Použití"},
      {{"groups", "members", "Rodina", "navíc"}, 2, "Nadbytečný argument"},
      {{"groups", "nothing"}, 2, "Použití"},
  };
  for (const Case& c : cases) {
    Result r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1] << " " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(GroupsPath()), before) << c.args[1];
  }
}

TEST_F(CliGroups, ADamagedFileIsReportedAndKeptAside) {
  ASSERT_EQ(Cli({"groups", "add", "Rodina"}).status, 0);
  ASSERT_EQ(Cli({"groups", "add", "Škola"}).status, 0);
  std::string bytes = ReadFileBytes(GroupsPath());
  // Cutting the file just before the members table leaves the groups readable but loses all
  // membership data.
  bytes.resize(bytes.find("<table name=\"ConGroupMembers\""));
  ASSERT_TRUE(WriteFileBytes(GroupsPath(), bytes));
  Result r = Cli({"groups", "list"});
  // A damaged file gives status 5, while the groups that could be read are still printed, each
  // with a count of zero, and the error names groups.xml.
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.out, "Rodina\t\t0\nŠkola\t\t0\n");
  EXPECT_NE(r.err.find("groups.xml"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileBytes(GroupsPath()), bytes);
  // A change keeps the damaged file aside and writes the groups that were read.
  r = Cli({"groups", "add", "Práce"});
  EXPECT_EQ(r.status, 5);
  bool kept = false;
  for (const auto& e : std::filesystem::directory_iterator(dirs.ToContactsFolder()))
    if (e.path().filename().string().rfind("groups.xml.damaged-", 0) == 0)
      kept = ReadFileBytes(e.path().string()) == bytes;
  EXPECT_TRUE(kept);
  // The rewritten file is whole again, so the list succeeds with status 0 and shows all three
  // groups in the order they were added.
  r = Cli({"groups", "list"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Rodina\t\t0\nŠkola\t\t0\nPráce\t\t0\n");
}

}  // namespace
