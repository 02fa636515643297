// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opens an address in the user's browser: $BROWSER when set, else xdg-open. The program is
// started directly with an argument vector (no shell), and the call never waits for it.
#include <sys/types.h>
#include <string>
#include <vector>

class TNBrowser {
 public:
  // Starts the browser and reaps it in the background; false when nothing could be started.
  static bool Open(const std::string& url);
  // The argument vector Open would run.
  static std::vector<std::string> Command(const std::string& url);
  // Starts the command and returns its process id (-1 on failure); the caller reaps it.
  static pid_t Spawn(const std::vector<std::string>& argv);
  // Waits for a process from Spawn; its exit status, or -1.
  static int Wait(pid_t pid);
};
