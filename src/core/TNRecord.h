// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte streams behind the record files. Files are read whole into a reader that never runs
// past its bytes, and written whole from a writer that is saved to a temporary file and
// renamed over the old one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/TNDataFile.h"

class TNRecordWriter {
 public:
  void WriteInt(int32_t value, int n);  // n = 1..4 low bytes, little-endian
  void WriteBool(bool value);
  void WriteBytes(const void* bytes, size_t count);
  const std::string& Bytes() const { return bytes_; }
  // Whole file to "<path>.tmp-XXXX" in the same folder, fsync, rename over path.
  bool SaveAtomic(const std::string& path) const;

 private:
  std::string bytes_;
};

class TNRecordReader {
 public:
  TNRecordReader() = default;
  explicit TNRecordReader(std::string bytes) : bytes_(std::move(bytes)) {}
  // False when the file does not open for reading.
  bool LoadFile(const std::string& path);
  // A data file of ours; an unreadable one gives its reason in *why (see TNDataFile::Read).
  TNDataFile::State LoadDataFile(const std::string& path, std::string* why);
  // Reads add bytes without sign extension (only n = 4 gives negative values). Reading past
  // the end yields 0 / false, reads nothing, and sets Failed().
  int32_t ReadInt(int n);
  bool ReadBool();
  bool ReadBytes(void* out, size_t count);
  size_t Remaining() const { return bytes_.size() - pos_; }
  size_t Position() const { return pos_; }
  bool Failed() const { return failed_; }

 private:
  std::string bytes_;
  size_t pos_ = 0;
  bool failed_ = false;
};
