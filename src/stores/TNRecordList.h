// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list files of the contacts and the archive share one frame: header, a reserved word, the
// record count, the next record number, then the records.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/TNCommon.h"
#include "core/TNRecord.h"
#include "platform/TNDataFile.h"

namespace TNRecordList {

// A list file read and taken apart but not yet given to a store: made on any thread, given to
// the store by Apply on the store's own.
template <class T>
struct Parsed {
  TNDataFile::State state = TNDataFile::State::Missing;
  bool frameRead = false;  // header and counts whole: the store is emptied and takes `next`
  bool takeRecords = false;
  bool ok = false;
  int32_t next = 0;
  std::string damage;  // why the file is reported as damaged; empty when it is not
  std::vector<std::unique_ptr<T>> records;
};

template <class T>
Parsed<T> Parse(const std::string& path, const char* kind, int32_t version, size_t smallestRecord) {
  Parsed<T> p;
  TNRecordReader in;
  std::string why;
  p.state = in.LoadDataFile(path, &why);
  if (p.state == TNDataFile::State::Missing) return p;
  if (p.state == TNDataFile::State::Unreadable) {
    p.damage = why;
    return p;
  }
  if (TNCommon::ReadHeader(kind, in) != version) {
    p.damage = TNDataFile::WrongHeader();
    return p;
  }
  TNCommon::ReadInt(4, in);  // reserved
  const int32_t count = TNCommon::ReadInt(4, in);
  const int32_t nextNumber = TNCommon::ReadInt(4, in);
  if (in.Failed()) {
    p.damage = TNDataFile::CutInFrame();
    return p;
  }
  p.frameRead = true;
  p.next = nextNumber;
  if (count <= 0) {
    if (count < 0) p.damage = TNDataFile::Shortfall(0, count);
    if (count == 0 && in.Remaining() > 0) p.damage = TNDataFile::Trailing(in.Remaining());
    p.ok = count == 0;
    return p;
  }
  try {
    // A count larger than the bytes could hold is not trusted for the allocation.
    p.records.reserve(std::min(static_cast<size_t>(count), in.Remaining() / smallestRecord));
    for (int32_t i = 0; i < count; ++i) {
      auto record = std::make_unique<T>();
      if (!record->Cti(in)) break;
      p.records.push_back(std::move(record));
    }
  } catch (const std::bad_alloc&) {
    p.records.clear();
    p.damage = TNDataFile::Shortfall(0, count);
    return p;
  }
  if (p.records.size() < static_cast<size_t>(count)) {
    p.damage = TNDataFile::Shortfall(static_cast<int64_t>(p.records.size()), count);
  } else if (in.Remaining() > 0) {
    p.damage = TNDataFile::Trailing(in.Remaining());
  }
  p.takeRecords = true;
  p.ok = true;
  return p;
}

// False leaves the store untouched when the file is missing or unreadable, has another kind or
// version, or ends inside the frame; `clear` empties the store once the frame has been read. A
// file cut short keeps its complete records. A file that exists but is not read whole is
// reported to TNDataFile, which keeps it from being overwritten.
template <class T, class Clear>
bool Apply(const std::string& path, Parsed<T>&& parsed, std::vector<std::unique_ptr<T>>& records,
           int32_t& next, bool& needsSort, Clear clear) {
  if (parsed.state == TNDataFile::State::Missing) return false;
  needsSort = true;
  if (!parsed.frameRead) {
    TNDataFile::ReportDamaged(path, parsed.damage);
    return false;
  }
  clear();
  next = parsed.next;
  if (!parsed.damage.empty()) TNDataFile::ReportDamaged(path, parsed.damage);
  if (parsed.takeRecords) records = std::move(parsed.records);
  return parsed.ok;
}

template <class T, class Clear>
bool Read(const std::string& path, const char* kind, int32_t version, size_t smallestRecord,
          std::vector<std::unique_ptr<T>>& records, int32_t& next, bool& needsSort, Clear clear) {
  return Apply(path, Parse<T>(path, kind, version, smallestRecord), records, next, needsSort,
               clear);
}

template <class T>
bool Write(const std::string& path, const char* kind, int32_t version,
           const std::vector<std::unique_ptr<T>>& records, int32_t next) {
  TNRecordWriter out;
  TNCommon::WriteHeader(kind, version, out);
  TNCommon::WriteInt(0, 4, out);
  TNCommon::WriteInt(static_cast<int32_t>(records.size()), 4, out);
  TNCommon::WriteInt(next, 4, out);
  for (const auto& record : records) record->Zapis(out);
  return out.SaveAtomic(path);
}

}  // namespace TNRecordList
