// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Expected bytes of a record file, written by hand field by field at the width the file layout
// gives each field, so that a test never takes its expectation from the writer it checks.
#include <cstdint>
#include <string>

namespace kurk3test {

class RecordBytes {
 public:
  // Integers of 1 to 4 bytes, least significant byte first.
  RecordBytes& I1(int64_t v) { return Int(v, 1); }
  RecordBytes& I2(int64_t v) { return Int(v, 2); }
  RecordBytes& I4(int64_t v) { return Int(v, 4); }
  RecordBytes& B(bool v) { return Int(v ? 1 : 0, 1); }
  // Texts: the length in 1, 2 or 4 bytes, then each byte stored as 255 - b.
  RecordBytes& T8(const std::string& s) { return Text(s, 1); }
  RecordBytes& T16(const std::string& s) { return Text(s, 2); }
  RecordBytes& T32(const std::string& s) { return Text(s, 4); }
  // The kind name in clear after its 2-byte length, then the 2-byte version.
  RecordBytes& Header(const std::string& kind, int version) {
    Int(static_cast<int64_t>(kind.size()), 2);
    bytes_ += kind;
    return Int(version, 2);
  }
  // Day, month (1 byte each), year (2 bytes).
  RecordBytes& Date(int day, int month, int year) { return Int(day, 1).Int(month, 1).Int(year, 2); }
  // Date, then hour, minute and second of 1 byte each.
  RecordBytes& DateTime(int day, int month, int year, int hour, int minute, int second) {
    return Date(day, month, year).Int(hour, 1).Int(minute, 1).Int(second, 1);
  }
  RecordBytes& Raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }
  size_t Size() const { return bytes_.size(); }

 private:
  RecordBytes& Int(int64_t v, int n) {
    const auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    return *this;
  }
  RecordBytes& Text(const std::string& s, int prefix) {
    Int(static_cast<int64_t>(s.size()), prefix);
    for (unsigned char c : s) bytes_.push_back(static_cast<char>(255 - c));
    return *this;
  }
  std::string bytes_;
};

}  // namespace kurk3test
