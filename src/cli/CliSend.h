// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `kurk3-cli send`: one message through the same start of a send, worker and result handling as
// the window, with the terminal as the window.
#include <atomic>
#include <iosfwd>
#include <string>
#include <vector>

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

// `queue run`: sends every message of the queue that is due, as `send` would (args after
// "run": --yes, --no, --code-command, --wait). Delivered recipients leave the queue, the others
// stay with the failure. Exit status: 0 every due message delivered (or none due), 3
// interrupted or the lock held by the window or another command, 1 otherwise, 2 bad usage.
int RunQueueSend(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err, const SendOptions& options);

class CliContext;
// The entry of the command table.
int RunSendCommand(CliContext& cx);

}  // namespace kurk3cli
