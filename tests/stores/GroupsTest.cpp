// SPDX-License-Identifier: GPL-3.0-or-later
// Contact groups: the two tables of the groups database, their file groups.xml (whole bytes),
// what each change does to the memberships, and damaged files reported and kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/TestEnv.h"
#include "core/TNDirs.h"
#include "core/TNText.h"
#include "platform/TNDataFile.h"
#include "stores/TNSkupiny.h"
#include "tabledb/TNAppDatabases.h"
#include "tabledb/TNDatabase.h"

namespace {

namespace fs = std::filesystem;
using kurk3test::MakeTempDir;
using kurk3test::ReadFileBytes;
using kurk3test::WriteFileBytes;

TNString S(const char* utf8) {
  return TNText::FromUtf8(utf8);
}

std::string U(const TNString& s) {
  return TNText::ToUtf8(s);
}

std::vector<std::string> Jmena(const TNSkupiny& g) {
  std::vector<std::string> r;
  for (int32_t i = 0; i < g.Pocet(); ++i) r.push_back(U(g.Jmeno(i)));
  return r;
}

std::vector<std::string> KeptAside(const std::string& path) {
  std::vector<std::string> out;
  const fs::path p(path);
  const std::string prefix = p.filename().string() + ".damaged-";
  for (const auto& e : fs::directory_iterator(p.parent_path()))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
  return out;
}

const char kEmptyFile[] =
    "<groups version=\"1\">\n"
    "<table name=\"ConGroups\" rows=\"0\">\n<col>\n"
    "<item name=\"Name\" type=\"50\">Name</item>\n"
    "<item name=\"Note\" type=\"50\">Note</item>\n</col>\n</table>\n"
    "<table name=\"ConGroupMembers\" rows=\"0\">\n<col>\n"
    "<item name=\"ContactID\" type=\"50\">ContactID</item>\n"
    "<item name=\"Name\" type=\"50\">Name</item>\n</col>\n</table>\n"
    "</groups>\n";

TEST(Groups, TablesOfTheGroupsDatabase) {
  TNAppDatabases dbs;
  ASSERT_TRUE(dbs.Prepare());
  EXPECT_EQ(dbs.groups.TableCount(), 0);  // the groups store makes its own tables
  TNSkupiny g(dbs.groups);
  ASSERT_EQ(dbs.groups.TableCount(), 2);
  TNTable* t = dbs.groups.GetTable("ConGroups");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->ColumnCount(), 2);
  EXPECT_EQ(t->Column(0).name.Str(), "Name");
  EXPECT_EQ(t->Column(0).type, 50);
  EXPECT_EQ(t->Column(1).name.Str(), "Note");
  EXPECT_EQ(t->Column(1).type, 50);
  TNTable* m = dbs.groups.GetTable("ConGroupMembers");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->ColumnCount(), 2);
  EXPECT_EQ(m->Column(0).name.Str(), "ContactID");
  EXPECT_EQ(m->Column(0).type, 50);
  EXPECT_EQ(m->Column(1).name.Str(), "Name");
  // Again changes nothing.
  EXPECT_TRUE(TNSkupiny::Priprav(dbs.groups));
  EXPECT_EQ(dbs.groups.TableCount(), 2);
  EXPECT_EQ(t->ColumnCount(), 2);
  EXPECT_EQ(g.Text(), kEmptyFile);
}

TEST(Groups, ChangesAndTheirMemberships) {
  TNDatabase db;
  TNSkupiny g(db);
  EXPECT_EQ(g.Pridej(S("Rodina")), 0);
  EXPECT_EQ(g.Pridej(S("Práce")), 1);
  EXPECT_EQ(g.Pridej(S("Škola")), 2);
  // Empty and taken names are refused (letter case counts).
  EXPECT_EQ(g.Pridej(S("")), -1);
  EXPECT_EQ(g.Pridej(S("Rodina")), -1);
  EXPECT_EQ(g.Pridej(S("rodina")), 3);
  ASSERT_TRUE(g.Vymaz(3));

  EXPECT_TRUE(g.PridejClena(5, S("Rodina")));
  EXPECT_TRUE(g.PridejClena(7, S("Rodina")));
  EXPECT_TRUE(g.PridejClena(5, S("Rodina")));  // once only
  EXPECT_TRUE(g.PridejClena(5, S("Práce")));
  EXPECT_FALSE(g.PridejClena(5, S("Nikde")));
  EXPECT_FALSE(g.PridejClena(-1, S("Rodina")));
  EXPECT_TRUE(g.PridejClena(0, S("Práce")));  // the first contact's number
  EXPECT_TRUE(g.OdeberClena(0, S("Práce")));
  EXPECT_EQ(g.Clenove(S("Rodina")), (std::vector<int32_t>{5, 7}));
  ASSERT_EQ(g.SkupinyKontaktu(5).size(), 2u);
  EXPECT_EQ(U(g.SkupinyKontaktu(5)[1]), "Práce");

  // A rename takes the members along; a taken or empty name is refused.
  EXPECT_FALSE(g.Prejmenuj(0, S("Práce")));
  EXPECT_FALSE(g.Prejmenuj(0, S("")));
  EXPECT_TRUE(g.Prejmenuj(0, S("Rodina a přátelé")));
  EXPECT_EQ(g.Clenove(S("Rodina a přátelé")), (std::vector<int32_t>{5, 7}));
  EXPECT_TRUE(g.Clenove(S("Rodina")).empty());

  // Moves exchange groups with their notes and members.
  ASSERT_TRUE(g.NastavPoznamku(2, S("třída 5.B")));
  ASSERT_TRUE(g.Prohod(2, 1));
  EXPECT_EQ(Jmena(g), (std::vector<std::string>{"Rodina a přátelé", "Škola", "Práce"}));
  EXPECT_EQ(U(g.Poznamka(1)), "třída 5.B");
  EXPECT_EQ(g.Clenove(S("Práce")), (std::vector<int32_t>{5}));
  EXPECT_FALSE(g.Prohod(0, 3));

  // A deleted contact leaves every group; a deleted group takes only its memberships.
  EXPECT_TRUE(g.OdeberKontakt(5));
  EXPECT_FALSE(g.OdeberKontakt(5));
  EXPECT_TRUE(g.SkupinyKontaktu(5).empty());
  EXPECT_EQ(g.Clenove(S("Rodina a přátelé")), (std::vector<int32_t>{7}));
  ASSERT_TRUE(g.PridejClena(9, S("Škola")));
  ASSERT_TRUE(g.Vymaz(0));
  EXPECT_EQ(Jmena(g), (std::vector<std::string>{"Škola", "Práce"}));
  EXPECT_TRUE(g.SkupinyKontaktu(7).empty());
  // A new group of the deleted one's name starts empty.
  ASSERT_EQ(g.Pridej(S("Rodina a přátelé")), 2);
  EXPECT_TRUE(g.Clenove(S("Rodina a přátelé")).empty());
  EXPECT_TRUE(g.OdeberClena(9, S("Škola")));
  EXPECT_FALSE(g.OdeberClena(9, S("Škola")));
}

TEST(Groups, TheFileInWholeAndBackAgain) {
  const std::string dir = MakeTempDir("groups");
  TNDatabase db;
  TNSkupiny g(db);
  ASSERT_EQ(g.Pridej(S("Rodina")), 0);
  ASSERT_EQ(g.Pridej(S("A&B <\"C\">")), 1);
  // A carriage return stays as it is: the table reader of this file knows no entity for it.
  ASSERT_TRUE(g.NastavPoznamku(0, S("řádek 1\r\nřádek 2 &nbsp; &br;")));
  ASSERT_TRUE(g.PridejClena(12, S("A&B <\"C\">")));
  ASSERT_TRUE(g.PridejClena(3, S("Rodina")));
  // A deleted group and membership leave no row.
  ASSERT_EQ(g.Pridej(S("Pryč")), 2);
  ASSERT_TRUE(g.PridejClena(3, S("Pryč")));
  ASSERT_TRUE(g.Vymaz(2));
  ASSERT_TRUE(g.UlozSoubor(dir + "groups.xml"));
  const std::string expected =
      "<groups version=\"1\">\n"
      "<table name=\"ConGroups\" rows=\"2\">\n<col>\n"
      "<item name=\"Name\" type=\"50\">Name</item>\n"
      "<item name=\"Note\" type=\"50\">Note</item>\n</col>\n"
      "<row><item>Rodina</item><item>\xF8\xE1\x64\x65k 1\r&br;\xF8\xE1\x64\x65k 2 &amp;nbsp; "
      "&amp;br;</item></row>\n"
      "<row><item>A&amp;B &lt;&quot;C&quot;&gt;</item><item></item></row>\n"
      "</table>\n"
      "<table name=\"ConGroupMembers\" rows=\"2\">\n<col>\n"
      "<item name=\"ContactID\" type=\"50\">ContactID</item>\n"
      "<item name=\"Name\" type=\"50\">Name</item>\n</col>\n"
      "<row><item>12</item><item>A&amp;B &lt;&quot;C&quot;&gt;</item></row>\n"
      "<row><item>3</item><item>Rodina</item></row>\n"
      "</table>\n"
      "</groups>\n";
  EXPECT_EQ(ReadFileBytes(dir + "groups.xml"), expected);

  TNDataFile::Forget();
  TNDatabase db2;
  TNSkupiny h(db2);
  ASSERT_TRUE(h.NactiSoubor(dir + "groups.xml"));
  EXPECT_TRUE(TNDataFile::Reports().empty());
  EXPECT_EQ(Jmena(h), (std::vector<std::string>{"Rodina", "A&B <\"C\">"}));
  EXPECT_EQ(U(h.Poznamka(0)), "řádek 1\r\nřádek 2 &nbsp; &br;");
  EXPECT_EQ(h.Clenove(S("A&B <\"C\">")), (std::vector<int32_t>{12}));
  EXPECT_EQ(h.Clenove(S("Rodina")), (std::vector<int32_t>{3}));
  EXPECT_EQ(h.Text(), expected);

  // Loading again replaces what was there; a missing file is no groups and no report.
  ASSERT_TRUE(h.NactiSoubor(dir + "groups.xml"));
  EXPECT_EQ(h.Pocet(), 2);
  EXPECT_FALSE(h.NactiSoubor(dir + "none.xml"));
  EXPECT_TRUE(TNDataFile::Reports().empty());
}

TEST(Groups, AnEntityTypedAsTextIsHeldAsTheFileWillGiveItBack) {
  // The reader decodes "&amp;lt;" to "<": the groups never hold what the file cannot.
  TNDatabase db;
  TNSkupiny g(db);
  ASSERT_EQ(g.Pridej(S("a&lt;b")), 0);
  EXPECT_EQ(U(g.Jmeno(0)), "a<b");
  EXPECT_EQ(g.Najdi(S("a<b")), 0);
  EXPECT_EQ(g.Pridej(S("a<b")), -1);
  ASSERT_TRUE(g.NastavPoznamku(0, S("x &GT; y")));
  EXPECT_EQ(U(g.Poznamka(0)), "x > y");
}

TEST(Groups, ThroughTheContactsFolder) {
  TNDirs dirs;
  dirs.company = "Quenlor";
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  TNDatabase db;
  TNSkupiny g(db);
  ASSERT_EQ(g.Pridej(S("Rodina")), 0);
  ASSERT_TRUE(g.Uloz(dirs));
  EXPECT_TRUE(fs::exists(dirs.ToContactsFolder() + "groups.xml"));
  TNDatabase db2;
  TNSkupiny h(db2);
  ASSERT_TRUE(h.Nacti(dirs));
  EXPECT_EQ(Jmena(h), (std::vector<std::string>{"Rodina"}));
}

// A valid file of three groups and three memberships, damaged in several ways: each is
// reported, keeps what could be read, and is renamed aside whole before the next write.
TEST(Groups, DamagedFilesAreReportedAndKeptAside) {
  TNDatabase db;
  TNSkupiny g(db);
  for (const char* n : {"Rodina", "Práce", "Škola"}) g.Pridej(S(n));
  g.PridejClena(1, S("Rodina"));
  g.PridejClena(2, S("Práce"));
  g.PridejClena(3, S("Škola"));
  const std::string valid = g.Text();
  // from and to in UTF-8; the file holds Windows-1250.
  auto replace = [&valid](const char* fromUtf8, const char* toUtf8) {
    const std::string from = TNText::FromUtf8(fromUtf8).Str(), to = TNText::FromUtf8(toUtf8).Str();
    std::string s = valid;
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> groups;  // what loads
    size_t members;
  };
  const std::vector<Case> cases = {
      // Cut inside the membership table: the groups and no member come back.
      {"cut", valid.substr(0, valid.find("<row><item>2</item>")), {"Rodina", "Práce", "Škola"}, 0},
      {"row missing",
       replace("<row><item>Rodina</item><item></item></row>\n", ""),
       {"Práce", "Škola"},
       2},
      {"duplicate name",
       replace("<item>Práce</item><item></item>", "<item>Rodina</item><item>x</item>"),
       {"Rodina", "Škola"},
       2},
      {"bad contact id",
       replace("<row><item>3</item>", "<row><item>tři</item>"),
       {"Rodina", "Práce", "Škola"},
       2},
      {"no tables", "<groups version=\"1\">\n</groups>\n", {}, 0},
      {"garbage", std::string("\xFF\xFE\x00\x01garbage", 11), {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TNDataFile::Forget();
    const std::string dir = MakeTempDir("damaged");
    const std::string path = dir + "groups.xml";
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    TNDatabase d;
    TNSkupiny h(d);
    EXPECT_TRUE(h.NactiSoubor(path));
    EXPECT_EQ(Jmena(h), c.groups);
    size_t members = 0;
    for (int32_t i = 0; i < h.Pocet(); ++i) members += h.Clenove(h.Jmeno(i)).size();
    EXPECT_EQ(members, c.members);
    const auto reports = TNDataFile::Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].path, path);
    EXPECT_FALSE(reports[0].reason.empty());
    EXPECT_EQ(ReadFileBytes(path), c.bytes);  // reading alone changes nothing
    ASSERT_TRUE(h.UlozSoubor(path));
    const auto kept = KeptAside(path);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFileBytes(kept[0]), c.bytes);
    EXPECT_EQ(ReadFileBytes(path), h.Text());
    EXPECT_EQ(TNDataFile::Reports()[0].keptAs, kept[0]);
  }
  // A folder in the file's place is unreadable: reported, nothing loaded.
  TNDataFile::Forget();
  const std::string dir = MakeTempDir("folder");
  fs::create_directory(dir + "groups.xml");
  TNDatabase d;
  TNSkupiny h(d);
  EXPECT_FALSE(h.NactiSoubor(dir + "groups.xml"));
  EXPECT_EQ(TNDataFile::Reports().size(), 1u);
  TNDataFile::Forget();
}

}  // namespace
