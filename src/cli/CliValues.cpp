// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliValues.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

namespace kurk3cli {

namespace {

// Splits at sep; every part must be 1..maxDigits digits.
bool Numbers(const std::string& text, char sep, size_t parts, std::vector<int>& out,
             const std::vector<size_t>& maxDigits) {
  // E.g. "3.12.2024" with '.', 3 parts and limits {2,2,4} gives 3, 12, 2024. The last part runs to
  // the end of the text, so a stray separator in it fails the digit check.
  out.clear();
  size_t start = 0;
  for (size_t i = 0; i < parts; ++i) {
    size_t end = i + 1 < parts ? text.find(sep, start) : text.size();
    if (end == std::string::npos) return false;
    std::string part = text.substr(start, end - start);
    // The digit limit keeps stoi far from int overflow.
    if (part.empty() || part.size() > maxDigits[i]) return false;
    for (char c : part)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out.push_back(std::stoi(part));
    start = end + 1;
  }
  return true;
}

// Gregorian leap rule: 29.2.2000 passes, while 29.2.1900 and 31.4.2024 fail.
bool ValidDay(int day, int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// from_chars does not take a leading '+', so one is skipped first. An empty text, a lone "+", an
// out-of-range value or trailing characters all return false.
bool CliValues::ParseInt(const std::string& text, int64_t& out) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, out);
  return !text.empty() && ec == std::errc() && ptr == last;
}

// Letter case is folded first, so "ANO" and "True" are accepted too.
bool CliValues::ParseBool(const std::string& text, bool& out) {
  std::string t = Lower(text);
  if (t == "1" || t == "true" || t == "yes" || t == "ano") {
    out = true;
    return true;
  }
  if (t == "0" || t == "false" || t == "no" || t == "ne") {
    out = false;
    return true;
  }
  return false;
}

bool CliValues::ParseDate(const std::string& text, TNTime& out) {
  std::vector<int> n;
  int day, month, year;
  // The dotted form is tried first, then the ISO one. Day and month take 1-2 digits and the year
  // 1-4, so "1.1.5" is day 1 of year 5.
  if (Numbers(text, '.', 3, n, {2, 2, 4})) {
    day = n[0], month = n[1], year = n[2];
  } else if (Numbers(text, '-', 3, n, {4, 2, 2})) {
    year = n[0], month = n[1], day = n[2];
  } else {
    return false;
  }
  if (!ValidDay(day, month, year)) return false;
  out.day = static_cast<uint16_t>(day);
  out.month = static_cast<uint16_t>(month);
  out.year = static_cast<uint16_t>(year);
  return true;
}

// Three parts are tried first, then two with seconds set to 0, e.g. "9:05" gives 9:05:00. The date
// fields of out are left untouched.
bool CliValues::ParseTime(const std::string& text, TNTime& out) {
  std::vector<int> n;
  if (!Numbers(text, ':', 3, n, {2, 2, 2})) {
    if (!Numbers(text, ':', 2, n, {2, 2})) return false;
    n.push_back(0);
  }
  if (n[0] > 23 || n[1] > 59 || n[2] > 59) return false;
  out.hour = static_cast<uint16_t>(n[0]);
  out.minute = static_cast<uint16_t>(n[1]);
  out.second = static_cast<uint16_t>(n[2]);
  out.millisecond = 0;
  return true;
}

// Splits at the first blank or 'T', e.g. "1.2.2024 8:30". Parsing works on a copy, so out stays
// unchanged if either half fails.
bool CliValues::ParseDateTime(const std::string& text, TNTime& out) {
  size_t gap = text.find_first_of(" T");
  if (gap == std::string::npos) return false;
  TNTime t = out;
  if (!ParseDate(text.substr(0, gap), t) || !ParseTime(text.substr(gap + 1), t)) return false;
  out = t;
  return true;
}

std::string CliValues::FormatDate(const TNTime& t) {
  char buf[32];
  // Zero-padded, e.g. 3.1.2024 prints as "03.01.2024", which ParseDate reads back.
  std::snprintf(buf, sizeof buf, "%02u.%02u.%04u", t.day, t.month, t.year);
  return buf;
}

std::string CliValues::FormatTime(const TNTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", t.hour, t.minute, t.second);
  return buf;
}

std::string CliValues::FormatDateTime(const TNTime& t) {
  return FormatDate(t) + " " + FormatTime(t);
}

std::string CliValues::IsoDate(const TNTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", t.year, t.month, t.day);
  return buf;
}

}  // namespace kurk3cli
