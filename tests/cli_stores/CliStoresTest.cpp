/*
 * Runs the kurk3-cli entry point in-process through kurk3cli::Run, with string streams for
 * standard input, output and error, and checks the settings, contacts, archive, profile, account,
 * proxy and signature commands against the files they leave behind. SetUp empties the data tree
 * before each test. Each test then builds its state either with earlier commands or by writing
 * store files directly through the store classes, and compares exit statuses, output lines and
 * file bytes. Snapshot joins the store files so a refused command can be shown to change nothing.
 * Lines and Fields split list output into lines and tab-separated fields. Tests that hold the
 * instance lock or set environment variables release or unset them before they end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/Cli.h"
#include "common/TestEnv.h"
#include "core/TNDirs.h"
#include "core/TNText.h"
#include "platform/TNInstanceLock.h"
#include "platform/TNTerminal.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"
#include "stores/TNUsers.h"

namespace {

using kurk3test::MakeTempDir;
using kurk3test::ReadFileBytes;
using kurk3test::WriteFileBytes;

// What one in-process run returned: the exit status and everything written to the output and error
// streams.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Puts "kurk3-cli" in front as the program name and builds a null-terminated argv whose pointers
// point into args, which lives until Run returns. The input string becomes standard input, so a
// test can feed passwords or other values; by default it is empty.
Result Cli(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), "kurk3-cli");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::istringstream in(input);
  std::ostringstream out, err;
  int status = kurk3cli::Run(static_cast<int>(args.size()), argv.data(), in, out, err);
  return {status, out.str(), err.str()};
}

// Splits on newline with getline, which drops the newline itself, so a trailing newline adds no
// empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream s(text);
  for (std::string l; std::getline(s, l);) lines.push_back(l);
  return lines;
}

// The contact lines without their ID field (a re-import numbers contacts anew).
std::string WithoutIds(const std::string& list) {
  std::string out;
  // Each line keeps everything from its first tab on, including that tab, so every line passed in
  // must hold at least one tab.
  for (const auto& line : Lines(list)) out += line.substr(line.find('\t')) + "\n";
  return out;
}

// Splits on every tab and keeps empty fields: "a\t\tb" gives three fields, and a trailing tab
// gives an empty last field. Newlines are not split, so the last field of a line can still end in
// "\n".
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    // When no tab is left, tab - start with npos still takes the rest of the line, and the loop
    // returns right after pushing it.
    f.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return f;
    start = tab + 1;
  }
}

class CliStores : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts from empty data folders.
    std::filesystem::remove_all(std::string(std::getenv("XDG_DATA_HOME")) + "/Quenlor");
    dirs.product = "KURK3";
    dirs.profile = "Admin";
  }
  std::string SetupPath() { return dirs.ToUsersFolder(true, true) + "setup.dat"; }
  std::string ContactsPath() { return dirs.ToContactsFolder() + "contacts.dat"; }
  std::string ArchivePath() { return dirs.ToMailFolder() + "sms-archive.dat"; }
  // The bytes of every store file, to show that a refused command changed nothing.
  std::string Snapshot() {
    // The "|" separators keep the bytes of one file from running into the next, so a change to any
    // of the four files changes the snapshot.
    return ReadFileBytes(SetupPath()) + "|" + ReadFileBytes(ContactsPath()) + "|" +
           ReadFileBytes(ArchivePath()) + "|" +
           ReadFileBytes(dirs.ToUsersFolder(false, false) + "users.dat");
  }
  TNDirs dirs;
};

TEST_F(CliStores, SettingsSetAndGetByType) {
  struct Case {
    std::vector<std::string> set;  // after "settings set"
    const char* key;
    const char* got;  // "settings get" output line
    int type;
  };
  // Each row is set and then read back; the last column is the type the file must record. Without
  // --type, an existing key keeps its type and a new key gets 51, and the word "ne" is stored as
  // 0.
  const Case cases[] = {
      {{"OknoX", "-20"}, "OknoX", "-20", 3},  // keeps its type 3
      {{"PovolitZvuk", "ne"}, "PovolitZvuk", "0", 4},
      {{"Brana", "65535"}, "Brana", "65535", 2},
      {{"Novy", "Žluťoučký kůň"}, "Novy", "Žluťoučký kůň", 51},  // a new key: text 51
      {{"TrideniKontaktu", "1", "--type", "4"}, "TrideniKontaktu", "1", 4},
      {{"Kratky", "a\tb", "--type=50"}, "Kratky", "a\\tb", 50},
      {{"Den", "29.2.2024", "--type", "90"}, "Den", "29.02.2024", 90},
      {{"Cas", "7:05", "--type", "91"}, "Cas", "07:05:00", 91},
      {{"Kdy", "1.1.2020 23:59:58", "--type", "92"}, "Kdy", "01.01.2020 23:59:58", 92},
      {{"Cisla", "1", "-2", "70000", "--type", "100"}, "Cisla", "3\t1\t-2\t70000", 100},
      {{"Bajty", "255", "0", "--type", "101"}, "Bajty", "2\t255\t0", 101},
      {{"Texty", "jedna", "dvě", "--type", "112"}, "Texty", "2\tjedna\tdvě", 112},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"settings", "set"};
    args.insert(args.end(), c.set.begin(), c.set.end());
    Result r = Cli(args);
    ASSERT_EQ(r.status, 0) << c.key << ": " << r.err;
    EXPECT_EQ(r.out, "");
    // The get must print the value in its display form plus a newline: a tab comes back as "\t",
    // 29.2.2024 as 29.02.2024, and a list as its count followed by the items, as in
    // "3\t1\t-2\t70000".
    Result g = Cli({"settings", "get", c.key});
    EXPECT_EQ(g.status, 0) << c.key;
    EXPECT_EQ(g.out, std::string(c.got) + "\n") << c.key;
  }
  // The file holds what was set, with the types.
  TNSetup s;
  // The saved file is read back with the settings store, so the type kept for every key is
  // checked, not only what the command prints.
  ASSERT_TRUE(s.LoadFile(SetupPath()));
  for (const auto& c : cases) EXPECT_EQ(s.GetType(c.key), c.type) << c.key;
  EXPECT_EQ(s.GetInt("OknoX"), -20);
  EXPECT_EQ(TNText::ToUtf8(s.GetText("Novy")), "Žluťoučký kůň");

  // list: one item a line, type, key, value, in file order.
  std::vector<std::string> lines = Lines(Cli({"settings", "list"}).out);
  ASSERT_EQ(lines.size(), static_cast<size_t>(s.Count()));
  EXPECT_EQ(lines[0], "4\tProxy_Pouzivat\t0");
  EXPECT_EQ(lines[7], "3\tOknoX\t-20");
  EXPECT_EQ(lines.back(), "112\tTexty\t2\tjedna\tdvě");
  // The JSON form keeps a date-time as one string but turns a text list into a JSON array.
  EXPECT_EQ(Cli({"settings", "get", "Kdy", "--json"}).out,
            "{\"key\":\"Kdy\",\"type\":92,\"value\":\"01.01.2020 23:59:58\"}\n");
  EXPECT_EQ(Cli({"settings", "get", "Texty", "--json"}).out,
            "{\"key\":\"Texty\",\"type\":112,\"value\":[\"jedna\",\"dvě\"]}\n");
}

TEST_F(CliStores, SettingsBadInputChangesNothing) {
  // This first set creates the setup file, so the snapshot covers real bytes and every refused
  // case below must leave them as they were.
  ASSERT_EQ(Cli({"settings", "set", "OknoY", "5"}).status, 0);
  std::string before = Snapshot();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // Status 1 is a value that does not fit, and status 2 a usage error. The bounds show in the
  // numbers: 65535 fits the type-2 key in the previous test, but 70000 is refused here. A
  // 256-character text is too long for type 50, 31.2.2020 is no date, and characters outside
  // Windows-1250 are refused.
  const Case cases[] = {
      {{"settings", "get", "NeniTakovy"}, 1, "Neznámý klíč nastavení: NeniTakovy"},
      {{"settings", "set", "OknoX", "abc"}, 1, "se nehodí k typu 3"},
      {{"settings", "set", "SirkaSidebaru", "70000"}, 1, "se nehodí k typu 2"},
      {{"settings", "set", "PovolitZvuk", "mozna"}, 1, "ano/ne"},
      {{"settings", "set", "X", "1", "--type", "7"}, 1, "Neznámý typ položky: 7"},
      {{"settings", "set", "X", "31.2.2020", "--type", "90"}, 1, "není datum"},
      {{"settings", "set", "X", std::string(256, 'a'), "--type", "50"}, 1, "příliš dlouhá"},
      {{"settings", "set", "X", "日本"}, 1, "Windows-1250"},
      {{"settings", "set", "OknoX", "1", "2"}, 1, "právě jednu hodnotu"},
      {{"settings", "set", "OknoX"}, 2, "Použití"},
      {{"settings", "frob"}, 2, "Použití"},
      {{"settings", "list", "--bogus"}, 2, "Neznámá volba: --bogus"},
  };
  for (const auto& c : cases) {
    Result r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1] << " " << (c.args.size() > 2 ? c.args[2] : "");
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(CliStores, ServicePasswordsAreMaskedAndProtected) {
  for (const char* key : {"Proxy_Pass", "SmsUcet_Pass", "SMSmanagerPass"})
    ASSERT_EQ(Cli({"settings", "set", key, "Heslo-007"}).status, 0) << key;
  // The same value goes to all three password keys; neither the value nor its byte-by-byte
  // complement (255 minus each byte) may appear in the setup file.
  std::string bytes = ReadFileBytes(SetupPath());
  std::string complemented = "Heslo-007";
  for (char& ch : complemented) ch = static_cast<char>(255 - static_cast<unsigned char>(ch));
  EXPECT_EQ(bytes.find("Heslo-007"), std::string::npos);
  EXPECT_EQ(bytes.find(complemented), std::string::npos);

  // Listing masks password values as eight stars in both the tab form and the JSON form; only
  // --reveal prints the stored value.
  std::string list = Cli({"settings", "list"}).out;
  EXPECT_EQ(list.find("Heslo-007"), std::string::npos);
  EXPECT_NE(list.find("51\tProxy_Pass\t********\n"), std::string::npos);
  EXPECT_EQ(Cli({"settings", "get", "SmsUcet_Pass"}).out, "********\n");
  EXPECT_EQ(Cli({"settings", "list", "--json"}).out.find("Heslo-007"), std::string::npos);
  EXPECT_EQ(Cli({"settings", "get", "SmsUcet_Pass", "--reveal"}).out, "Heslo-007\n");
  EXPECT_NE(Cli({"settings", "list", "--reveal"}).out.find("51\tSMSmanagerPass\tHeslo-007\n"),
            std::string::npos);
  // An empty password is shown empty, not as stars.
  ASSERT_EQ(Cli({"settings", "set", "Proxy_Pass", ""}).status, 0);
  EXPECT_EQ(Cli({"settings", "get", "Proxy_Pass"}).out, "\n");
}

TEST_F(CliStores, ContactsAddEditRemove) {
  // The first contact gets ID 0, printed on its own line. Its number is given with +420 and spaces
  // and stored as nine digits, and gender and reminder are given as words.
  Result a = Cli({"contacts", "add", "--name", "Žofie Malá", "--number", "+420 777 123 456",
                  "--gateway", "2", "--e-mail", "zofie@example.test", "--gender", "žena",
                  "--birthday", "3.4.1990", "--reminder", "ano", "--note", "první\nřádek"});
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, "0\n");
  ASSERT_EQ(Cli({"contacts", "add", "--name=Adam Bílý", "--number=603000111"}).status, 0);
  // Sorted by name: Adam first.
  std::vector<std::string> lines = Lines(Cli({"contacts", "list"}).out);
  ASSERT_EQ(lines.size(), 2u);
  // The fields follow the key order of the JSON form checked below: id, name, gender, birthday,
  // reminder, reserved, prefix, number, gateway, e-mail and note. A contact without a birthday
  // shows 01.01.1980, and a newline in the note appears as \n.
  EXPECT_EQ(lines[0], "1\tAdam Bílý\t0\t01.01.1980\t0\t\t0\t603000111\t0\t\t");
  EXPECT_EQ(
      lines[1],
      "0\tŽofie Malá\t1\t03.04.1990\t1\t\t0\t777123456\t2\tzofie@example.test\tprvní\\nřádek");

  // A gateway may be given by name as well as by number; this one is stored as 1, as the file
  // check below shows.
  ASSERT_EQ(Cli({"contacts", "edit", "1", "--number", "608999888", "--gateway", "vodafone"}).status,
            0);
  // The file is read directly. Index 0 there holds the contact with ID 1, and its name is
  // unchanged by the edit.
  TNKontakty k;
  ASSERT_TRUE(k.NactiSoubor(ContactsPath()));
  ASSERT_EQ(k.Pocet(), 2);
  EXPECT_EQ(k[0].mobil.Str(), "608999888");
  EXPECT_EQ(k[0].brana, 1);
  EXPECT_EQ(TNText::ToUtf8(k[0].jmeno), "Adam Bílý");

  // rfind with position 0 can only match at the very start, so this checks that the JSON array
  // begins with the edited contact.
  EXPECT_EQ(Cli({"contacts", "list", "--json"})
                .out.rfind("[{\"id\":1,\"name\":\"Adam "
                           "Bílý\",\"gender\":0,\"birthday\":\"1980-01-01\",\"reminder\":false,"
                           "\"reserved\":\"\",\"prefix\":0,\"number\":\"608999888\",\"gateway\":1,"
                           "\"email\":\"\",\"note\":\"\"},\n",
                           0),
            0u);
  // After ID 1 is removed only the other contact is listed; field 1 is the name.
  ASSERT_EQ(Cli({"contacts", "remove", "1"}).status, 0);
  lines = Lines(Cli({"contacts", "list"}).out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Fields(lines[0])[1], "Žofie Malá");
}

TEST_F(CliStores, ContactsBadInputChangesNothing) {
  ASSERT_EQ(Cli({"contacts", "add", "--name", "Eva", "--number", "777000111"}).status, 0);
  std::string before = Snapshot();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // Each case fails before anything is written: status 1 for a bad value or a missing ID, status 2
  // for a usage error such as an edit with no field or an unknown option. Eight digits or a letter
  // fail the nine-digit rule. Removing 0 and 99 together fails on 99, and contact 0 stays too.
  const Case cases[] = {
      {{"contacts", "add", "--name", "X", "--number", "77700011"}, 1, "není devítimístné"},
      {{"contacts", "add", "--name", "X", "--number", "77700011a"}, 1, "není devítimístné"},
      {{"contacts", "add", "--name", "X", "--gateway", "4"}, 1, "Brána \"4\" neexistuje"},
      {{"contacts", "add", "--name", "X", "--birthday", "30.2.2001"}, 1, "není platné datum"},
      {{"contacts", "add", "--name", "X", "--email", "bez-zavinace"}, 1, "E-mail"},
      {{"contacts", "add", "--name", "X", "--gender", "3"}, 1, "Pohlaví"},
      {{"contacts", "add", "--number", "777000222"}, 1, "Jméno kontaktu je povinné"},
      {{"contacts", "add", "--name", "  "}, 1, "nesmí být prázdné"},
      {{"contacts", "edit", "99", "--name", "Y"}, 1, "Kontakt s ID 99 neexistuje"},
      {{"contacts", "edit", "0"}, 2, "aspoň jedno pole"},
      {{"contacts", "remove", "0", "99"}, 1, "Kontakt s ID 99 neexistuje"},
      {{"contacts", "add", "--name", "X", "--colour", "red"}, 2, "Neznámá volba: --colour"},
  };
  for (const auto& c : cases) {
    Result r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(), before) << c.says;
  }
}

TEST_F(CliStores, VCardAndCsvRoundTrip) {
  // The note holds a semicolon, a comma, a newline, 120 x's and accented letters, so vCard
  // escaping, line folding and CSV quoting are all exercised.
  const std::string longNote = "Dlouhá poznámka se středníkem; čárkou, a\nnovým řádkem " +
                               std::string(120, 'x') + " ěščřžýáíé";
  ASSERT_EQ(Cli({"contacts", "add", "--name", "Jiří Černý", "--number", "608123456", "--birthday",
                 "31.12.1999", "--reminder", "1", "--gender", "2", "--gateway", "6", "--note",
                 longNote, "--email", "jiri@example.test"})
                .status,
            0);
  // A second contact with only a name shows how empty fields are written in both formats.
  ASSERT_EQ(Cli({"contacts", "add", "--name", "Bez čísla"}).status, 0);
  // The list taken before any export is the reference that both imports must reproduce.
  std::string original = WithoutIds(Cli({"contacts", "list"}).out);
  for (const char* file : {"kontakty.vcf", "kontakty.csv"}) {
    std::string path = MakeTempDir("export") + file;
    Result e = Cli({"contacts", "export", path});
    ASSERT_EQ(e.status, 0) << e.err;
    std::string text = ReadFileBytes(path);
    if (std::string(file).find(".vcf") != std::string::npos) {
      // Lines end in CR LF and fold at 75 octets without cutting a letter; ";" "," and the line
      // break of a value are escaped.
      // In the address book's order, by name.
      EXPECT_EQ(text,
                "BEGIN:VCARD\r\n"
                "VERSION:3.0\r\n"
                "FN:Bez čísla\r\n"
                "N:čísla;Bez;;;\r\n"
                "END:VCARD\r\n"
                "BEGIN:VCARD\r\n"
                "VERSION:3.0\r\n"
                "FN:Jiří Černý\r\n"
                "N:Černý;Jiří;;;\r\n"
                "TEL;TYPE=CELL:+420608123456\r\n"
                "EMAIL;TYPE=INTERNET:jiri@example.test\r\n"
                "BDAY:1999-12-31\r\n"
                "X-GENDER:M\r\n"
                "NOTE:Dlouhá poznámka se středníkem\\; čárkou\\, a\\nnovým řádkem xxxx\r\n"
                " " +
                    std::string(74, 'x') +
                    "\r\n"
                    " " +
                    std::string(42, 'x') +
                    " ěščřžýáíé\r\n"
                    "X-KURK3-GATEWAY:6\r\n"
                    "X-KURK3-REMINDER:1\r\n"
                    "END:VCARD\r\n");
      // getline keeps the CR of each CR LF ending, so a line folded at 75 octets measures 76 here.
      // The first continuation line is one space plus 74 x's, exactly 75 octets.
      for (const auto& line : Lines(text)) EXPECT_LE(line.size(), 76u) << line;  // folded
    } else {
      // The CSV has this fixed header and column order and CR LF line ends. The note is quoted
      // because it holds commas and a newline, and the contact without data writes 0 for gateway,
      // gender and reminder.
      EXPECT_EQ(text,
                "name,number,gateway,email,gender,birthday,reminder,note\r\n"
                "Bez čísla,,0,,0,,0,\r\n"
                "Jiří Černý,608123456,6,jiri@example.test,2,1999-12-31,1,\"" +
                    longNote + "\"\r\n");
    }
    // Deleting contacts.dat empties the address book, so the import must add both contacts, and
    // importing the same file again must find both already there.
    std::filesystem::remove(ContactsPath());
    Result i = Cli({"contacts", "import", path});
    ASSERT_EQ(i.status, 0) << file << ": " << i.err;
    EXPECT_EQ(i.out, "Přidáno kontaktů: 2, už v adresáři: 0\n");
    EXPECT_EQ(WithoutIds(Cli({"contacts", "list"}).out), original) << file;
    // Importing again adds nothing twice.
    EXPECT_EQ(Cli({"contacts", "import", path}).out, "Přidáno kontaktů: 0, už v adresáři: 2\n");
  }
}

TEST_F(CliStores, AnExportOfContactsOfEveryStoredGatewayImportsBack) {
  // The window's contact editor stores gateway 4 for its "----------" row.
  TNKontakty book;
  // One contact per stored gateway from 0 to 6, each with its own nine-digit number, written
  // straight to the file through the store rather than through the add command.
  for (int gateway = 0; gateway <= 6; ++gateway) {
    const int32_t i = book.Pridej(TNText::FromUtf8(("Brána " + std::to_string(gateway)).c_str()));
    ASSERT_GE(i, 0);
    book[i].mobil = ("60800000" + std::to_string(gateway)).c_str();
    book[i].brana = gateway;
  }
  ASSERT_TRUE(book.UlozSoubor(ContactsPath()));
  const std::string original = WithoutIds(Cli({"contacts", "list"}).out);
  for (const char* file : {"kontakty.vcf", "kontakty.csv"}) {
    SCOPED_TRACE(file);
    const std::string path = MakeTempDir("export") + file;
    Result e = Cli({"contacts", "export", path});
    ASSERT_EQ(e.status, 0) << e.err;
    std::filesystem::remove(ContactsPath());
    // Each format must carry all seven gateways back, including 4, which the edit command at the
    // end refuses.
    Result i = Cli({"contacts", "import", path});
    ASSERT_EQ(i.status, 0) << i.err;
    EXPECT_EQ(i.out, "Přidáno kontaktů: 7, už v adresáři: 0\n");
    EXPECT_EQ(WithoutIds(Cli({"contacts", "list"}).out), original);
  }
  // Typed by hand it is still no gateway to choose.
  Result r = Cli({"contacts", "edit", "1", "--gateway", "4"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Brána \"4\" neexistuje"), std::string::npos) << r.err;
}

TEST_F(CliStores, ImportsVCardsOfOtherPrograms) {
  // Two cards in other styles. The first is version 2.1 with a quoted-printable name and two phone
  // types. The second is a lower-case 3.0 card with a grouped FN line, a folded line continued
  // after two spaces, a basic-format birthday and escaped note characters.
  const std::string cards =
      "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Nov=C3=A1k;Petr;;;\n"
      "TEL;HOME:+420 222 333 444\nTEL;CELL:00420777888999\nEND:VCARD\n"
      "begin:vcard\nversion:3.0\nitem1.FN:Marie\n  "
      "Dlouhé\nEMAIL:marie@example.test\nBDAY:19850704\n"
      "NOTE:a\\, b\\; c\\nd\nend:vcard\n";
  std::string path = MakeTempDir() + "cizi.vcf";
  ASSERT_TRUE(WriteFileBytes(path, cards));
  Result r = Cli({"contacts", "import", path});
  ASSERT_EQ(r.status, 0) << r.err;
  TNKontakty k;
  ASSERT_TRUE(k.NactiSoubor(ContactsPath()));
  ASSERT_EQ(k.Pocet(), 2);
  // Unfolding removes only the first of the two leading spaces, so "Marie" and "Dlouhé" end up one
  // space apart.
  EXPECT_EQ(TNText::ToUtf8(k[0].jmeno), "Marie Dlouhé");
  EXPECT_EQ(k[0].email.Str(), "marie@example.test");
  EXPECT_EQ(k[0].narozeni.year, 1985);
  EXPECT_EQ(k[0].narozeni.month, 7);
  EXPECT_EQ(k[0].poznamka.Str(), "a, b; c\nd");
  EXPECT_EQ(TNText::ToUtf8(k[1].jmeno), "Petr Novák");
  // The CELL number 00420777888999 loses its country prefix and is kept instead of the home
  // number.
  EXPECT_EQ(k[1].mobil.Str(), "777888999");  // the mobile number wins
}

TEST_F(CliStores, BrokenImportsChangeNothing) {
  ASSERT_EQ(Cli({"contacts", "add", "--name", "Eva"}).status, 0);
  std::string before = Snapshot();
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"a.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Ota\n", "chybí END:VCARD"},
      {"b.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN Ota\nEND:VCARD\n", "řádku 3"},
      {"c.vcf", "FN:Ota\n", "mimo BEGIN:VCARD"},
      {"d.vcf", "BEGIN:VCARD\nBEGIN:VCARD\nEND:VCARD\n", "uvnitř jiné vizitky"},
      {"e.vcf", "BEGIN:VCARD\nVERSION:3.0\nTEL:777000111\nEND:VCARD\n", "nemá jméno"},
      {"f.vcf", "BEGIN:VCARD\nVERSION:9.9\nFN:Ota\nEND:VCARD\n", "nepodporovaná verze"},
      {"g.vcf", "", "žádnou vizitku"},
      {"h.vcf", "BEGIN:VCARD\nFN:Ota\nTEL:12345\nEND:VCARD\nBEGIN:VCARD\nFN:Ema\nEND:VCARD\n",
       "není devítimístné"},
      {"i.csv", "name,number\nOta,777000111\nEma\n", "1 polí místo 2"},
      {"j.csv", "name,telefon\nOta,777000111\n", "Neznámý sloupec CSV"},
      {"k.csv", "name,number\n\"Ota,777000111\n", "neuzavřené uvozovky"},
      {"l.csv", "name,number\nOta,777\n", "není devítimístné"},
      {"m.csv", "name,gateway\nOta,7\n", "Brána \"7\" neexistuje"},
  };
  for (const auto& c : cases) {
    std::string path = MakeTempDir() + c.name;
    ASSERT_TRUE(WriteFileBytes(path, c.text));
    Result r = Cli({"contacts", "import", path});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(Snapshot(), before) << c.name;
  }
  // A file that does not exist is refused with the same status.
  EXPECT_EQ(Cli({"contacts", "import", MakeTempDir() + "missing.vcf"}).status, 1);
}

TEST_F(CliStores, ArchiveListRemoveClear) {
  TNArchiv a;
  // The three messages get days 10, 11 and 12 as IDs 0, 1 and 2, and the list prints the newest
  // one, ID 2, first.
  for (int i = 0; i < 3; ++i) {
    int32_t n = a.Pridej(0, "777000111", false, ("zprava " + std::to_string(i)).c_str(), "Eva", 2);
    a[n].odeslano.day = static_cast<uint16_t>(10 + i);
  }
  a.Serad(1, false);
  ASSERT_TRUE(a.Uloz(dirs));
  std::vector<std::string> lines = Lines(Cli({"archive", "list"}).out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "2\t12.01.1980 12:00:00\t0\t777000111\t2\tEva\tzprava 2");
  EXPECT_EQ(Cli({"archive", "list", "--json"})
                .out.rfind("[{\"id\":2,\"sent\":\"12.01.1980 "
                           "12:00:00\",\"prefix\":0,\"number\":\"777000111\",\"gateway\":2,"
                           "\"name\":\"Eva\",\"text\":\"zprava 2\"},\n",
                           0),
            0u);

  std::string before = Snapshot();
  // An ID that does not exist and a word that is no ID both fail with status 1 and leave every
  // file unchanged.
  EXPECT_EQ(Cli({"archive", "remove", "7"}).status, 1);
  EXPECT_EQ(Cli({"archive", "remove", "x"}).status, 1);
  EXPECT_EQ(Snapshot(), before);
  // Several IDs can be removed in one call; of the three, only ID 1 is left.
  ASSERT_EQ(Cli({"archive", "remove", "2", "0"}).status, 0);
  lines = Lines(Cli({"archive", "list"}).out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Fields(lines[0])[0], "1");
  ASSERT_EQ(Cli({"archive", "clear"}).status, 0);
  EXPECT_EQ(Cli({"archive", "list"}).out, "");
  // After clear the archive keeps counting: the next number is still 3, so IDs 0 to 2 are not
  // given out again.
  TNArchiv r;
  ASSERT_TRUE(r.NactiSoubor(ArchivePath()));
  EXPECT_EQ(r.DalsiCislo(), 3);  // numbers keep counting
}

TEST_F(CliStores, ProfilesList) {
  // Without users.dat one default profile is listed. Its fields are user, name, masked password,
  // hint and two flags that the JSON form calls remember and autoLogin.
  EXPECT_EQ(Cli({"profiles", "list"}).out, "admin\tAdmin\t\t\t1\t1\n");
  TNUsers users;
  users.Add("admin", "Admin", true, true, "", "");
  users.Add("petr", TNText::FromUtf8("Petr Novák"), false, false, "sedm", "tajne7");
  // current = 1 marks the second profile, and only the JSON form reports it.
  users.current = 1;
  ASSERT_TRUE(users.Save(dirs));
  Result r = Cli({"profiles", "list"});
  EXPECT_EQ(r.out, "admin\tAdmin\t\t\t1\t1\npetr\tPetr Novák\t********\tsedm\t0\t0\n");
  // The stored password form must not appear; the tab listing shows eight stars when a password is
  // set and an empty field when it is not.
  EXPECT_EQ(r.out.find("pbkdf2"), std::string::npos);
  std::string json = Cli({"profiles", "list", "--json"}).out;
  EXPECT_NE(
      json.find("{\"user\":\"petr\",\"name\":\"Petr Novák\",\"password\":true,\"hint\":\"sedm\","
                "\"remember\":false,\"autoLogin\":false,\"current\":true}"),
      std::string::npos);
}

TEST_F(CliStores, WhileTheProgramRunsChangesAreRefused) {
  ASSERT_EQ(Cli({"contacts", "add", "--name", "Eva", "--number", "777000111"}).status, 0);
  TNArchiv a;
  a.Pridej(0, "777000111", false, "x", "", 1);
  ASSERT_TRUE(a.Uloz(dirs));
  std::string vcf = MakeTempDir() + "k.vcf";
  ASSERT_TRUE(WriteFileBytes(vcf, "BEGIN:VCARD\nFN:Ota\nEND:VCARD\n"));
  // The snapshot is taken once the contacts and archive files exist, so each refused change below
  // is compared with real content.
  std::string before = Snapshot();

  // While the instance lock is held under the product name, every changing command ends with
  // status 3 and a message that the program is running.
  TNInstanceLock running("KURK3");
  ASSERT_TRUE(running.Acquire());
  const std::vector<std::vector<std::string>> changing = {
      {"settings", "set", "OknoX", "5"},
      {"contacts", "add", "--name", "Ota"},
      {"contacts", "edit", "0", "--name", "Ota"},
      {"contacts", "remove", "0"},
      {"contacts", "import", vcf},
      {"archive", "remove", "0"},
      {"archive", "clear"},
  };
  for (const auto& args : changing) {
    Result r = Cli(args);
    EXPECT_EQ(r.status, 3) << args[0] << " " << args[1];
    EXPECT_NE(r.err.find("je právě spuštěn"), std::string::npos);
    EXPECT_EQ(Snapshot(), before);
  }
  // Reading commands still work while the lock is held, and so does export, which writes only to a
  // temporary folder outside the data tree.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"settings", "list"},
                                             {"settings", "get", "OknoX"},
                                             {"contacts", "list"},
                                             {"archive", "list"},
                                             {"profiles", "list"},
                                             {"contacts", "export", MakeTempDir() + "o.csv"}}) {
    EXPECT_EQ(Cli(args).status, 0) << args[0] << " " << args[1];
  }
  EXPECT_EQ(Snapshot(), before);
  running.Release();
  EXPECT_EQ(Cli({"settings", "set", "OknoX", "5"}).status, 0);
}

TEST_F(CliStores, ReadingCommandsWriteNothing) {
  // Only the earlier product folder holds settings and archive, and there is no users.dat:
  // the window program would import and create files, a reader must not.
  std::string earlierSetup = dirs.ToUsersFolder(true, false) + "SMS Pigeon 2009/";
  // Setup goes into a subfolder for an earlier product, and the archive goes beside where
  // setup.dat normally sits instead of into the mail folder that ArchivePath uses.
  std::filesystem::create_directories(earlierSetup);
  TNSetup old;
  old.SetInt("OknoX", 33);
  ASSERT_TRUE(old.SaveFile(earlierSetup + "setup.dat"));
  TNArchiv archive;
  archive.Pridej(0, "777000111", false, "stara", "", 1);
  ASSERT_TRUE(archive.UlozSoubor(dirs.ToUsersFolder(true, true) + "sms-archive.dat"));

  // Readers still see the older data: the setting 33 and the old message, whose field 6 ends in
  // the newline of the single output line.
  EXPECT_EQ(Cli({"settings", "get", "OknoX"}).out, "33\n");
  EXPECT_EQ(Fields(Cli({"archive", "list"}).out)[6], "stara\n");
  EXPECT_EQ(Cli({"profiles", "list"}).status, 0);
  EXPECT_EQ(Cli({"contacts", "list"}).status, 0);
  EXPECT_EQ(Cli({"settings", "list", "--json"}).status, 0);
  // After the reads, none of this product's store files and no users.dat may exist, and the old
  // archive is still where it was.
  EXPECT_FALSE(std::filesystem::exists(SetupPath()));
  EXPECT_FALSE(std::filesystem::exists(ArchivePath()));
  EXPECT_FALSE(std::filesystem::exists(ContactsPath()));
  EXPECT_FALSE(std::filesystem::exists(dirs.ToUsersFolder(false, false) + "users.dat"));
  EXPECT_TRUE(std::filesystem::exists(dirs.ToUsersFolder(true, true) + "sms-archive.dat"));
  // A changing command imports as the program does.
  ASSERT_EQ(Cli({"settings", "set", "OknoY", "4"}).status, 0);
  TNSetup s;
  ASSERT_TRUE(s.LoadFile(SetupPath()));
  // The first changing command brings the old value 33 into the new file alongside the value it
  // set.
  EXPECT_EQ(s.GetInt("OknoX"), 33);
  EXPECT_EQ(s.GetInt("OknoY"), 4);
}

// The files renamed aside from path.
std::vector<std::string> KeptAside(const std::string& path) {
  std::vector<std::string> out;
  std::filesystem::path p(path);
  for (const auto& e : std::filesystem::directory_iterator(p.parent_path()))
    if (e.path().filename().string().rfind(p.filename().string() + ".damaged-", 0) == 0)
      out.push_back(e.path().string());
  return out;
}

TEST_F(CliStores, DamagedFilesAreReportedKeptAsideAndTheirRecordsKept) {
  ASSERT_EQ(Cli({"contacts", "add", "--name", "Eva", "--number", "777000111"}).status, 0);
  ASSERT_EQ(Cli({"contacts", "add", "--name", "Jan", "--number", "777000222"}).status, 0);
  ASSERT_EQ(Cli({"settings", "set", "SMSmanagerLogin", "pepa"}).status, 0);
  struct Case {
    std::string path;
    size_t countAt;  // the record count's offset
    std::vector<std::string> change;
  };
  // Raising the byte at countAt by one makes the header claim one record more than the file holds.
  const Case cases[] = {
      {ContactsPath(), 2 + 15 + 2 + 4, {"contacts", "add", "--name", "Ota"}},
      {SetupPath(), 2 + 15 + 2, {"settings", "set", "OknoX", "7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string bytes = ReadFileBytes(c.path);
    bytes[c.countAt] = static_cast<char>(bytes[c.countAt] + 1);  // one more than it holds
    ASSERT_TRUE(WriteFileBytes(c.path, bytes));
    // A reading command reports and writes nothing.
    Result read = Cli({c.change[0], "list"});
    EXPECT_EQ(read.status, 5);
    EXPECT_NE(read.err.find(c.path), std::string::npos) << read.err;
    EXPECT_EQ(ReadFileBytes(c.path), bytes);
    // A changing command keeps the original aside before it writes.
    Result r = Cli(c.change);
    // The changing command also ends with status 5; exactly one copy is kept aside, the message
    // names it, and it holds the damaged bytes unchanged.
    EXPECT_EQ(r.status, 5);
    ASSERT_EQ(KeptAside(c.path).size(), 1u);
    EXPECT_NE(r.err.find(KeptAside(c.path)[0]), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(KeptAside(c.path)[0]), bytes);
    // The new file is whole again.
    EXPECT_EQ(Cli({c.change[0], "list"}).status, 0);
  }
  // The records read from the damaged files survive: both earlier contacts plus the added one, and
  // the login set before along with the new OknoX.
  std::vector<std::string> names;
  for (const auto& line : Lines(Cli({"contacts", "list"}).out)) names.push_back(Fields(line)[1]);
  EXPECT_EQ(names, (std::vector<std::string>{"Eva", "Jan", "Ota"}));
  EXPECT_EQ(Cli({"settings", "get", "SMSmanagerLogin"}).out, "pepa\n");
  EXPECT_EQ(Cli({"settings", "get", "OknoX"}).out, "7\n");
}

TEST_F(CliStores, PasswordsFromStandardInputAndTooLongOnesRefused) {
  // Only the first line of standard input is taken; the rest is ignored.
  Result r = Cli({"settings", "set", "SMSmanagerPass", "--stdin"}, "tajne heslo\nnic dal\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Cli({"settings", "get", "SMSmanagerPass", "--reveal"}).out, "tajne heslo\n");
  // Left out for a password key, the value comes from standard input too when it is no terminal.
  ASSERT_EQ(Cli({"settings", "set", "Proxy_Pass"}, "druhe\r\n").status, 0);
  // The CR of a CR LF ending is dropped as well as the LF.
  EXPECT_EQ(Cli({"settings", "get", "Proxy_Pass", "--reveal"}).out, "druhe\n");
  // Any key may take its value from standard input.
  ASSERT_EQ(Cli({"settings", "set", "Podpis_Text", "--stdin"}, "S pozdravem").status, 0);
  EXPECT_EQ(Cli({"settings", "get", "Podpis_Text"}).out, "S pozdravem\n");
  EXPECT_EQ(Cli({"settings", "set", "OknoX"}).status, 2);  // not a password: the value is needed
  // A value given as an argument together with --stdin is a usage error, status 2.
  EXPECT_EQ(Cli({"settings", "set", "OknoX", "5", "--stdin"}, "6").status, 2);

  const std::string before = ReadFileBytes(SetupPath());
  for (const char* key : {"SMSmanagerPass", "SmsUcet_Pass"}) {
    // 49200 characters are refused for both password keys and 49000 are accepted below, so the
    // longest password that can be stored lies between these two lengths.
    Result longer = Cli({"settings", "set", key, "--stdin"}, std::string(49200, 'h'));
    EXPECT_EQ(longer.status, 1) << key;
    EXPECT_NE(longer.err.find("příliš dlouhá"), std::string::npos) << longer.err;
  }
  // The refused sets leave both the setup file and the earlier password untouched.
  EXPECT_EQ(ReadFileBytes(SetupPath()), before);
  EXPECT_EQ(Cli({"settings", "get", "SMSmanagerPass", "--reveal"}).out, "tajne heslo\n");
  // The longest that fits is stored and read back whole.
  ASSERT_EQ(Cli({"settings", "set", "SMSmanagerPass", "--stdin"}, std::string(49000, 'h')).status,
            0);
  EXPECT_EQ(Cli({"settings", "get", "SMSmanagerPass", "--reveal"}).out,
            std::string(49000, 'h') + "\n");
}

TEST_F(CliStores, AValueLeftOutOnStandardInputChangesNothing) {
  // These three commands give the password keys values first, so the refused runs below have
  // stored values they must keep.
  ASSERT_EQ(Cli({"settings", "set", "SMSmanagerPass", "--stdin"}, "tajne\n").status, 0);
  ASSERT_EQ(Cli({"account", "home", "--user", "jana", "--password-stdin"}, "heslo1\n").status, 0);
  ASSERT_EQ(Cli({"proxy", "set", "--password"}, "proxyheslo\n").status, 0);
  const std::string before = Snapshot();
  const std::vector<std::vector<std::string>> commands = {
      {"settings", "set", "SMSmanagerPass", "--stdin"},
      {"settings", "set", "Proxy_Pass"},
      {"settings", "set", "Podpis_Text", "--stdin"},
      {"account", "smsmanager", "--login", "jana@example.cz", "--password-stdin"},
      {"account", "home", "--user", "jana", "--password-stdin"},
      {"proxy", "set", "--password"},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[2]);
    // Empty standard input fails with status 1, prints nothing and changes no file, whether the
    // value was asked for with --stdin, with --password-stdin or --password, or by leaving a
    // password key without a value.
    Result r = Cli(args, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Na standardním vstupu není žádná hodnota"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Snapshot(), before);
  }
  // An empty line is an empty value.
  ASSERT_EQ(Cli({"settings", "set", "SMSmanagerPass", "--stdin"}, "\n").status, 0);
  EXPECT_EQ(Cli({"settings", "get", "SMSmanagerPass", "--reveal"}).out, "\n");
}

TEST_F(CliStores, AnotherCommandHoldingTheLockIsWaitedFor) {
  TNInstanceLock other("KURK3");
  // The lock names the command line as its holder, so the refusal below speaks of another command
  // changing data and never of the running program.
  other.SetHolder("kurk3-cli");
  ASSERT_TRUE(other.Acquire());
  // With --wait 0.3 the command gives up with status 3 while the lock is still held; a --wait
  // value that is not a number is a usage error.
  Result r = Cli({"settings", "set", "OknoX", "5", "--wait", "0.3"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("Jiný příkaz kurk3-cli právě mění data"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("spuštěn"), std::string::npos);
  EXPECT_EQ(Cli({"settings", "set", "OknoX", "5", "--wait", "soon"}).status, 2);
  // The thread releases the lock after 300 ms, and the set without --wait must wait until then and
  // succeed. join comes before the checks, so the thread is done with other before it goes out of
  // scope.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.Release();
  });
  r = Cli({"settings", "set", "OknoX", "5"});
  release.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Cli({"settings", "get", "OknoX"}).out, "5\n");
}

TEST_F(CliStores, CsvCellsThatLookLikeFormulasArePrefixedAndComeBackWhole) {
  // Each name starts with a character a spreadsheet may read as a formula or with an apostrophe,
  // and one name has an apostrophe inside.
  const std::vector<std::string> names = {"=SUM(A1)", "+420 Eva", "-Jan",  "@Ota",
                                          "'=Iva",    "'Petr",    "O'Neil"};
  for (const auto& n : names) ASSERT_EQ(Cli({"contacts", "add", "--name", n}).status, 0) << n;
  ASSERT_EQ(Cli({"contacts", "add", "--name", "Poznamka", "--note", "=HYPERLINK(\"x\")"}).status,
            0);
  const std::string path = MakeTempDir("csv") + "k.csv";
  ASSERT_EQ(Cli({"contacts", "export", path}).status, 0);
  const std::string csv = ReadFileBytes(path);
  // A cell starting with =, +, - or @ gets a leading apostrophe, and so does one that starts with
  // an apostrophe followed by =, so "'=" becomes "''=". An apostrophe followed by a letter, or one
  // inside a name, is written as it is. The note's inner quotes are doubled inside CSV quotes.
  for (const char* cell :
       {"\r\n'=SUM(A1),", "\r\n'+420 Eva,", "\r\n'-Jan,", "\r\n'@Ota,", "\r\n''=Iva,", "\r\n'Petr,",
        "\r\nO'Neil,", ",\"'=HYPERLINK(\"\"x\"\")\"\r\n"})
    EXPECT_NE(csv.find(cell), std::string::npos) << cell << " in " << csv;
  const std::string before = WithoutIds(Cli({"contacts", "list"}).out);
  // All eight contacts, IDs 0 to 7, are removed so the import rebuilds them from the CSV alone,
  // which must strip exactly the added apostrophes.
  ASSERT_EQ(Cli({"contacts", "remove", "0", "1", "2", "3", "4", "5", "6", "7"}).status, 0);
  ASSERT_EQ(Cli({"contacts", "import", path}).status, 0);
  EXPECT_EQ(WithoutIds(Cli({"contacts", "list"}).out), before);
}

TEST_F(CliStores, PortableModeUsesTheDriveRoot) {
  std::string program = MakeTempDir("program");
  std::string drive = MakeTempDir("drive");
  // A portable.dat holding the single byte 1 in the program folder sends both stores under the
  // drive root given in KURK3_DRIVE_ROOT instead of the usual data folder.
  ASSERT_TRUE(WriteFileBytes(program + "portable.dat", std::string(1, '\x01')));
  setenv("KURK3_PROGRAM_DIR", program.c_str(), 1);
  setenv("KURK3_DRIVE_ROOT", drive.c_str(), 1);
  Result r = Cli({"contacts", "add", "--name", "Přenosný"});
  Result s = Cli({"settings", "set", "OknoX", "9"});
  // The variables are unset right after the runs and before the asserts, so a failing assert
  // cannot leave them set for later tests.
  unsetenv("KURK3_PROGRAM_DIR");
  unsetenv("KURK3_DRIVE_ROOT");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_TRUE(std::filesystem::exists(drive + "Quenlor/Users/Admin/Contacts/contacts.dat"));
  EXPECT_TRUE(std::filesystem::exists(drive + "Quenlor/Users/Admin/KURK3/setup.dat"));
  EXPECT_FALSE(std::filesystem::exists(ContactsPath()));
  // Byte 2 in portable.dat is normal mode.
  ASSERT_TRUE(WriteFileBytes(program + "portable.dat", std::string(1, '\x02')));
  setenv("KURK3_PROGRAM_DIR", program.c_str(), 1);
  // This run has no drive root set, and with byte 2 the contact goes to the usual contacts file.
  Result n = Cli({"contacts", "add", "--name", "Místní"});
  unsetenv("KURK3_PROGRAM_DIR");
  ASSERT_EQ(n.status, 0);
  EXPECT_TRUE(std::filesystem::exists(ContactsPath()));
}

TEST_F(CliStores, ListsShowControlCharactersEscaped) {
  // The name carries an escape sequence that sets a window title, and the note one that clears a
  // line followed by a carriage return. The list prints neither raw and shows \x1B, \x07 and \r
  // instead.
  ASSERT_EQ(Cli({"contacts", "add", "--name", "Eva\x1b]0;jiné okno\x07", "--number", "777123456",
                 "--note", "a\x1b[2K\rb"})
                .status,
            0);
  const Result list = Cli({"contacts", "list"});
  EXPECT_EQ(list.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(list.out,
            "0\tEva\\x1B]0;jiné okno\\x07\t0\t01.01.1980\t0\t\t0\t777123456\t0\t\ta\\x1B[2K\\rb\n");
}

TEST_F(CliStores, AccountCommandsStoreWhatThePagesStore) {
  // The password is the first line of standard input; the second line is ignored.
  Result r = Cli({"account", "smsmanager", "--login", "jana@example.cz", "--sender", "KURYREKTESTA",
                  "--password-stdin"},
                 "Tajné-heslo 1\nzbytek\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Účet SMSmanager byl uložen.\n");
  // Here the line ends in CR LF, and "--remember ne" is stored as false.
  r = Cli({"account", "home", "--user", "jana", "--vodafone-sender", "420777123456", "--remember",
           "ne", "--password-stdin"},
          "heslo1\r\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Uživatelský účet byl uložen.\n");

  TNSetup s;
  // The values are checked in the setup store itself, including the sender ID setting, which a
  // given sender sets to 1.
  ASSERT_TRUE(s.Load(dirs, false));
  auto U = [](const TNString& t) { return TNText::ToUtf8(t); };
  EXPECT_EQ(U(s.GetText("SMSmanagerLogin")), "jana@example.cz");
  EXPECT_EQ(U(s.GetText("SMSmanagerPass")), "Tajné-heslo 1");
  EXPECT_EQ(U(s.GetText("SMSmanagerSender")), "KURYREKTESTA");
  EXPECT_EQ(s.GetInt("SMSmanagerSenderID"), 1);
  EXPECT_EQ(U(s.GetText("SmsUcet_Username")), "jana");
  EXPECT_EQ(U(s.GetText("SmsUcet_Pass")), "heslo1");
  EXPECT_FALSE(s.GetBool("SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav"));
  EXPECT_EQ(U(s.GetText("VodafoneSender")), "420777123456");
  EXPECT_EQ(s.GetInt("VodafoneSenderID"), 0);
  // The passwords are in no output and not in the file in the clear.
  const std::string bytes = ReadFileBytes(SetupPath());
  EXPECT_EQ(bytes.find("heslo1"), std::string::npos);
  EXPECT_EQ(bytes.find(TNText::Utf8ToCp1250("Tajné-heslo 1")), std::string::npos);
  EXPECT_EQ(Cli({"settings", "list"}).out.find("heslo1"), std::string::npos);

  // Without the options that were left out, the stored sender and remember flag stay.
  ASSERT_EQ(Cli({"account", "home", "--user", "petr", "--password-stdin"}, "jine\n").status, 0);
  TNSetup again;
  ASSERT_TRUE(again.Load(dirs, false));
  EXPECT_EQ(U(again.GetText("SmsUcet_Username")), "petr");
  EXPECT_EQ(U(again.GetText("VodafoneSender")), "420777123456");
  // An empty sender clears it.
  ASSERT_EQ(Cli({"account", "home", "--user", "petr", "--vodafone-sender", "", "--password-stdin"},
                "jine\n")
                .status,
            0);
  // The same store object is loaded again to read the file after the change.
  ASSERT_TRUE(again.Load(dirs, false));
  EXPECT_EQ(U(again.GetText("VodafoneSender")), "");
}

TEST_F(CliStores, AccountCommandsRefuseBadInputWithThePagesMessages) {
  ASSERT_EQ(Cli({"account", "home", "--user", "jana", "--password-stdin"}, "heslo1\n").status, 0);
  const std::string before = Snapshot();
  // Each case brings its own standard input. A refused case must print nothing to output and leave
  // every store file as it was. The sender numbers are one digit short, one digit long or contain
  // a letter, and 36 characters exceed the 35 allowed for the password. A missing --user, an
  // unknown account type and --password with a value are usage errors, status 2.
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string message;  // part of the error output
  } cases[] = {
      {{"account", "home", "--user", "jana", "--vodafone-sender", "42077712345",
        "--password-stdin"},
       "x\n",
       1,
       "Pole Číslo odesílatele Vodafone musí obsahovat Vaše telefonní číslo ve tvaru "
       "420777123456.\nNechcete-li číslo vyplňovat, nechte pole prázdné.\n"},
      {{"account", "home", "--user", "jana", "--vodafone-sender", "42077712345x",
        "--password-stdin"},
       "x\n",
       1,
       "Pole Číslo odesílatele Vodafone"},
      {{"account", "smsmanager", "--login", "jana@example.cz", "--sender", "4207771234567",
        "--password-stdin"},
       "x\n",
       1,
       "Číslo odesílatele musí být vyplněno 12místným číslem ve tvaru 420777123456!\n"},
      {{"account", "smsmanager", "--login", "jana@example.cz", "--sender", "42077712345",
        "--password-stdin"},
       "x\n",
       1,
       "Číslo odesílatele musí být vyplněno 12místným číslem ve tvaru 420777123456!\n"},
      {{"account", "home", "--user", "jana", "--password-stdin"},
       std::string(36, 'a') + "\n",
       1,
       "Položka heslo je příliš dlouhá (nejvýše 35 znaků)."},
      {{"account", "home", "--user", "jana", "--remember", "možná", "--password-stdin"},
       "x\n",
       1,
       "Volba --remember má hodnotu ano nebo ne"},
      {{"account", "smsmanager", "--login", "", "--password-stdin"},
       "x\n",
       1,
       "Login (přihlašovací e-mail) nesmí být prázdný."},
      {{"account", "home", "--password-stdin"}, "x\n", 2, "Použití: kurk3-cli account home"},
      {{"account", "bank"}, "", 2, "Použití: kurk3-cli account smsmanager"},
      {{"account", "home", "--user", "jana", "--password", "x"}, "", 2, "--password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Result r = Cli(c.args, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Snapshot(), before);
  }
  // Without --password-stdin the password is asked on a terminal only, never read from a pipe.
  if (!TNTerminal::StdinIsTerminal()) {
    // Runs only when the test process's own standard input is not a terminal. Then the command
    // refuses to read the password from the given input, points to --password-stdin and never
    // echoes what was piped in.
    Result r = Cli({"account", "home", "--user", "jana"}, "viditelne\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--password-stdin"), std::string::npos);
    EXPECT_EQ(r.err.find("viditelne"), std::string::npos);
    EXPECT_EQ(Snapshot(), before);
  }
}

}  // namespace

namespace {

TEST_F(CliStores, ProxySetStoresWhatItIsGivenAndRefusesBadInput) {
  // Every proxy field is set in one call, and the password is read from standard input because
  // --password is given without a value.
  EXPECT_EQ(Cli({"proxy", "set", "--use", "ano", "--host", "proxy.firma.cz", "--port", "3128",
                 "--auth", "ano", "--user", "jan", "--password"},
                "tajné heslo\n")
                .status,
            0);
  TNSetup s;
  ASSERT_TRUE(s.Load(dirs));
  EXPECT_TRUE(s.GetBool("Proxy_Pouzivat"));
  EXPECT_TRUE(s.GetBool("Proxy_Overovat"));
  EXPECT_EQ(s.GetText("Proxy_Host").Str(), "proxy.firma.cz");
  EXPECT_EQ(s.GetText("Proxy_Port").Str(), "3128");
  EXPECT_EQ(s.GetText("Proxy_User").Str(), "jan");
  EXPECT_EQ(TNText::ToUtf8(s.GetText("Proxy_Pass")), "tajné heslo");
  // Stored protected, never in the clear.
  EXPECT_EQ(ReadFileBytes(SetupPath()).find("tajn"), std::string::npos);
  // Turning the proxy off keeps the values.
  EXPECT_EQ(Cli({"proxy", "set", "--use", "ne"}).status, 0);
  TNSetup off;
  ASSERT_TRUE(off.Load(dirs));
  EXPECT_FALSE(off.GetBool("Proxy_Pouzivat"));
  EXPECT_EQ(off.GetText("Proxy_Host").Str(), "proxy.firma.cz");

  // The bad cases below are compared with the file as it stands after --use ne.
  const std::string before = ReadFileBytes(SetupPath());
  struct Bad {
    std::vector<std::string> args;
    int status;
    const char* message;
  } bad[] = {
      {{"proxy", "set", "--host", std::string(257, 'a')},
       1,
       "Adresa serveru smí mít nejvýše 256 znaků."},
      {{"proxy", "set", "--use", "možná"}, 1, "Volba --use chce ano nebo ne"},
      {{"proxy", "set", "--user", "Jan 😀"}, 1, ""},
      {{"proxy", "set"}, 2, "Zadejte, co se má nastavit"},
      {{"proxy"}, 2, "Použití: kurk3-cli proxy"},
  };
  // The emoji case expects an empty message, which find always locates at 0, so that case checks
  // only the status and the unchanged file.
  for (const Bad& b : bad) {
    const Result r = Cli(b.args);
    EXPECT_EQ(r.status, b.status) << r.err;
    EXPECT_NE(r.err.find(b.message), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(SetupPath()), before) << r.err;
  }
}

TEST_F(CliStores, SignatureSetKeepsItsLinesAndItsTextWhenTurnedOff) {
  // The two input lines are stored joined by CR LF, without the final newline, and the signature
  // key holds the type kSetupText16.
  EXPECT_EQ(
      Cli({"signature", "set", "--stdin", "--insert", "ano"}, "Jan Novák\n777 123 456\n").status,
      0);
  TNSetup s;
  ASSERT_TRUE(s.Load(dirs));
  EXPECT_TRUE(s.GetBool("Podpis_Vkladat"));
  EXPECT_EQ(TNText::ToUtf8(s.GetText("Podpis_Text")), "Jan Novák\r\n777 123 456");
  EXPECT_EQ(s.GetType("Podpis_Text"), kSetupText16);
  EXPECT_EQ(Cli({"signature", "set", "--insert", "ne"}).status, 0);
  TNSetup off;
  ASSERT_TRUE(off.Load(dirs));
  EXPECT_FALSE(off.GetBool("Podpis_Vkladat"));
  EXPECT_EQ(TNText::ToUtf8(off.GetText("Podpis_Text")), "Jan Novák\r\n777 123 456");

  const std::string before = ReadFileBytes(SetupPath());
  // 2049 characters are refused and 2048 are accepted at the end, so 2048 is the longest
  // signature. A set with no text or with two texts is a usage error, status 2.
  const Result longer = Cli({"signature", "set", std::string(2049, 'x')});
  EXPECT_EQ(longer.status, 1);
  EXPECT_NE(longer.err.find("Podpis smí mít nejvýše 2048 znaků."), std::string::npos);
  EXPECT_EQ(Cli({"signature", "set"}).status, 2);
  EXPECT_EQ(Cli({"signature", "set", "a", "b"}).status, 2);
  EXPECT_EQ(ReadFileBytes(SetupPath()), before);
  EXPECT_EQ(Cli({"signature", "set", std::string(2048, 'x')}).status, 0);
}

}  // namespace
