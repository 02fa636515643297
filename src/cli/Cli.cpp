// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Cli.h"

#include <ostream>
#include <string>
#include <vector>

#include "cli/CliContext.h"
#include "cli/CliHelp.h"
#include "core/TNMessageSink.h"
#include "core/TNVersion.h"
#include "platform/TNDataFile.h"
#include "platform/TNFileSystem.h"
#include "platform/TNProtect.h"
#include "platform/TNUserFolders.h"

namespace kurk3cli {

// The commands: word and function, defined in the command's own source file as
// `int Function(CliContext&)`. Their help lives in CliHelp.
#define KURK3_CLI_COMMANDS(X) \
  X("settings", RunSettings)  \
  X("contacts", RunContacts)  \
  X("groups", RunGroups)      \
  X("archive", RunArchive)    \
  X("profiles", RunProfiles)  \
  X("account", RunAccount)    \
  X("send", RunSendCommand)   \
  X("queue", RunQueue)        \
  X("update", RunUpdate)      \
  X("proxy", RunProxy)        \
  X("signature", RunSignature)

// Expands the command list into one declaration per command function.
#define KURK3_DECLARE(word, function) int function(CliContext& cx);
KURK3_CLI_COMMANDS(KURK3_DECLARE)
#undef KURK3_DECLARE

namespace {

// One row of the dispatch table: the command word and the function that runs it.
struct Command {
  const char* word;
  int (*run)(CliContext&);
};

#define KURK3_ENTRY(word, function) {word, function},
// Built from the same list as the declarations above, so table and declarations cannot drift
// apart.
const Command kCommands[] = {KURK3_CLI_COMMANDS(KURK3_ENTRY)};
#undef KURK3_ENTRY

// An installed copy whose data is missing still runs, but sorts and sends without it.
void WarnWithoutData(std::ostream& err) {
  const std::string folder = TNUserFolders::ProgramFolder();
  // Only a warning: the version is still printed and kOk returned.
  if (!TNFileSystem::CanRead(folder + "znaky.dat"))
    err << "Varování: data programu (znaky.dat) nebyla nalezena ve složce " << folder << "\n";
}

}  // namespace

// Dispatch order: no arguments, then version, then help, then the command table; anything
// unmatched prints the overview to err and returns kUsage.
int Run(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
  if (argc < 2) {
    CliHelp::PrintOverview(err);
    return kUsage;
  }
  std::string cmd = argv[1];
  if (cmd == "--version" || cmd == "version") {
    out << "kurk3-cli (SMS Kurýrek) " << TNVersion::kText << "\n";
    WarnWithoutData(err);
    return kOk;
  }
  if (cmd == "--help" || cmd == "help" || cmd == "-h") {
    // "help WORD" prints that command's help; an unknown word is a usage error.
    if (argc > 2) {
      const CommandHelp* help = CliHelp::Find(argv[2]);
      if (!help) {
        err << "Neznámý příkaz: " << argv[2] << "\n";
        CliHelp::PrintOverview(err);
        return kUsage;
      }
      CliHelp::PrintCommand(*help, out);
      return kOk;
    }
    CliHelp::PrintOverview(out);
    return kOk;
  }
  for (const Command& c : kCommands) {
    if (cmd != c.word) continue;
    // Everything after the command word, in order, becomes the command's arguments.
    std::vector<std::string> args(argv + 2, argv + argc);
    // A command's own help request is answered before any context is built or data touched.
    if (const CommandHelp* help = CliHelp::Find(c.word);
        help && CliHelp::AsksForHelp(*help, args)) {
      CliHelp::PrintCommand(*help, out);
      return kOk;
    }
    CliContext cx(std::move(args), in, out, err);
    // Clears earlier data-file reports so that TakeNew and Reports below reflect only this
    // command.
    TNDataFile::Forget();  // each command starts afresh
    int status;
    // An escaping exception becomes kFailed with its message on err, so the reports below are
    // still printed.
    try {
      status = c.run(cx);
    } catch (const std::exception& e) {
      err << "Vnitřní chyba: " << e.what() << "\n";
      status = kFailed;
    }
    for (const auto& report : TNDataFile::TakeNew()) err << TNDataFile::Message(report) << "\n";
    if (TNProtect::TakeMissingKeyNotice()) err << MissingKeyMessage() << "\n";
    // A command that succeeded but whose data files left reports returns kDamaged; any other
    // status is passed on unchanged.
    return status == kOk && !TNDataFile::Reports().empty() ? kDamaged : status;
  }
  err << "Neznámý příkaz: " << cmd << "\n";
  CliHelp::PrintOverview(err);
  return kUsage;
}

}  // namespace kurk3cli
