#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace {

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

CliRun RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), "kurk3-cli");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::istringstream in;
  std::ostringstream out, err;
  const int status = kurk3cli::Run(static_cast<int>(args.size()), argv.data(), in, out, err);
  return {status, out.str(), err.str()};
}

TEST(CliBasic, VersionHelpAndUnknownCommands) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* outHas;  // expected within stdout ("" = stdout empty)
    const char* errHas;  // expected within stderr ("" = stderr empty)
  };
  const Case cases[] = {
      {{"--version"}, 0, "3.15", ""},
      {{"version"}, 0, "3.15", ""},
      {{"--help"}, 0, "--version", ""},
      {{"-h"}, 0, "--help", ""},
      {{"--frobnicate"}, 2, "", "--frobnicate"},
      {{}, 2, "", "--help"},
  };
  for (const Case& c : cases) {
    const CliRun r = RunCli(c.args);
    const std::string name = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.status, c.status) << name;
    if (*c.outHas) {
      EXPECT_NE(r.out.find(c.outHas), std::string::npos) << name << ": " << r.out;
    } else {
      EXPECT_EQ(r.out, "") << name;
    }
    if (*c.errHas) {
      EXPECT_NE(r.err.find(c.errHas), std::string::npos) << name << ": " << r.err;
    } else {
      EXPECT_EQ(r.err, "") << name;
    }
  }
}

TEST(CliBasic, VersionLineIsExact) {
  EXPECT_EQ(RunCli({"--version"}).out, "kurk3-cli (SMS Kurýrek) 3.15\n");
}

}  // namespace
