// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/CliContext.h"
#include "common/CliRun.h"

namespace {

using CliRun = kurk3test::CliResult;
using kurk3test::RunCli;

// Each row gives the arguments, the expected status and a piece that must appear in stdout and in
// stderr; an empty piece means that stream must stay empty. With no arguments at all the run ends
// with status 2 and stderr points to --help.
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
    // An empty argument list has no first word, so its failures are labelled "(none)".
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

// The whole version line is compared, trailing newline included, not just a part of it.
TEST(CliBasic, VersionLineIsExact) {
  EXPECT_EQ(RunCli({"--version"}).out, "kurk3-cli (SMS Kurýrek) 3.15\n");
}

// What reaches the terminal: no control character raw, in list fields nor in free text.
TEST(CliBasic, ControlCharactersAreEscapedForTheTerminal) {
  using kurk3cli::CliContext;
  // Field is the form for tab-separated list fields and also doubles a backslash. Visible leaves
  // backslashes alone. Visible with true keeps a plain newline as a line break but still escapes a
  // carriage return, as the "1\n2\r\n" row shows.
  struct Case {
    std::string in;
    std::string field;
    std::string visible;
    std::string visibleLines;
  };
  const Case cases[] = {
      {"Eva Nová", "Eva Nová", "Eva Nová", "Eva Nová"},
      {"a\tb\\c", "a\\tb\\\\c", "a\\tb\\c", "a\\tb\\c"},
      {"1\n2\r\n", "1\\n2\\r\\n", "1\\n2\\r\\n", "1\n2\\r\n"},
      {"\x1b]0;title\x07", "\\x1B]0;title\\x07", "\\x1B]0;title\\x07", "\\x1B]0;title\\x07"},
      {"\x1b[2K[Chyba] Zadejte heslo", "\\x1B[2K[Chyba] Zadejte heslo",
       "\\x1B[2K[Chyba] Zadejte heslo", "\\x1B[2K[Chyba] Zadejte heslo"},
      {std::string("\0\x7f", 2), "\\x00\\x7F", "\\x00\\x7F", "\\x00\\x7F"},
      // C1 controls (CSI as U+009B) are obeyed by some terminals; other letters stay.
      {"x\xc2\x9b"
       "31my\xc2\xa0\xc5\xbe",
       "x\\u009B31my\xc2\xa0\xc5\xbe", "x\\u009B31my\xc2\xa0\xc5\xbe",
       "x\\u009B31my\xc2\xa0\xc5\xbe"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CliContext::Field(c.in), c.field) << c.in;
    EXPECT_EQ(CliContext::Visible(c.in), c.visible) << c.in;
    EXPECT_EQ(CliContext::Visible(c.in, true), c.visibleLines) << c.in;
  }
}

}  // namespace
