// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNTerminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace {
// Read by the signal handler; CatchInterrupt sets it before installing the handler, and a null
// value leaves a caught signal with nothing to mark.
std::atomic<bool>* g_flag = nullptr;

extern "C" void OnInterrupt(int) {
  if (g_flag) g_flag->store(true);
}
}  // namespace

bool TNTerminal::StdinIsTerminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

// Echo is cleared but ECHONL is set, so the typed line stays hidden while its newline still shows;
// the saved mode comes back after the read, whatever ended it.
bool TNTerminal::ReadSecret(const std::string& prompt, std::string& out) {
  std::fputs(prompt.c_str(), stderr);
  std::fflush(stderr);
  termios old{};
  const bool tty = ::tcgetattr(STDIN_FILENO, &old) == 0;
  if (tty) {
    termios quiet = old;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  out.clear();
  bool any = false;
  char c;
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n <= 0) break;
    any = true;
    if (c == '\n') break;
    out += c;
  }
  if (tty) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
  if (!out.empty() && out.back() == '\r') out.pop_back();
  // Any byte read, even a lone newline, counts as a line; only end of input before any byte gives
  // false.
  return any;
}

void TNTerminal::CatchInterrupt(std::atomic<bool>* flag) {
  g_flag = flag;
  struct sigaction sa {};
  sa.sa_handler = flag ? OnInterrupt : SIG_DFL;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
}
