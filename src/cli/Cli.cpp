#include "cli/Cli.h"

#include <ostream>
#include <string>
#include <vector>

#include "cli/CliContext.h"

namespace kurk3cli {

// The commands: one line each (word, function, help text). The function is defined in the
// command's own source file as `int Function(CliContext&)`.
#define KURK3_CLI_COMMANDS(X)                                                                  \
  X("settings", RunSettings,                                                                   \
    "settings list | get KLÍČ | set KLÍČ HODNOTA... [--type KÓD]   nastavení programu")        \
  X("contacts", RunContacts,                                                                   \
    "contacts list | add | edit ID | remove ID... | import SOUBOR | export SOUBOR   adresář")  \
  X("archive", RunArchive, "archive list | remove ČÍSLO... | clear   archiv odeslaných zpráv") \
  X("profiles", RunProfiles, "profiles list   lokální uživatelské účty")                           \
  X("send", RunSendCommand,                                                                      \
    "send --to ČÍSLO [--gateway 1-6] [--text TEXT | --text-file SOUBOR] [--yes | --no]   SMS")

#define KURK3_DECLARE(word, function, help) int function(CliContext& cx);
KURK3_CLI_COMMANDS(KURK3_DECLARE)
#undef KURK3_DECLARE

namespace {

struct Command {
  const char* word;
  int (*run)(CliContext&);
  const char* help;
};

#define KURK3_ENTRY(word, function, help) {word, function, help},
const Command kCommands[] = {KURK3_CLI_COMMANDS(KURK3_ENTRY)};
#undef KURK3_ENTRY

void PrintHelp(std::ostream& out) {
  out << "Použití: kurk3-cli PŘÍKAZ [VOLBY]\n";
  for (const Command& c : kCommands) out << "  " << c.help << "\n";
  out << "Společné volby:\n"
         "  --json         výpis ve formátu JSON\n"
         "  --reveal       ukáže uložená hesla služeb místo hvězdiček\n"
         "  --version      vypíše verzi programu\n"
         "  --help         vypíše tuto nápovědu\n"
         "Výpis list: jeden záznam na řádek, pole oddělená tabulátorem v pořadí souboru.\n"
         "Návratový kód: 0 hotovo, 1 chybný vstup, 2 chybné použití, 3 program běží (nic se\n"
         "nezměnilo), 4 soubor se nepodařilo zapsat.\n";
}

}  // namespace

int Run(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
  if (argc < 2) {
    PrintHelp(err);
    return kUsage;
  }
  std::string cmd = argv[1];
  if (cmd == "--version" || cmd == "version") {
    out << "kurk3-cli (SMS Kurýrek) 3.15\n";
    return kOk;
  }
  if (cmd == "--help" || cmd == "help" || cmd == "-h") {
    PrintHelp(out);
    return kOk;
  }
  for (const Command& c : kCommands) {
    if (cmd != c.word) continue;
    CliContext cx(std::vector<std::string>(argv + 2, argv + argc), in, out, err);
    try {
      return c.run(cx);
    } catch (const std::exception& e) {
      err << "Vnitřní chyba: " << e.what() << "\n";
      return kFailed;
    }
  }
  err << "Neznámý příkaz: " << cmd << "\n";
  PrintHelp(err);
  return kUsage;
}

}  // namespace kurk3cli
