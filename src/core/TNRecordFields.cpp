// SPDX-License-Identifier: GPL-3.0-or-later
// The record-file forms of the text and time types.
#include <cstdint>
#include <string>

#include "core/TNRecord.h"
#include "core/TNString.h"
#include "core/TNTime.h"

namespace {

int PrefixBytes(int prefixBits) {
  switch (prefixBits) {
    case 8:
      return 1;
    case 16:
      return 2;
    case 24:
      return 3;
    case 32:
      return 4;
    default:
      return 0;
  }
}

// The longest text a prefix of that many bytes can state.
int32_t PrefixMax(int bytes) {
  switch (bytes) {
    case 1:
      return 0xFF;
    case 2:
      return 0xFFFF;
    case 3:
      return 0xFFFFFF;
    default:
      return INT32_MAX;
  }
}

}  // namespace

bool TNString::ReadFrom(TNRecordReader& in, bool prefixed, int prefixBits, bool complemented,
                        int32_t length) {
  if (prefixed) {
    const int n = PrefixBytes(prefixBits);
    if (n == 0) return false;
    if (in.Remaining() < static_cast<size_t>(n)) {
      in.ReadInt(n);  // the prefix itself runs past the end: marks the reader
      return false;
    }
    length = in.ReadInt(n);
  }
  if (length < 0) return false;
  // A length that runs past the bytes left stops here; the check comes before any allocation,
  // so a corrupt prefix cannot ask for gigabytes.
  std::string bytes(static_cast<size_t>(length) <= in.Remaining() ? static_cast<size_t>(length) : 0,
                    '\0');
  if (!in.ReadBytes(bytes.data(), static_cast<size_t>(length))) return false;
  if (complemented) {
    for (char& c : bytes) c = static_cast<char>(255 - static_cast<uint8_t>(c));
  }
  return AssignBytes(bytes.data(), length);
}

bool TNString::WriteTo(TNRecordWriter& out, bool prefixed, int prefixBits,
                       bool complemented) const {
  int32_t count = length_;
  if (prefixed) {
    const int n = PrefixBytes(prefixBits);
    if (n == 0) return false;
    if (count > PrefixMax(n)) count = PrefixMax(n);  // prefix and data must agree
    out.WriteInt(count, n);
  }
  if (!complemented) {
    out.WriteBytes(data_, static_cast<size_t>(count));
    return true;
  }
  std::string bytes(data_, static_cast<size_t>(count));
  for (char& c : bytes) c = static_cast<char>(255 - static_cast<uint8_t>(c));
  out.WriteBytes(bytes.data(), bytes.size());
  return true;
}

void TNTime::WriteDate(TNRecordWriter& out) const {
  out.WriteInt(day, 1);
  out.WriteInt(month, 1);
  out.WriteInt(year, 2);
}

void TNTime::WriteTime(TNRecordWriter& out, bool withSeconds, bool withMilliseconds) const {
  out.WriteInt(hour, 1);
  out.WriteInt(minute, 1);
  if (withSeconds) out.WriteInt(second, 1);
  if (withMilliseconds) out.WriteInt(millisecond, 2);
}

void TNTime::WriteDateTime(TNRecordWriter& out, bool withSeconds, bool withMilliseconds) const {
  WriteDate(out);
  WriteTime(out, withSeconds, withMilliseconds);
}

// Each field is read whole or not at all: a short file leaves the value as it was.
bool TNTime::ReadDate(TNRecordReader& in) {
  uint8_t b[4];
  if (!in.ReadBytes(b, sizeof(b))) return false;
  day = b[0];
  month = b[1];
  year = static_cast<uint16_t>(b[2] | (b[3] << 8));
  return true;
}

bool TNTime::ReadTime(TNRecordReader& in, bool withSeconds, bool withMilliseconds) {
  uint8_t b[5];
  const size_t count = 2 + (withSeconds ? 1 : 0) + (withMilliseconds ? 2 : 0);
  if (!in.ReadBytes(b, count)) return false;
  hour = b[0];
  minute = b[1];
  size_t at = 2;
  if (withSeconds) second = b[at++];
  if (withMilliseconds) millisecond = static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
  return true;
}

bool TNTime::ReadDateTime(TNRecordReader& in, bool withSeconds, bool withMilliseconds) {
  uint8_t b[9];
  const size_t count = 4 + 2 + (withSeconds ? 1 : 0) + (withMilliseconds ? 2 : 0);
  if (in.Remaining() < count) {
    in.ReadBytes(b, count);  // fails and marks the reader
    return false;
  }
  return ReadDate(in) && ReadTime(in, withSeconds, withMilliseconds);
}
