// SPDX-License-Identifier: GPL-3.0-or-later
// kurk3-docs OUTDIR: writes the manual pages kurk3.1 and kurk3-cli.1 and the bash completion
// kurk3-cli from the help tables, so the installed documents say what `--help` says.
#include <cstdio>
#include <string>

#include "cli/CliHelp.h"
#include "platform/TNFileSystem.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kurk3-docs OUTDIR\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const struct {
    const char* name;
    std::string text;
  } files[] = {
      {"kurk3.1", kurk3cli::CliHelp::WindowManPage()},
      {"kurk3-cli.1", kurk3cli::CliHelp::ManPage()},
      {"kurk3-cli", kurk3cli::CliHelp::BashCompletion()},
  };
  for (const auto& f : files) {
    if (!TNFileSystem::WriteAtomic(dir + f.name, f.text)) {
      std::fprintf(stderr, "kurk3-docs: %s%s cannot be written\n", dir.c_str(), f.name);
      return 1;
    }
  }
  return 0;
}
