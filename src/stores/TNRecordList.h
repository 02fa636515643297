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

// False leaves the store untouched when the file is missing or unreadable, has another kind or
// version, or ends inside the frame; `clear` empties the store once the frame has been read. A
// file cut short keeps its complete records. A file that exists but is not read whole is
// reported to TNDataFile, which keeps it from being overwritten.
template <class T, class Clear>
bool Read(const std::string& path, const char* kind, int32_t version, size_t smallestRecord,
          std::vector<std::unique_ptr<T>>& records, int32_t& next, bool& needsSort, Clear clear) {
  TNRecordReader in;
  std::string why;
  const TNDataFile::State state = in.LoadDataFile(path, &why);
  if (state == TNDataFile::State::Missing) return false;
  needsSort = true;
  if (state == TNDataFile::State::Unreadable) {
    TNDataFile::ReportDamaged(path, why);
    return false;
  }
  if (TNCommon::ReadHeader(kind, in) != version) {
    TNDataFile::ReportDamaged(path, TNDataFile::WrongHeader());
    return false;
  }
  TNCommon::ReadInt(4, in);  // reserved
  int32_t count = TNCommon::ReadInt(4, in);
  int32_t nextNumber = TNCommon::ReadInt(4, in);
  if (in.Failed()) {
    TNDataFile::ReportDamaged(path, TNDataFile::CutInFrame());
    return false;
  }
  clear();
  next = nextNumber;
  if (count < 0) TNDataFile::ReportDamaged(path, TNDataFile::Shortfall(0, count));
  if (count <= 0) {
    if (count == 0 && in.Remaining() > 0)
      TNDataFile::ReportDamaged(path, TNDataFile::Trailing(in.Remaining()));
    return count == 0;
  }
  std::vector<std::unique_ptr<T>> read;
  try {
    // A count larger than the bytes could hold is not trusted for the allocation.
    read.reserve(std::min(static_cast<size_t>(count), in.Remaining() / smallestRecord));
    for (int32_t i = 0; i < count; ++i) {
      auto record = std::make_unique<T>();
      if (!record->Cti(in)) break;
      read.push_back(std::move(record));
    }
  } catch (const std::bad_alloc&) {
    TNDataFile::ReportDamaged(path, TNDataFile::Shortfall(0, count));
    return false;
  }
  if (read.size() < static_cast<size_t>(count)) {
    TNDataFile::ReportDamaged(path,
                              TNDataFile::Shortfall(static_cast<int64_t>(read.size()), count));
  } else if (in.Remaining() > 0) {
    TNDataFile::ReportDamaged(path, TNDataFile::Trailing(in.Remaining()));
  }
  records = std::move(read);
  return true;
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
