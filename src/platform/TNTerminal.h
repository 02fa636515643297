// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The terminal of kurk3-cli: whether the standard input is a terminal, a line read without echo
// (passwords), and Ctrl-C turned into a flag the program polls.
#include <atomic>
#include <string>

class TNTerminal {
 public:
  static bool StdinIsTerminal();
  // Shows prompt on the terminal and reads one line with echo off; false at end of input.
  static bool ReadSecret(const std::string& prompt, std::string& out);
  // From now on Ctrl-C (SIGINT) raises *flag instead of ending the process; nullptr restores
  // the default action.
  static void CatchInterrupt(std::atomic<bool>* flag);
};
