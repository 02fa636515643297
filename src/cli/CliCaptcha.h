// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture code asked on a terminal: the picture's path goes to standard error and the code
// is one line of standard input, or the first line that a command of the user's prints.
#include <iosfwd>
#include <string>

namespace kurk3cli {

// True with the code; false when the person gave up (an empty line, the end of the input, a
// command that failed or printed nothing).
bool AskPictureCode(const std::string& picture, std::istream& in, std::ostream& err,
                    const std::string& codeCommand, std::string& code);

// Runs `command` through /bin/sh with `argument` as its "$1" (never pasted into the command
// text) and gives the first line it printed; false when it could not run or did not succeed.
bool FirstLineOf(const std::string& command, const std::string& argument, std::string& line);

}  // namespace kurk3cli
