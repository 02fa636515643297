// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNClock.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>

namespace {

// Guards g_standIn, because tests may set it while other threads call Now.
std::mutex g_standInLock;
std::optional<TNClockFields> g_standIn;

}  // namespace

void TNClock::StandIn(const TNClockFields* fields) {
  std::lock_guard<std::mutex> lock(g_standInLock);
  if (fields == nullptr)
    g_standIn.reset();
  else
    g_standIn = *fields;
}

TNClockFields TNClock::Now() {
  {
    std::lock_guard<std::mutex> lock(g_standInLock);
    if (g_standIn) return *g_standIn;
  }
  TNClockFields f;
  timespec ts{};
  // A failing clock or conversion gives the all-zero fields.
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return f;
  tm local{};
  const time_t secs = ts.tv_sec;
  if (localtime_r(&secs, &local) == nullptr) return f;
  // tm_year counts years since 1900 and tm_mon counts from 0, hence the +1900 and +1.
  f.year = static_cast<uint16_t>(local.tm_year + 1900);
  f.month = static_cast<uint16_t>(local.tm_mon + 1);
  f.day = static_cast<uint16_t>(local.tm_mday);
  f.hour = static_cast<uint16_t>(local.tm_hour);
  f.minute = static_cast<uint16_t>(local.tm_min);
  // A leap second is shown as the last ordinary one.
  f.second = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  // Nanoseconds are truncated to milliseconds: 999999999 ns gives 999.
  f.millisecond = static_cast<uint16_t>(ts.tv_nsec / 1000000);
  return f;
}

std::string TNClock::CtimeText(int64_t seconds) {
  static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const time_t t = static_cast<time_t>(seconds);
  // Where time_t is narrower than 64 bits, a value that does not survive the cast is refused
  // rather than wrapped.
  if (static_cast<int64_t>(t) != seconds) return std::string();
  tm local{};
  if (localtime_r(&t, &local) == nullptr) return std::string();
  const long year = static_cast<long>(local.tm_year) + 1900;
  // The range checks keep the text at fixed width and keep the table lookups below in bounds.
  if (year < 1000 || year > 9999 || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 ||
      local.tm_mon > 11)
    return std::string();
  char buf[32];
  const int n =
      std::snprintf(buf, sizeof buf, "%s %s %2d %02d:%02d:%02d %ld\n", kDays[local.tm_wday],
                    kMonths[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min,
                    local.tm_sec > 59 ? 59 : local.tm_sec, year);
  // 3+1+3+1+2+1+8+1+4+1 makes 25 characters; %2d pads day 5 as " 5", and any other length gives
  // empty.
  if (n != 25) return std::string();
  return std::string(buf, 25);
}
