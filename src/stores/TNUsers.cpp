// SPDX-License-Identifier: GPL-3.0-or-later
#include "stores/TNUsers.h"

#include <algorithm>
#include <new>

#include "core/TNCommon.h"
#include "core/TNDirs.h"
#include "core/TNMessageSink.h"
#include "core/TNRecord.h"
#include "platform/TNDataFile.h"
#include "stores/TNPasswordHash.h"

namespace {

// The kind tag that TNCommon::ReadHeader checks and WriteHeader writes at the head of the file.
constexpr const char* kFileName = "users.dat";
constexpr const char* kKind = "QuenlorUsersFile";
// The version SaveFile always writes. LoadFile also accepts version 1, whose third text of a
// profile is a clear password and not a verifier.
constexpr int32_t kVersion = 2;
// Used only to cap the reserve in LoadFile, so a damaged count cannot reserve more entries than
// the remaining bytes could hold. For example, with 60 bytes left and a count of 1000000, only 10
// entries are reserved.
constexpr size_t kSmallestRecord = 6;  // four empty texts and two flags

// Lower-cases only the bytes A-Z by adding 32, so 'Q' (81) becomes 'q' (113). All other bytes,
// non-ASCII ones included, are left as they are, so Find and Add fold names the same way.
TNString FoldAscii(const TNString& text) {
  TNString out(text);
  for (int32_t i = 0; i < out.Length(); ++i) {
    uint8_t c = out.At(i);
    if (c >= 'A' && c <= 'Z') out.SetAt(static_cast<uint8_t>(c + 32), i);
  }
  return out;
}

// Reads one profile in the field order SaveFile writes: user name, display name, verifier or
// password, hint, then the two flags. Returns false as soon as a text or the flags run past the
// data. The partly filled user is then discarded by LoadFile.
bool ReadProfile(TNRecordReader& in, int32_t version, TNUser& user) {
  TNString field;
  if (!user.userName.ReadFrom(in, true, 8, true) || !user.displayName.ReadFrom(in, true, 8, true) ||
      !field.ReadFrom(in, true, 8, true) || !user.hint.ReadFrom(in, true, 8, true))
    return false;
  user.rememberPassword = in.ReadBool() ? 1 : 0;
  user.autoLogin = in.ReadBool() ? 1 : 0;
  // The two flags are read without checks, and the reader's failed state is looked at once after
  // both.
  if (in.Failed()) return false;
  if (version == 1) {
    // The older file held the password itself: keep only its verifier.
    if (!TNPasswordHash::Make(field, user.verifier)) user.verifier = TNPasswordHash::Unusable();
    // The clear password is overwritten with zero bytes once it has been turned into a verifier,
    // so it does not linger in memory.
    field.Fill(0);
  } else {
    // Version 2 stores the verifier itself, so it is taken as read.
    user.verifier = field;
  }
  return true;
}

}  // namespace

// The profiles are replaced only when at least one complete profile was read. On any false return,
// profiles_, current and loaded are left untouched. Every problem except a missing file is
// reported to TNDataFile.
bool TNUsers::LoadFile(const std::string& path) {
  TNRecordReader in;
  std::string why;
  const TNDataFile::State state = in.LoadDataFile(path, &why);
  if (state == TNDataFile::State::Missing) return false;
  if (state == TNDataFile::State::Unreadable) {
    TNDataFile::ReportDamaged(path, why);
    return false;
  }
  // Any version other than 1 or 2 is reported as a wrong header and nothing is loaded.
  int32_t version = TNCommon::ReadHeader(kKind, in);
  if (version != 1 && version != 2) {
    TNDataFile::ReportDamaged(path, TNDataFile::WrongHeader());
    return false;
  }
  // The saved current index and the profile count are four-byte integers that come before any
  // profile. A frame cut inside them loses the whole file.
  int32_t cur = TNCommon::ReadInt(4, in);
  int32_t count = TNCommon::ReadInt(4, in);
  if (in.Failed()) {
    TNDataFile::ReportDamaged(path, TNDataFile::CutInFrame());
    return false;
  }
  if (count <= 0) {
    // Every saved file holds one profile at least.
    TNDataFile::ReportDamaged(path, TNDataFile::Shortfall(0, count));
    return false;
  }
  std::vector<std::unique_ptr<TNUser>> read;
  try {
    read.reserve(std::min(static_cast<size_t>(count), in.Remaining() / kSmallestRecord));
    for (int32_t i = 0; i < count; ++i) {
      auto user = std::make_unique<TNUser>();
      if (!ReadProfile(in, version, *user)) break;  // keep the complete profiles of a cut file
      read.push_back(std::move(user));
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory drops even the profiles already read. Shortfall is then reported with
    // 0 and the function returns false.
    read.clear();
  }
  // A short file reports how many of count were read; a complete one with bytes left over reports
  // the trailing amount. Either way the complete profiles are still taken. For example, count 3
  // with two whole profiles reports Shortfall(2, 3) and loads two profiles.
  if (read.size() < static_cast<size_t>(count)) {
    TNDataFile::ReportDamaged(path,
                              TNDataFile::Shortfall(static_cast<int64_t>(read.size()), count));
  } else if (in.Remaining() > 0) {
    TNDataFile::ReportDamaged(path, TNDataFile::Trailing(in.Remaining()));
  }
  if (read.empty()) return false;
  profiles_ = std::move(read);
  // A saved index outside the loaded profiles falls back to the first one. For example, a saved
  // current of 4 when only two profiles were read gives current 0.
  current = cur >= 0 && cur < Count() ? cur : 0;
  loaded = true;
  return true;
}

bool TNUsers::SaveFile(const std::string& path) const {
  TNRecordWriter out;
  // Always written as version 2 with verifiers, so a version-1 file is upgraded on its next save.
  // The field order must stay the same as in ReadProfile.
  TNCommon::WriteHeader(kKind, kVersion, out);
  TNCommon::WriteInt(current, 4, out);
  TNCommon::WriteInt(Count(), 4, out);
  for (const auto& u : profiles_) {
    u->userName.WriteTo(out, true, 8, true);
    u->displayName.WriteTo(out, true, 8, true);
    u->verifier.WriteTo(out, true, 8, true);
    u->hint.WriteTo(out, true, 8, true);
    out.WriteBool(u->rememberPassword != 0);
    out.WriteBool(u->autoLogin != 0);
  }
  return out.SaveAtomic(path);
}

void TNUsers::AddDefault() {
  // Add folds the name, so the profile is stored as "admin". Its return value becomes current
  // directly.
  current = Add("Admin", "Admin", true, true, TNString(), TNString());
}

void TNUsers::Load(TNDirs& dirs, bool saveDefault) {
  std::string path = dirs.ToUsersFolder(false, false) + kFileName;
  // Any false from LoadFile falls back to a single default profile: a missing file, a damaged one,
  // or one with no complete profile. A damaged file was already reported, and it is overwritten
  // here only when saveDefault is true.
  if (LoadFile(path)) return;
  SetCount(0);
  AddDefault();
  loaded = true;
  if (saveDefault) SaveFile(path);
}

bool TNUsers::Save(TNDirs& dirs) const {
  return SaveFile(dirs.ToUsersFolder(false, false) + kFileName);
}

// Shrinking drops profiles from the end. Growing appends empty profiles: empty name, empty
// verifier, both flags 0. If memory runs out, the profiles already appended stay, so the count can
// end between the old and the wanted size. current is not touched.
bool TNUsers::SetCount(int32_t n) {
  if (n < 0) return false;
  try {
    size_t target = static_cast<size_t>(n);
    if (target < profiles_.size()) {
      profiles_.resize(target);
    } else {
      while (profiles_.size() < target) profiles_.push_back(std::make_unique<TNUser>());
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Both sides are folded, so "Admin" finds a stored "admin". The scan is linear and the first match
// wins.
int32_t TNUsers::Find(const TNString& userName) const {
  TNString wanted = FoldAscii(userName);
  for (int32_t i = 0; i < Count(); ++i)
    if (FoldAscii((*this)[i].userName).View() == wanted.View()) return i;
  return -1;
}

int32_t TNUsers::Add(const TNString& userName, const TNString& displayName, bool autoLogin,
                     bool rememberPassword, const TNString& hint, const TNString& password) {
  // A name that differs from an existing one only in the case of A-Z counts as taken.
  if (Find(userName) >= 0) return -2;
  try {
    auto user = std::make_unique<TNUser>();
    user->userName = FoldAscii(userName);
    user->displayName = displayName;
    user->hint = hint;
    user->autoLogin = autoLogin ? 1 : 0;
    user->rememberPassword = rememberPassword ? 1 : 0;
    // The profile is appended only after its verifier is made, so a hashing failure adds nothing.
    if (!TNPasswordHash::Make(password, user->verifier)) return -1;
    profiles_.push_back(std::move(user));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // The new profile is always the last one.
  return Count() - 1;
}

void TNUsers::Swap(int32_t i, int32_t j) {
  // Out-of-range indices change nothing.
  if (i < 0 || j < 0 || i >= Count() || j >= Count()) return;
  std::swap(profiles_[static_cast<size_t>(i)], profiles_[static_cast<size_t>(j)]);
  // current follows the profile it named. For example, if current is 2 and profiles 2 and 5 swap,
  // current becomes 5.
  if (current == i) {
    current = j;
  } else if (current == j) {
    current = i;
  }
}

void TNUsers::RemoveAt(int32_t index) {
  if (index < 0 || index >= Count()) return;
  profiles_.erase(profiles_.begin() + index);
  // Removing a profile before current shifts current down one place: with current 3, removing 1
  // gives current 2. Removing the current profile itself makes the first profile current.
  if (index < current) {
    --current;
  } else if (index == current) {
    current = 0;
  }
  // Removing the only profile re-creates the default one, and AddDefault makes it current.
  if (profiles_.empty()) AddDefault();
}

bool TNUsers::Delete(int32_t index) {
  if (index < 0 || index >= Count()) {
    MessageSink().Show(
        "Lokální uživatelský účet nemohl být vymazán, protože ID účtu nebylo nalezeno!\n", "Chyba",
        TNMsgIcon::Error, TNMsgButtons::Ok);
    return false;
  }
  RemoveAt(index);
  return true;
}

bool TNUsers::CheckPassword(int32_t index, const TNString& typed) const {
  if (index < 0 || index >= Count()) return false;
  // TNPasswordHash::Verify checks the typed text against the stored verifier. An out-of-range
  // index never passes.
  return TNPasswordHash::Verify((*this)[index].verifier, typed);
}

bool TNUsers::HasPassword(int32_t index) const {
  return index >= 0 && index < Count() && !(*this)[index].verifier.IsEmpty();
}

bool TNUsers::SetPassword(int32_t index, const TNString& password) {
  if (index < 0 || index >= Count()) return false;
  TNString verifier;
  // When hashing fails, the old verifier stays.
  if (!TNPasswordHash::Make(password, verifier)) return false;
  (*this)[index].verifier = verifier;
  return true;
}

bool TNUsers::RequiresLogin() const {
  // With no valid current profile, a login is always required.
  if (current < 0 || current >= Count()) return true;
  const TNUser& u = (*this)[current];
  // Login is skipped only for an auto-login profile that either remembers its password or has
  // none. For example, autoLogin 1, rememberPassword 0 and a non-empty verifier still ask for a
  // login.
  return !u.autoLogin || (!u.rememberPassword && HasPassword(current));
}
