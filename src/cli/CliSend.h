// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `kurk3-cli send`: one message through the same start of a send, worker and result handling as
// the window, with the terminal as the window.
#include <atomic>
#include <iosfwd>

namespace kurk3cli {

struct SendOptions {
  // Raised to cancel the running send (Ctrl-C sets it in the program; tests set it directly).
  std::atomic<bool>* interrupt = nullptr;
  // Whether questions and the password are read from the terminal without echo.
  bool terminal = false;
};

// argv[0] is "send". Exit status: 0 delivered, 3 interrupted, 1 other failure, 2 bad usage.
int RunSend(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
            const SendOptions& options);
int RunSend(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);

class CliContext;
// The entry of the command table.
int RunSendCommand(CliContext& cx);

}  // namespace kurk3cli
