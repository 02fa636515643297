// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small services every subsystem calls: query encoding, number reading, links, validators,
// the daily log, record-file primitives, file copy and folder paths, and the name collation
// table of the contacts.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "core/TNString.h"

class TNRecordReader;
class TNRecordWriter;

class TNCommon {
 public:
  // Texts and numbers.
  static TNString UrlEncode(const char* text);
  static bool HasForeignChar(const char* text, const char* allowed);
  static bool IsInteger(const char* text);
  static int32_t LenientInt(const char* text);
  static int32_t DigitsValue(const char* text);
  static int32_t SplitHundreds(int32_t value, int32_t& remainder);

  // Validators: the exact message of the first failed rule, empty when every rule holds.
  // second == true means the focus belongs on the repeat field.
  static std::string CheckUserName(const TNString& edit);
  static std::string CheckPassword(const TNString& edit);
  static std::string CheckNewPasswordPair(const TNString& edit, const TNString& repeat,
                                          bool* focusRepeat = nullptr);
  static std::string CheckPasswordPair(const TNString& edit, const TNString& repeat,
                                       bool* focusRepeat = nullptr);

  // Links: appends the referrer code when asked, starts the browser without a shell; false when
  // the address was refused or no browser could be started.
  bool OpenLink(const char* url, bool withReferrer);
  // What starts the browser (TNBrowser::Open unless replaced, e.g. by a test).
  std::function<bool(const std::string&)> Opener;
  // The address OpenLink would open (referrer appended when asked and known).
  std::string LinkUrl(const char* url, bool withReferrer) const;
  // Reads "referent.dat" from the program folder into referrer.
  void ReadReferrer(const std::string& programFolder);
  TNString referrer;

  // Daily log "log-YYYY-MM-DD.txt" in logFolder; one lock keeps lines whole. message and text
  // are Windows-1250 (either may be null); the file gets them in UTF-8.
  void Log(const char* message, const char* text);
  void SetLogFolder(const std::string& folder);
  std::string LogFolder() const;

  // Record-file primitives.
  static int32_t ReadInt(int n, TNRecordReader& in);
  static void WriteInt(int32_t value, int n, TNRecordWriter& out);
  static int32_t ReadHeader(const char* expectedName, TNRecordReader& in);
  static void WriteHeader(const char* name, int32_t version, TNRecordWriter& out);
  static bool FileExists(const std::string& path);
  static int64_t FileSize(const std::string& path);

  // Files and folders.
  static bool CopyFile(const std::string& source, const std::string& target);
  // Creates the backslash-separated levels of relative below base; out gets the full path
  // (ending with '/'). "?" means base itself. ".", "..", drives, absolute parts or parts longer
  // than 255 bytes are refused before anything is created.
  static bool MakePath(const std::string& base, const char* relative, std::string* out = nullptr);

  // Name collation table of the contacts (first 327 bytes of "znaky.dat"; 255 past a short file).
  bool LoadCollation(const std::string& path);
  int CompareNames(const TNString& a, const TNString& b) const;
  uint8_t collation[327] = {};

 private:
  mutable std::mutex logLock_;
  std::string logFolder_;
};
