// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a kurk3-cli command works with: its arguments and options, the streams, the program's
// folders (normal or portable mode, as the window program would use them), the single-instance
// lock that keeps changes away while the window program runs, and the output helpers.
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/TNString.h"

class TNDirs;
class TNInstanceLock;

namespace kurk3cli {

// Exit statuses.
constexpr int kOk = 0;
constexpr int kBadInput = 1;  // a value, key, file or record the command cannot use
constexpr int kUsage = 2;     // unknown command or option, missing argument
constexpr int kLocked = 3;    // the window program or another command holds the lock: no change
constexpr int kFailed = 4;    // a file could not be written
constexpr int kDamaged = 5;   // a data file was damaged or unreadable (the original is kept)

// Takes the lock as "kurk3-cli". Held by another command, waits for it up to `seconds`; held by
// the window program, gives up at once.
enum class LockWait { kTaken, kWindow, kCommand };
LockWait WaitForLock(TNInstanceLock& lock, double seconds);
extern const char* const kOtherCommand;  // "Jiný příkaz kurk3-cli právě mění data"

class CliContext {
 public:
  CliContext(std::vector<std::string> args, std::istream& in, std::ostream& out, std::ostream& err);
  ~CliContext();
  CliContext(const CliContext&) = delete;
  CliContext& operator=(const CliContext&) = delete;

  // Splits the arguments after the command word into positionals and options. Options are
  // "--name value" or "--name=value" for the names in withValue, bare for those in flags;
  // "--json" and "--reveal" are always known. Reports an unknown option and returns false.
  bool ParseOptions(const std::set<std::string>& withValue,
                    const std::set<std::string>& flags = {});
  bool Has(const std::string& option) const { return options.count(option) > 0; }
  std::string Option(const std::string& option) const;

  // The folders with the program's names, portable mode read from the program folder.
  TNDirs& Dirs();
  // Takes the single-instance lock for a changing command (WaitForLock, kDefaultWait seconds
  // or "--wait SECONDS").
  bool BeginChange();
  static constexpr double kDefaultWait = 5;

  int Fail(const std::string& message, int status = kBadInput);
  // The message for a store whose save just failed ("Kontakty", "Archiv", "Nastavení"): the
  // file and the cause (a full disk is not a folder that cannot be written).
  static std::string SaveFailure(const std::string& what);
  // Prints SaveFailure and gives kFailed.
  int SaveFailed(const std::string& what);
  // True, with the message printed, when standard input ends before its first byte: a value
  // left out there (an empty pipe, /dev/null) is not taken for an empty one, which a bare line
  // end gives.
  bool NoInput();

  // UTF-8 argument to Windows-1250; false (with the message printed) when a character does not
  // fit or the text is longer than maxBytes.
  bool ToStored(const std::string& utf8, const char* field, TNString& out, int32_t maxBytes = -1);

  // A field of a tab-separated line: UTF-8 with backslash, tab, CR and LF escaped, and every
  // other control character as \xHH (C1 controls as \u00HH).
  static std::string Field(const std::string& utf8);
  // A text for the terminal: control characters escaped as in Field (line feeds kept when
  // asked), so names and server replies cannot move the cursor, retitle the window or fake a
  // line. Backslashes stay as they are.
  static std::string Visible(const std::string& utf8, bool keepLineFeeds = false);
  static std::string Field(const TNString& stored);
  // A JSON string literal.
  static std::string Json(const std::string& utf8);
  static std::string Json(const TNString& stored);

  std::vector<std::string> args;        // after the command word
  std::vector<std::string> positional;  // args that are not options
  std::map<std::string, std::string> options;
  bool json = false;
  bool reveal = false;
  std::istream& in;
  std::ostream& out;
  std::ostream& err;

 private:
  std::unique_ptr<TNDirs> dirs_;
  std::unique_ptr<TNInstanceLock> lock_;
};

}  // namespace kurk3cli
