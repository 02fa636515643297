// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/CliHelp.h"
#include "common/CliRun.h"

namespace {

using CliRun = kurk3test::CliResult;
using kurk3test::RunCli;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

using kurk3cli::CliHelp;

TEST(CliHelp, EveryCommandAnswersHelpWithItsOptionsAndAnExample) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> shows;
  };
  const Case cases[] = {
      {{"contacts", "--help"},
       {"Použití: kurk3-cli contacts list", "contacts add --name JMÉNO", "--number ČÍSLO",
        "--email E-MAIL", "--birthday DATUM", "--gateway", "--format vcard|csv",
        // the rule that picks the export format
        "příponou .csv", "je CSV", "vCard", "Příklady:\n  kurk3-cli contacts add"}},
      {{"contacts", "add", "--help"}, {"Použití: kurk3-cli contacts", "--name JMÉNO"}},
      {{"contacts", "export", "-h"}, {"Použití: kurk3-cli contacts", "příponou .csv"}},
      {{"help", "contacts"}, {"Použití: kurk3-cli contacts"}},
      {{"settings", "--help"},
       {"Použití: kurk3-cli settings list", "--type KÓD", "--reveal", "Kódy typů",
        "\n  4     ano/ne, 1 bajt", "\n  51    text do 65 535 bajtů", "\n  112   seznam textů",
        "Příklady:\n  kurk3-cli settings"}},
      {{"settings", "set", "-h"}, {"Použití: kurk3-cli settings", "Kódy typů"}},
      {{"archive", "--help"}, {"kurk3-cli archive remove ČÍSLO...", "clear", "--json"}},
      {{"groups", "--help"},
       {"Použití: kurk3-cli groups list", "kurk3-cli groups members NÁZEV [--add ID...]",
        "--remove ID", "--note POZNÁMKA", "--json", "Příklady:\n  kurk3-cli groups add"}},
      {{"groups", "members", "Rodina", "--add", "3", "--help"}, {"Použití: kurk3-cli groups"}},
      {{"profiles", "--help"}, {"kurk3-cli profiles list", "--json"}},
      {{"send", "--help"},
       {"Použití: kurk3-cli send --to ČÍSLO", "--gateway N", "--text-file SOUBOR", "--yes",
        "3   odesílání bylo přerušeno", "Příklady:\n  kurk3-cli send"}},
      {{"send", "--to", "777123456", "-h"}, {"Použití: kurk3-cli send"}},
  };
  for (const Case& c : cases) {
    const CliRun r = RunCli(c.args);
    std::string name;
    for (const auto& a : c.args) name += a + " ";
    EXPECT_EQ(r.status, 0) << name << r.err;
    EXPECT_EQ(r.err, "") << name;
    for (const std::string& part : c.shows) EXPECT_TRUE(Has(r.out, part)) << name << part;
    // Help fits a terminal, except for example command lines that cannot be broken.
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      size_t width = 0;
      for (unsigned char ch : line) width += (ch & 0xC0) != 0x80;
      if (line.rfind("  kurk3-cli ", 0) == 0 || line.rfind("Použití:", 0) == 0 ||
          line.rfind("         kurk3-cli", 0) == 0 || line.rfind("  add --name", 0) == 0)
        continue;
      EXPECT_LE(width, 79u) << name << line;
    }
  }
}

TEST(CliHelp, HelpChangesNothingAndAValueSpelledHelpIsAValue) {
  // Help after a changing subcommand does not run it.
  CliRun r = RunCli({"contacts", "add", "--name", "Jan", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.out, "Použití:"));
  r = RunCli({"contacts", "list"});
  EXPECT_EQ(r.out, "");
  // "--help" as the value of an option is that value.
  r = RunCli({"contacts", "add", "--name", "--help"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Has(r.out, "Použití:"));
  r = RunCli({"contacts", "list"});
  EXPECT_TRUE(Has(r.out, "\t--help\t")) << r.out;
}

TEST(CliHelp, UnknownCommandInHelpIsAUsageError) {
  const CliRun r = RunCli({"help", "frobnicate"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(Has(r.err, "Neznámý příkaz: frobnicate"));
}

// Every option the help names is one the command takes: given without a subcommand (send: with
// a last option short of its value; update: with a stray argument) each is parsed and the
// command stops at the missing part, never at the option.
TEST(CliHelp, EveryListedOptionIsAccepted) {
  for (const kurk3cli::CommandHelp& c : CliHelp::Commands()) {
    for (const kurk3cli::HelpOption& o : c.options) {
      std::vector<std::string> args = {c.word, o.name};
      if (*o.value) args.push_back("1");
      if (std::string(c.word) == "send") args.push_back("--text-file");
      // update is whole with its options alone: a stray argument stops it before any request.
      if (std::string(c.word) == "update") args.push_back("navic");
      const CliRun r = RunCli(args);
      EXPECT_EQ(r.status, 2) << c.word << " " << o.name << ": " << r.err;
      EXPECT_FALSE(Has(r.err, "Neznámá volba")) << c.word << " " << o.name << ": " << r.err;
      EXPECT_FALSE(Has(r.err, "nemá hodnotu")) << c.word << " " << o.name << ": " << r.err;
    }
  }
}

TEST(CliHelp, ManualPageSaysWhatTheHelpSays) {
  const std::string man = CliHelp::ManPage();
  auto roff = [](const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
      out += s[i] == '-' &&
                     (i == 0 || s[i - 1] == ' ' || s[i - 1] == '-' || s[i - 1] == '(' ||
                      s[i - 1] == '[' || s[i - 1] == '|' || (i + 1 < s.size() && s[i + 1] == '-'))
                 ? std::string("\\-")
                 : std::string(1, s[i]);
    return out;
  };
  for (const kurk3cli::CommandHelp& c : CliHelp::Commands()) {
    EXPECT_TRUE(Has(man, std::string(".SS ") + c.word)) << c.word;
    for (const kurk3cli::HelpOption& o : c.options)
      EXPECT_TRUE(Has(man, roff(o.name))) << c.word << " " << o.name;
    for (const kurk3cli::HelpExample& e : c.examples)
      EXPECT_TRUE(Has(man, roff(e.command))) << e.command;
    for (const kurk3cli::HelpTable& t : c.tables)
      for (const kurk3cli::HelpItem& i : t.items) EXPECT_TRUE(Has(man, roff(i.text))) << i.text;
  }
  for (const kurk3cli::HelpItem& i : CliHelp::Environment())
    EXPECT_TRUE(Has(man, std::string(".B ") + i.name)) << i.name;
  for (const kurk3cli::HelpItem& i : CliHelp::ExitCodes())
    EXPECT_TRUE(Has(man, std::string(".B ") + i.name + "\n" + roff(i.text))) << i.name;
  const std::string window = CliHelp::WindowManPage();
  for (const kurk3cli::HelpItem& i : CliHelp::WindowOptions())
    EXPECT_TRUE(Has(window, std::string(".B ") + roff(i.name))) << i.name;
}

TEST(CliHelp, CompletionNamesEveryCommandAndOption) {
  const std::string script = CliHelp::BashCompletion();
  EXPECT_TRUE(Has(script, "complete -F _kurk3_cli kurk3-cli\n"));
  for (const kurk3cli::CommandHelp& c : CliHelp::Commands()) {
    EXPECT_TRUE(Has(script, std::string("    ") + c.word + ")\n")) << c.word;
    for (const kurk3cli::HelpOption& o : c.options)
      EXPECT_TRUE(Has(script, std::string(" ") + o.name + "\"") ||
                  Has(script, std::string(" ") + o.name + " ") ||
                  Has(script, std::string("\"") + o.name + " ") ||
                  Has(script, std::string("\"") + o.name + "\""))
          << o.name;
  }
}

}  // namespace
