// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TNTime.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/TNClock.h"

namespace {

// Milliseconds in one day; SetTime and GetTime convert the day fraction through it, so 0.5 is
// 43,200,000 ms, which is 12:00:00.000.
constexpr int64_t kMsPerDay = 86400000;

bool IsLeap(int y) {
  // Gregorian rule: 2000 is a leap year because it divides by 400, while 1900 is not because it
  // divides by 100 but not by 400.
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1..12 because kDays is indexed by m - 1; ValidateDate corrects the month before it
  // calls this.
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 -
  // 719468 = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2);
}

// Day 0 of the date-time value, 30.12.1899, counted from 1970-01-01.
const int64_t kVclEpoch = DaysFromCivil(1899, 12, 30);

// The digits among the bytes, negative when the first byte is '-'.
int LenientInt(const std::string& s, size_t at, size_t count) {
  // A span that is empty or runs past the string reads as 0 instead of indexing beyond it.
  if (at + count > s.size() || count == 0) return 0;
  int v = 0;
  // Non-digits are skipped, so a space-padded day such as " 5" gives 5.
  for (size_t i = at; i < at + count; ++i)
    if (s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i] - '0');
  return s[at] == '-' ? -v : v;
}

}  // namespace

TNTime::TNTime() {
  ValidateDate();
  ValidateTime();
}

void TNTime::ValidateDate() {
  // The month is corrected before the day, so DaysInMonth never sees 0 or 13; for example,
  // 31.02.2023 becomes 01.02.2023, while 29.02.2024 stays as it is.
  if (year == 0 || year > 9999) year = 1980;
  if (month == 0 || month > 12) month = 1;
  if (day == 0 || day > DaysInMonth(year, month)) day = 1;
}

void TNTime::ValidateTime() {
  // The millisecond field is left as it is here.
  if (hour > 23) hour = 12;
  if (minute > 59) minute = 0;
  if (second > 59) second = 0;
}

void TNTime::SetDate(double value) {
  // Outside 01.01.0001 ... 31.12.9999 (and NaN) the date is left as it was.
  if (!(value > -693594.0 && value < 2958466.0)) return;
  int64_t y, m, d;
  // trunc moves toward zero, so 1.75 is day 1 (31.12.1899); adding kVclEpoch turns the day number
  // into days since 1970 for CivilFromDays.
  CivilFromDays(static_cast<int64_t>(std::trunc(value)) + kVclEpoch, y, m, d);
  if (y < 1 || y > 9999) return;
  year = static_cast<uint16_t>(y);
  month = static_cast<uint16_t>(m);
  day = static_cast<uint16_t>(d);
}

void TNTime::SetTime(double value) {
  if (!std::isfinite(value)) return;
  // Before day 0 the fraction still counts forward from midnight.
  const double frac = std::fabs(value - std::trunc(value));
  int64_t ms = std::llround(frac * static_cast<double>(kMsPerDay));
  // Rounding a fraction just below 1 can give a full day of milliseconds; it is held at
  // 23:59:59.999 instead of wrapping to hour 24.
  if (ms >= kMsPerDay) ms = kMsPerDay - 1;
  if (ms < 0) ms = 0;
  hour = static_cast<uint16_t>(ms / 3600000);
  minute = static_cast<uint16_t>(ms / 60000 % 60);
  second = static_cast<uint16_t>(ms / 1000 % 60);
  millisecond = static_cast<uint16_t>(ms % 1000);
}

void TNTime::SetDateTime(double value) {
  SetDate(value);
  SetTime(value);
}

void TNTime::SetUnixTime(int32_t seconds) {
  // Read back from the fixed-position text, as the stored values were always made.
  const std::string text = TNClock::CtimeText(seconds);
  if (text.size() < 24) return;  // not convertible: the value stays as it was
  // The offsets follow the ctime layout "Www Mmm dd hh:mm:ss yyyy": month name at 4, day 8, hour
  // 11, minute 14, second 17, year 20. An unknown month name leaves every field untouched.
  const int mon = MonthFromName(text.substr(4, 3).c_str());
  if (mon < 1) return;
  // The fields are stored as read, without ValidateDate or ValidateTime.
  day = static_cast<uint16_t>(LenientInt(text, 8, 2));
  month = static_cast<uint16_t>(mon);
  hour = static_cast<uint16_t>(LenientInt(text, 11, 2));
  minute = static_cast<uint16_t>(LenientInt(text, 14, 2));
  second = static_cast<uint16_t>(LenientInt(text, 17, 2));
  year = static_cast<uint16_t>(LenientInt(text, 20, 4));
  millisecond = 0;
}

void TNTime::SetNow() {
  const TNClockFields now = TNClock::Now();
  // A zero year from the clock counts as no reading, and the old value stays.
  if (now.year == 0) return;
  year = now.year;
  month = now.month;
  day = now.day;
  hour = now.hour;
  minute = now.minute;
  second = now.second;
  millisecond = now.millisecond;
}

double TNTime::GetDate() {
  // Invalid fields are corrected in place before the conversion, so GetDate can change the object.
  // For example, 01.01.1970 gives 0 - kVclEpoch = 25569.
  ValidateDate();
  return static_cast<double>(DaysFromCivil(year, month, day) - kVclEpoch);
}

double TNTime::GetTime(bool withSeconds, bool withMilliseconds) {
  ValidateTime();
  // For example, 06:30:15 with withSeconds false gives 23,400,000 / 86,400,000 ≈ 0.2708.
  const int64_t ms = hour * 3600000LL + minute * 60000LL + (withSeconds ? second * 1000LL : 0) +
                     (withMilliseconds ? static_cast<int64_t>(millisecond) : 0);
  return static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

bool TNTime::CopyFrom(const TNTime& other) {
  *this = other;
  // The copy cannot fail here, so true is always returned.
  return true;
}

int TNTime::Compare(const TNTime& other) const {
  const uint16_t mine[6] = {year, month, day, hour, minute, second};
  const uint16_t theirs[6] = {other.year, other.month,  other.day,
                              other.hour, other.minute, other.second};
  for (int k = 0; k < 6; ++k) {
    // The result names the first field that differs: ±1 year, ±2 month, ±3 day, ±4 hour, ±5
    // minute, ±6 second. For example, the same date with a later hour gives 4. Milliseconds are
    // not compared.
    if (mine[k] > theirs[k]) return k + 1;
    if (mine[k] < theirs[k]) return -(k + 1);
  }
  return 0;
}

int TNTime::MonthFromName(const char* name) {
  static const char* const kNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (name == nullptr) return -1;
  // The match is exact and case-sensitive on three-letter names: "Mar" gives 3, while "mar" or
  // "March" gives -1.
  for (int i = 0; i < 12; ++i)
    if (std::strcmp(name, kNames[i]) == 0) return i + 1;
  return -1;
}
