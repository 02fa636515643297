// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing the values of the command line: integers, yes/no, dates and times.
#include <cstdint>
#include <string>

#include "core/TNTime.h"

namespace kurk3cli {

class CliValues {
 public:
  // A whole decimal integer with an optional sign, within int64.
  static bool ParseInt(const std::string& text, int64_t& out);
  // 1/0, true/false, yes/no, ano/ne (letter case ignored).
  static bool ParseBool(const std::string& text, bool& out);
  // "D.M.YYYY" or "YYYY-MM-DD", a real calendar day of the years 1-9999.
  static bool ParseDate(const std::string& text, TNTime& out);
  // "H:MM" or "H:MM:SS".
  static bool ParseTime(const std::string& text, TNTime& out);
  // A date, a blank or "T", a time.
  static bool ParseDateTime(const std::string& text, TNTime& out);

  static std::string FormatDate(const TNTime& t);      // DD.MM.YYYY
  static std::string FormatTime(const TNTime& t);      // HH:MM:SS
  static std::string FormatDateTime(const TNTime& t);  // DD.MM.YYYY HH:MM:SS
  static std::string IsoDate(const TNTime& t);         // YYYY-MM-DD
};

}  // namespace kurk3cli
