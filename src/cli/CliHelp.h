// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help of kurk3-cli as data: commands, their forms, options, notes and examples, the exit
// codes, environment and files. `COMMAND --help`, the manual pages and the bash completion are
// all printed from these tables, so they cannot drift apart. A new option is one line here.
#include <iosfwd>
#include <string>
#include <vector>

namespace kurk3cli {

struct HelpOption {
  const char* name;   // "--name"
  const char* value;  // "JMÉNO"; empty for a flag
  const char* forms;  // the subcommands it belongs to, space-separated; empty: all
  const char* text;
  const char* complete;  // completion: words, "@files", "@keys" (setting keys); empty: none
};

struct HelpForm {
  const char* sub;       // subcommand word; empty for a command without subcommands
  const char* synopsis;  // what follows the subcommand
  const char* text;
};

struct HelpExample {
  const char* command;
  const char* text;
};

struct HelpItem {
  const char* name;
  const char* text;
};

struct HelpTable {
  const char* title;
  std::vector<HelpItem> items;
};

struct CommandHelp {
  const char* word;
  const char* summary;
  std::vector<HelpForm> forms;
  std::vector<HelpOption> options;
  std::vector<const char*> notes;
  std::vector<HelpExample> examples;
  std::vector<HelpItem> exitCodes;  // empty: the common ones
  std::vector<HelpTable> tables;    // printed after the notes
};

class CliHelp {
 public:
  static const std::vector<CommandHelp>& Commands();
  static const CommandHelp* Find(const std::string& word);
  static const std::vector<HelpOption>& CommonOptions();
  static const std::vector<HelpItem>& ExitCodes();
  static const std::vector<HelpItem>& Environment();
  static const std::vector<HelpItem>& Files();

  // True when args (after the command word) ask for help: "--help" or "-h" where an option,
  // not an option's value, stands.
  static bool AsksForHelp(const CommandHelp& command, const std::vector<std::string>& args);

  static void PrintOverview(std::ostream& out);
  static void PrintCommand(const CommandHelp& command, std::ostream& out);

  // Manual page kurk3-cli(1) in roff, dated for the release.
  static std::string ManPage();
  // The bash completion script for kurk3-cli.
  static std::string BashCompletion();

  // The window program kurk3: its options, `kurk3 --help` and its manual page kurk3(1).
  static const std::vector<HelpItem>& WindowOptions();
  static void PrintWindowHelp(std::ostream& out);
  static std::string WindowManPage();
};

}  // namespace kurk3cli
