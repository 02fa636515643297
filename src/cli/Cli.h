// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kurk3-cli: command objects over kurk3core; streams are parameters so tests run them in-process.
#include <iosfwd>

namespace kurk3cli {
int Run(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);
}
