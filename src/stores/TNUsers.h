// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The local profiles in users.dat of the per-user company folder. Passwords are kept only as
// salted verifiers; a version-1 file's clear passwords are turned into verifiers on loading
// and the next save writes version 2. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stores/TNUser.h"

class TNDirs;

class TNUsers {
 public:
  TNUsers() = default;
  TNUsers(const TNUsers&) = delete;
  TNUsers& operator=(const TNUsers&) = delete;

  int32_t Count() const { return static_cast<int32_t>(profiles_.size()); }
  TNUser& operator[](int32_t i) { return *profiles_[static_cast<size_t>(i)]; }
  const TNUser& operator[](int32_t i) const { return *profiles_[static_cast<size_t>(i)]; }

  // users.dat in dirs.ToUsersFolder(false, false); without a loadable file the default profile
  // "admin" is created, made current and (unless saveDefault is false) saved.
  void Load(TNDirs& dirs, bool saveDefault = true);
  bool Save(TNDirs& dirs) const;
  // The file alone: false when it does not open or is not a users file of version 1 or 2.
  // Complete profiles of a file cut short are kept.
  bool LoadFile(const std::string& path);
  bool SaveFile(const std::string& path) const;

  bool SetCount(int32_t n);
  int32_t Find(const TNString& userName) const;  // A-Z folded; -1 when absent
  // Index of the new profile; -2 when the name exists, -1 when memory or hashing fails.
  int32_t Add(const TNString& userName, const TNString& displayName, bool autoLogin,
              bool rememberPassword, const TNString& hint, const TNString& password);
  // Swap and RemoveAt keep `current` naming the same profile. When the current profile
  // itself is removed the first profile becomes current; removing the last profile re-creates
  // the default one, so the list is never empty.
  void Swap(int32_t i, int32_t j);
  void RemoveAt(int32_t index);
  // Out-of-range index: the error message and false. Does not save.
  bool Delete(int32_t index);

  bool CheckPassword(int32_t index, const TNString& typed) const;
  bool HasPassword(int32_t index) const;
  bool SetPassword(int32_t index, const TNString& password);
  bool RequiresLogin() const;

  int32_t current = -1;  // the logged-in profile
  bool loaded = false;

 private:
  void AddDefault();
  std::vector<std::unique_ptr<TNUser>> profiles_;
};
