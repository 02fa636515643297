// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNBrowser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <thread>

extern char** environ;

std::vector<std::string> TNBrowser::Command(const std::string& url) {
  std::vector<std::string> argv;
  const char* browser = std::getenv("BROWSER");
  if (browser != nullptr && browser[0] != '\0') {
    // The customary form is a colon-separated list of commands; the first one is used.
    std::string first(browser);
    // When $BROWSER has no colon, find gives npos and substr keeps the whole text;
    // "firefox:chromium" leaves "firefox".
    first = first.substr(0, first.find(':'));
    std::istringstream words(first);
    std::string word;
    bool placed = false;
    // Words are split on whitespace with no quoting, so a path containing a space becomes two
    // arguments; only the first "%s" in each word takes the address.
    while (words >> word) {
      size_t at = word.find("%s");
      if (at != std::string::npos) {
        word.replace(at, 2, url);
        placed = true;
      }
      argv.push_back(word);
    }
    // A value of only spaces, or one starting with ':', leaves argv empty and falls through to
    // xdg-open.
    if (!argv.empty()) {
      if (!placed) argv.push_back(url);
      return argv;
    }
  }
  return {"xdg-open", url};
}

pid_t TNBrowser::Spawn(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads its standard input from /dev/null and so never takes input meant for this
  // program.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  // posix_spawnp searches PATH for args[0]; the pointers in args point into argv's strings, which
  // outlive the call.
  int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

int TNBrowser::Wait(pid_t pid) {
  if (pid <= 0) return -1;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != pid) return -1;
  // A child ended by a signal also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool TNBrowser::Open(const std::string& url) {
  // An address that looks like an option would be taken as one by the browser.
  if (url.empty() || url[0] == '-') return false;
  pid_t pid = Spawn(Command(url));
  if (pid < 0) return false;
  // The detached thread reaps the child so it does not stay a zombie, and Open returns without
  // waiting.
  std::thread([pid] { Wait(pid); }).detach();
  return true;
}
