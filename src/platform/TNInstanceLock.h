// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one-running-instance rule of a data folder: an exclusive lock on a file in that folder
// ("KURK3.lock" beside the profile list), so the window program and every kurk3-cli command
// agree on it whatever their environment. The lock belongs to the open file, so it goes away
// when the process dies. The holder writes its name and process number into the file, so that
// others can tell the window program from a kurk3-cli command.
#include <string>

class TNInstanceLock {
 public:
  // path: the lock file (TNDirs::ToLockFile() for the data folder in use).
  explicit TNInstanceLock(std::string path);
  ~TNInstanceLock();
  TNInstanceLock(const TNInstanceLock&) = delete;
  TNInstanceLock& operator=(const TNInstanceLock&) = delete;

  // The name written into the file on Acquire ("kurk3" unless set).
  void SetHolder(std::string holder);
  // True when this object now holds the lock; false when another holder has it or the file
  // could not be opened (Unavailable).
  bool Acquire();
  void Release();
  bool Held() const { return fd_ >= 0; }
  // The last Acquire could not open or make the file (a folder that cannot be written): nobody
  // can hold the lock there.
  bool Unavailable() const { return unavailable_; }
  // Asks whether someone else holds the lock, without taking it.
  bool HeldByOther() const;
  const std::string& Path() const { return path_; }
  // The name the last holder wrote; empty when none.
  std::string Holder() const;

 private:
  std::string path_;
  std::string holder_ = "kurk3";
  int fd_ = -1;
  bool unavailable_ = false;
};
