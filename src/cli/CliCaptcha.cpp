// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliCaptcha.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <istream>
#include <ostream>

// Passed to posix_spawn so the command runs with this process's environment.
extern char** environ;

namespace kurk3cli {

bool FirstLineOf(const std::string& command, const std::string& argument, std::string& line) {
  line.clear();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stdout becomes the pipe's write end; stdin and stderr stay shared with this
  // process.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  // "$1" is the picture: the path never becomes part of the command text.
  const std::string script = command + " \"$1\"";
  // "kurk3-cli" becomes $0 for the shell and argument becomes $1.
  const char* argv[] = {"/bin/sh", "-c", script.c_str(), "kurk3-cli", argument.c_str(), nullptr};
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    return false;
  }
  std::string out;
  char buf[512];
  // Reads until end of file, keeping at most one 512-byte chunk beyond 4096 bytes.
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) {
      // Only the first line matters; the rest is read so the command is never blocked.
      if (out.size() < 4096) out.append(buf, static_cast<size_t>(n));
      continue;
    }
    // A read interrupted by a signal is retried; other errors end reading like end of file.
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  ::close(fds[0]);
  int status = 0;
  // Retries waitpid after a signal so the child is always reaped before its status is checked.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A non-zero exit or death by a signal fails even if a line was printed.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  // Output without a newline is taken whole as the line.
  line = out.substr(0, out.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// With codeCommand set, the command gives the code; otherwise one line is read from in. An empty
// code counts as giving up in both cases.
bool AskPictureCode(const std::string& picture, std::istream& in, std::ostream& err,
                    const std::string& codeCommand, std::string& code) {
  code.clear();
  err << "Obrázek s kódem: " << picture << "\n";
  if (!codeCommand.empty()) {
    // Flushes so the picture's path is visible before the command runs or the person types.
    err.flush();
    return FirstLineOf(codeCommand, picture, code) && !code.empty();
  }
  err << "Opište kód z obrázku (prázdný řádek odesílání přeruší): ";
  err.flush();
  if (!std::getline(in, code)) {
    // Resets the stream's error flags after end of input or a failed read.
    in.clear();
    code.clear();
    return false;
  }
  if (!code.empty() && code.back() == '\r') code.pop_back();
  return !code.empty();
}

}  // namespace kurk3cli
