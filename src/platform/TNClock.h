// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system clock in local time, as the date and time fields the program keeps.
#include <cstdint>
#include <string>

struct TNClockFields {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t millisecond = 0;
};

class TNClock {
 public:
  // Current local date and time, milliseconds included.
  static TNClockFields Now();
  // Tests make the program see another time: Now() gives these fields (milliseconds included)
  // until StandIn(nullptr) gives the system clock back.
  static void StandIn(const TNClockFields* fields);
  // The fixed-position local-time text "Www Mmm dd hh:mm:ss yyyy\n" (English names, day padded
  // with a space) of seconds since 1970-01-01 00:00 UTC. Empty when the value cannot be
  // converted or its year does not have four digits.
  static std::string CtimeText(int64_t seconds);
};
