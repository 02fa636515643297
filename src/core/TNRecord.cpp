// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TNRecord.h"

#include <cstring>

#include "platform/TNFileSystem.h"

void TNRecordWriter::WriteInt(int32_t value, int n) {
  // An n outside 1..4 writes nothing. Example: value -2 with n = 2 writes FE FF; with n = 1 only
  // FE.
  if (n < 1 || n > 4) return;
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < n; ++i) {
    bytes_.push_back(static_cast<char>(v & 0xFF));
    v >>= 8;
  }
}

void TNRecordWriter::WriteBool(bool value) {
  bytes_.push_back(value ? 1 : 0);
}

void TNRecordWriter::WriteBytes(const void* bytes, size_t count) {
  if (count > 0) bytes_.append(static_cast<const char*>(bytes), count);
}

bool TNRecordWriter::SaveAtomic(const std::string& path) const {
  return TNFileSystem::WriteAtomic(path, bytes_);
}

bool TNRecordReader::LoadFile(const std::string& path) {
  std::string bytes;
  if (!TNFileSystem::ReadAll(path, bytes)) return false;
  // When the file cannot be read, the old bytes stay. A successful load restarts at position 0 and
  // clears Failed().
  bytes_.swap(bytes);
  pos_ = 0;
  failed_ = false;
  return true;
}

TNDataFile::State TNRecordReader::LoadDataFile(const std::string& path, std::string* why) {
  std::string bytes;
  TNDataFile::State state = TNDataFile::Read(path, bytes, why);
  if (state != TNDataFile::State::Read) return state;
  bytes_.swap(bytes);
  pos_ = 0;
  failed_ = false;
  return state;
}

int32_t TNRecordReader::ReadInt(int n) {
  if (n < 1 || n > 4 || Remaining() < static_cast<size_t>(n)) {
    failed_ = true;
    return 0;
  }
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    // Bytes are joined little-endian into an unsigned value. So FE FF with n = 2 reads 65534, and
    // only n = 4 can give -2 after the cast.
    v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
  }
  pos_ += static_cast<size_t>(n);
  return static_cast<int32_t>(v);
}

bool TNRecordReader::ReadBool() {
  if (Remaining() < 1) {
    failed_ = true;
    return false;
  }
  // Any non-zero byte reads as true.
  return bytes_[pos_++] != 0;
}

bool TNRecordReader::ReadBytes(void* out, size_t count) {
  // A short read leaves out and the position untouched.
  if (count > Remaining()) {
    failed_ = true;
    return false;
  }
  if (count > 0) std::memcpy(out, bytes_.data() + pos_, count);
  pos_ += count;
  return true;
}
