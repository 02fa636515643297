// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include "cli/Cli.h"

// Runs the command line on the process's standard streams; Run's result becomes the exit status.
int main(int argc, char** argv) {
  return kurk3cli::Run(argc, argv, std::cin, std::cout, std::cerr);
}
