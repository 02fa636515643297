#include "cli/Cli.h"

#include <ostream>
#include <string>

namespace kurk3cli {

static void PrintHelp(std::ostream& out) {
  out << "Použití: kurk3-cli PŘÍKAZ [VOLBY]\n"
         "  --version      vypíše verzi programu\n"
         "  --help         vypíše tuto nápovědu\n";
}

int Run(int argc, char** argv, std::istream& /*in*/, std::ostream& out, std::ostream& err) {
  if (argc < 2) {
    PrintHelp(err);
    return 2;
  }
  std::string cmd = argv[1];
  if (cmd == "--version" || cmd == "version") {
    out << "kurk3-cli (SMS Kurýrek) 3.15\n";
    return 0;
  }
  if (cmd == "--help" || cmd == "help" || cmd == "-h") {
    PrintHelp(out);
    return 0;
  }
  err << "Neznámý příkaz: " << cmd << "\n";
  PrintHelp(err);
  return 2;
}

}  // namespace kurk3cli
