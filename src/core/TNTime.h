// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Calendar date and time of day in seven unsigned 16-bit fields; local time, no zone.
// Default 01.01.1980 12:00:00.000.
#include <cstdint>

class TNRecordReader;
class TNRecordWriter;

class TNTime {
 public:
  TNTime();

  void ValidateDate();
  void ValidateTime();
  // VCL date-time value: days since 30.12.1899, time of day as the fraction.
  void SetDate(double value);
  void SetTime(double value);
  void SetDateTime(double value);
  void SetUnixTime(int32_t seconds);
  void SetNow();  // current local date and time (platform clock)
  double GetDate();
  double GetTime(bool withSeconds, bool withMilliseconds);
  bool CopyFrom(const TNTime& other);
  int Compare(const TNTime& other) const;
  static int MonthFromName(const char* name);

  // Record-file forms.
  void WriteDate(TNRecordWriter& out) const;
  void WriteTime(TNRecordWriter& out, bool withSeconds, bool withMilliseconds) const;
  void WriteDateTime(TNRecordWriter& out, bool withSeconds, bool withMilliseconds) const;
  bool ReadDate(TNRecordReader& in);
  bool ReadTime(TNRecordReader& in, bool withSeconds, bool withMilliseconds);
  bool ReadDateTime(TNRecordReader& in, bool withSeconds, bool withMilliseconds);

  uint16_t day = 1;
  uint16_t month = 1;
  uint16_t year = 1980;
  uint16_t hour = 12;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t millisecond = 0;
};
