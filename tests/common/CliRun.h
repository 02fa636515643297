// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kurk3-cli run in-process with captured output, for the command-line tests.
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace kurk3test {

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

inline CliResult RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), "kurk3-cli");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::istringstream in;
  std::ostringstream out, err;
  const int status = kurk3cli::Run(static_cast<int>(args.size()), argv.data(), in, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace kurk3test
