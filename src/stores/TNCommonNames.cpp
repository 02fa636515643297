// SPDX-License-Identifier: GPL-3.0-or-later
// The name collation of TNCommon; the contacts store is its only user.
#include <algorithm>
#include <cstring>

#include "core/TNCommon.h"
#include "core/TNRecord.h"
#include "stores/TNCollation.h"

bool TNCommon::LoadCollation(const std::string& path) {
  std::memset(collation, 0, sizeof collation);
  TNRecordReader in;
  if (!in.LoadFile(path)) return false;
  size_t n = std::min(in.Remaining(), sizeof collation);
  in.ReadBytes(collation, n);
  std::memset(collation + n, 255, sizeof collation - n);
  return true;
}

int TNCommon::CompareNames(const TNString& a, const TNString& b) const {
  return TNCollation(collation).Compare(a, b);
}
