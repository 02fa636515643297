// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TNTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/TNClock.h"

namespace {

// Make writes the fields directly with no validation, so tests can build out-of-range values such
// as day 31 of February or hour 24. The hour defaults to 12, like a default TNTime.
TNTime Make(int d, int mo, int y, int h = 12, int mi = 0, int s = 0, int ms = 0) {
  TNTime t;
  t.day = static_cast<uint16_t>(d);
  t.month = static_cast<uint16_t>(mo);
  t.year = static_cast<uint16_t>(y);
  t.hour = static_cast<uint16_t>(h);
  t.minute = static_cast<uint16_t>(mi);
  t.second = static_cast<uint16_t>(s);
  t.millisecond = static_cast<uint16_t>(ms);
  return t;
}

std::string Fields(const TNTime& t) {
  char buf[64];
  // The widths are minimums, so cutting the date at substr(0, 10) and the time at substr(11, 8)
  // works only while every field fits its width.
  std::snprintf(buf, sizeof buf, "%02u.%02u.%04u %02u:%02u:%02u.%03u", t.day, t.month, t.year,
                t.hour, t.minute, t.second, t.millisecond);
  return buf;
}

// Switches the process's local zone for one test and restores it afterwards.
class ZoneGuard {
 public:
  // Saves whether TZ existed, and its text, before overwriting it. tzset makes the C library
  // reread TZ, so later localtime calls inside the test use the new zone at once.
  explicit ZoneGuard(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Puts back the saved TZ, or removes it when none was set, then calls tzset again so the tests
  // after this one see the original zone.
  ~ZoneGuard() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Tells an unset TZ apart from one set to an empty string; the destructor restores the two cases
  // differently.
  bool had_ = false;
  std::string old_;
};

// A default TNTime holds 01.01.1980 12:00:00.000, which are the same values the validation table
// below falls back to.
TEST(TNTime, ConstructedDefault) {
  TNTime t;
  EXPECT_EQ(Fields(t), "01.01.1980 12:00:00.000");
}

// The table shows the fallbacks: a year outside 1 to 9999 becomes 1980, a month outside 1 to 12
// becomes 1, and a day of 0 or past the month's end becomes 1. Leap years follow the Gregorian
// rule, so 29.2.1900 becomes 01.02.1900 while 29.2.2000 stays. A year of 0 with 29 February ends
// as 29.02.1980.
TEST(TNTime, ValidateDateTable) {
  struct Case {
    int d, m, y;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {31, 2, 2011, "01.02.2011"},  {29, 2, 2012, "29.02.2012"},  {29, 2, 2011, "01.02.2011"},
      {31, 0, 2011, "31.01.2011"},  // month corrected before the day is checked
      {31, 13, 2011, "31.01.2011"}, {0, 5, 2011, "01.05.2011"},   {31, 4, 2011, "01.04.2011"},
      {30, 4, 2011, "30.04.2011"},  {29, 2, 1900, "01.02.1900"},  {29, 2, 2000, "29.02.2000"},
      {15, 6, 0, "15.06.1980"},     {15, 6, 10000, "15.06.1980"}, {29, 2, 0, "29.02.1980"},
      {31, 12, 9999, "31.12.9999"}, {1, 1, 1, "01.01.0001"},
  };
  for (const Case& c : cases) {
    TNTime t = Make(c.d, c.m, c.y);
    // ValidateDate corrects the object in place, and only the date part of Fields is compared.
    t.ValidateDate();
    EXPECT_EQ(Fields(t).substr(0, 10), c.expected) << c.d << "." << c.m << "." << c.y;
  }
}

// Any hour above 23 resets the whole time to 12:00:00, as 24:00:00 and 99:99:99 show. A minute of
// 60 zeroes both minute and second, giving 23:00:00. A second of 60 zeroes only the second. The
// millisecond of 1234 is out of range yet kept.
TEST(TNTime, ValidateTimeTable) {
  struct Case {
    int h, m, s;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {24, 0, 0, "12:00:00"},   {23, 60, 0, "23:00:00"},  {23, 59, 60, "23:59:00"},
      {23, 59, 59, "23:59:59"}, {99, 99, 99, "12:00:00"}, {0, 0, 0, "00:00:00"},
  };
  for (const Case& c : cases) {
    TNTime t = Make(1, 1, 2000, c.h, c.m, c.s, 1234);
    t.ValidateTime();
    EXPECT_EQ(Fields(t).substr(11, 8), c.expected);
    EXPECT_EQ(t.millisecond, 1234);  // not validated
  }
}

// The value counts days from 30.12.1899, with the fraction as part of a day. 2.0 is 01.01.1900 and
// 61.0 is 01.03.1900, so February 1900 has no 29th. The range runs from -693593 (01.01.0001) to
// 2958465 (31.12.9999). A fraction just below 1 gives 23:59:59.999 and never rolls over to the
// next day.
TEST(TNTime, DateTimeValueConversions) {
  struct Case {
    double value;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {0.0, "30.12.1899 00:00:00.000"},
      {1.0, "31.12.1899 00:00:00.000"},
      {2.0, "01.01.1900 00:00:00.000"},
      {61.0, "01.03.1900 00:00:00.000"},
      {25569.0, "01.01.1970 00:00:00.000"},
      {36526.5, "01.01.2000 12:00:00.000"},
      {40968.75, "29.02.2012 18:00:00.000"},
      {-1.25, "29.12.1899 06:00:00.000"},  // time counts from midnight before day 0 too
      {2958465.0, "31.12.9999 00:00:00.000"},
      {-693593.0, "01.01.0001 00:00:00.000"},
      {41275.0 + (10 * 3600000.0 + 5 * 60000.0 + 7 * 1000.0 + 250.0) / 86400000.0,
       "01.01.2013 10:05:07.250"},
      {41275.99999999999, "01.01.2013 23:59:59.999"},
  };
  for (const Case& c : cases) {
    // Both objects start with every field filled. This proves SetDateTime replaces all seven
    // fields, while SetDate replaces only the date and leaves 05:05:05.005.
    TNTime t = Make(5, 5, 2005, 5, 5, 5, 5);
    t.SetDateTime(c.value);
    EXPECT_EQ(Fields(t), c.expected) << c.value;
    TNTime d = Make(5, 5, 2005, 5, 5, 5, 5);
    d.SetDate(c.value);
    // The first 11 characters are the date plus the separating space.
    EXPECT_EQ(Fields(d), std::string(c.expected).substr(0, 11) + "05:05:05.005") << c.value;
  }
  // Values outside the calendar leave the date as it was.
  for (double bad : {static_cast<double>(NAN), 1e12, -1e12, 2958466.0, -693594.0}) {
    // Each rejected value must leave 05.05.2005 untouched: NaN, the huge magnitudes, and one day
    // past either end of the range.
    TNTime t = Make(5, 5, 2005);
    t.SetDate(bad);
    EXPECT_EQ(Fields(t).substr(0, 10), "05.05.2005") << bad;
  }
}

TEST(TNTime, GetDateAndGetTime) {
  TNTime t = Make(1, 1, 2013, 10, 5, 7, 250);
  // 41275 days after 30.12.1899 is 01.01.2013. The first GetTime flag adds seconds and the second
  // adds milliseconds, independently of each other. With both false, the value is 605 minutes over
  // 1440. With only the millisecond flag, the 7 seconds are left out but the 250 ms still count.
  EXPECT_EQ(t.GetDate(), 41275.0);
  EXPECT_DOUBLE_EQ(t.GetTime(false, false), (10 * 60 + 5) / 1440.0);
  EXPECT_DOUBLE_EQ(t.GetTime(true, false), (10 * 3600 + 5 * 60 + 7) / 86400.0);
  EXPECT_DOUBLE_EQ(t.GetTime(true, true), (10 * 3600000.0 + 5 * 60000 + 7000 + 250) / 86400000.0);
  EXPECT_DOUBLE_EQ(t.GetTime(false, true), (10 * 3600000.0 + 5 * 60000 + 250) / 86400000.0);

  // Both validate first and leave the object validated.
  TNTime bad = Make(31, 2, 2011, 24, 60, 60);
  // Day 31 of February 2011 is corrected to 1 before the value is computed, so the result equals
  // 01.02.2011, and the correction stays in bad afterwards.
  EXPECT_EQ(bad.GetDate(), Make(1, 2, 2011).GetDate());
  EXPECT_EQ(Fields(bad).substr(0, 10), "01.02.2011");
  // Hour 24 resets the time to 12:00:00, which is half a day, 0.5.
  EXPECT_DOUBLE_EQ(bad.GetTime(true, false), 0.5);
  EXPECT_EQ(Fields(bad).substr(11, 8), "12:00:00");

  // Round trip across the calendar; before day 0 the time is subtracted from the date.
  for (int y : {1, 1600, 1899, 1900, 1999, 2000, 2038, 9999}) {
    // Day 28 keeps February valid in every year, and 31 does the same for the other two months.
    // Before day 0 the date value is negative, so the time fraction is subtracted to reach the
    // same moment, as in the -1.25 case.
    for (int m : {1, 2, 12}) {
      TNTime a = Make(m == 2 ? 28 : 31, m, y, 23, 59, 58, 999);
      TNTime b;
      const double date = a.GetDate();
      const double time = a.GetTime(true, true);
      b.SetDateTime(date < 0 ? date - time : date + time);
      EXPECT_EQ(Fields(b), Fields(a));
    }
  }
}

TEST(TNTime, CompareTable) {
  struct Case {
    TNTime a, b;
    int expected;
  };
  const std::vector<Case> cases = {
      {Make(1, 1, 2013, 10, 5, 0, 1), Make(1, 1, 2013, 10, 5, 0, 999), 0},
      {Make(1, 1, 2013, 10, 5), Make(1, 1, 2013, 10, 7), -5},
      {Make(1, 1, 2013), Make(31, 12, 2012), 1},
      {Make(31, 12, 2012), Make(1, 1, 2013), -1},
      {Make(1, 3, 2012), Make(31, 1, 2012), 2},
      {Make(2, 3, 2012), Make(3, 3, 2012), -3},
      {Make(2, 3, 2012, 11), Make(2, 3, 2012, 10, 59, 59), 4},
      {Make(2, 3, 2012, 11, 0, 1), Make(2, 3, 2012, 11, 0, 0), 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.Compare(c.b), c.expected) << Fields(c.a) << " vs " << Fields(c.b);
    // Swapping the operands must flip only the sign.
    EXPECT_EQ(c.b.Compare(c.a), -c.expected);
  }
}

TEST(TNTime, CopyFromCopiesAllFields) {
  // CopyFrom returns true and carries over all seven fields, the millisecond included.
  TNTime a = Make(2, 3, 2004, 5, 6, 7, 8);
  TNTime b;
  EXPECT_TRUE(b.CopyFrom(a));
  EXPECT_EQ(Fields(b), "02.03.2004 05:06:07.008");
}

TEST(TNTime, MonthFromNameTable) {
  const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Only the exact three-letter English abbreviations with a capital first letter map to 1 to 12.
  // Lower or upper case, an extra or missing letter, a leading space, an empty string and a null
  // pointer all give -1.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(TNTime::MonthFromName(names[i]), i + 1);
  for (const char* bad : {"jan", "JAN", "Janu", "Ja", "", " Jan", "Led"})
    EXPECT_EQ(TNTime::MonthFromName(bad), -1) << bad;
  EXPECT_EQ(TNTime::MonthFromName(nullptr), -1);
}

// SetUnixTime turns signed 32-bit seconds into local time in the zone TZ names and sets the
// millisecond to 0. In the CET zone, 1372636800 is 181 days after 01.01.2013 00:00 UTC, that is
// 01.07.2013 00:00 UTC. It shows as 02:00 because summer time adds two hours, while the January
// cases add one.
TEST(TNTime, SetUnixTimeInLocalTime) {
  struct Case {
    const char* zone;
    int32_t seconds;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"UTC0", 0, "01.01.1970 00:00:00.000"},
      {"UTC0", 1000000000, "09.09.2001 01:46:40.000"},
      {"UTC0", 2147483647, "19.01.2038 03:14:07.000"},
      {"UTC0", -1, "31.12.1969 23:59:59.000"},
      {"UTC0", INT32_MIN, "13.12.1901 20:45:52.000"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 0, "01.01.1970 01:00:00.000"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1000000000, "09.09.2001 03:46:40.000"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1356998399, "01.01.2013 00:59:59.000"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1372636800, "01.07.2013 02:00:00.000"},
  };
  for (const Case& c : cases) {
    // The guard lives for one pass of the loop, so each case sets its own zone and the original
    // zone returns before the next case.
    ZoneGuard zone(c.zone);
    TNTime t = Make(5, 5, 2005, 5, 5, 5, 5);
    t.SetUnixTime(c.seconds);
    EXPECT_EQ(Fields(t), c.expected) << c.zone << " " << c.seconds;
  }
}

// The text follows the ctime layout: the day is padded with a space and a newline ends the line.
// An empty string comes back for a year that is not four digits long, such as 10000 or 702, and
// for INT64_MAX.
TEST(TNClock, CtimeTextHasFixedPositions) {
  ZoneGuard zone("UTC0");
  EXPECT_EQ(TNClock::CtimeText(0), "Thu Jan  1 00:00:00 1970\n");
  EXPECT_EQ(TNClock::CtimeText(1000000000), "Sun Sep  9 01:46:40 2001\n");
  EXPECT_EQ(TNClock::CtimeText(1356998399), "Mon Dec 31 23:59:59 2012\n");
  // Years without four digits, and values the calendar functions refuse.
  EXPECT_EQ(TNClock::CtimeText(253402300800LL), "");  // 01.01.10000
  EXPECT_EQ(TNClock::CtimeText(-40000000000LL), "");  // year 702
  EXPECT_EQ(TNClock::CtimeText(INT64_MAX), "");
}

TEST(TNClock, NowMatchesTheSystemClock) {
  // Read the same clock as TNClock: std::time() may use a coarser one that lags it by a tick,
  // so a reading just past a second's turn would seem to lie after "after".
  auto realtime = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
  };
  // The two readings bracket the call. Once converted to local time by localtime_r, they give a
  // lower and an upper bound for the seconds Now returns.
  const time_t before = realtime();
  const TNClockFields f = TNClock::Now();
  const time_t after = realtime();
  tm a{}, b{};
  localtime_r(&before, &a);
  localtime_r(&after, &b);
  // The reading lies between the two system readings taken around it.
  auto key = [](int y, int mo, int d, int h, int mi, int s) {
    // Packs the fields into one number whose order matches calendar order. Each multiplier (13,
    // 32, 24, 60, 60) is larger than the greatest value of the field added after it, so a lower
    // field can never spill into a higher one; 31.12 of one year therefore packs below 01.01 of
    // the next.
    return ((((static_cast<int64_t>(y) * 13 + mo) * 32 + d) * 24 + h) * 60 + mi) * 60 + s;
  };
  const int64_t got = key(f.year, f.month, f.day, f.hour, f.minute, f.second);
  EXPECT_GE(got, key(a.tm_year + 1900, a.tm_mon + 1, a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec));
  EXPECT_LE(got, key(b.tm_year + 1900, b.tm_mon + 1, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec));
  // The millisecond is checked only for its range, since the bracketing readings are whole
  // seconds.
  EXPECT_LE(f.millisecond, 999);

  TNTime t;
  // SetNow must produce fields that are already valid: a copy put through both Validate calls must
  // come out unchanged.
  t.SetNow();
  TNTime check(t);
  check.ValidateDate();
  check.ValidateTime();
  EXPECT_EQ(Fields(check), Fields(t));
  // The year can't be earlier than the year of the first system reading.
  EXPECT_GE(t.year, a.tm_year + 1900);
}

}  // namespace
