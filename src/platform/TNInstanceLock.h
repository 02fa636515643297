#pragma once
// The one-running-instance rule: an exclusive lock on "KURK3.lock" in $XDG_RUNTIME_DIR (without
// one, in the folder "kurk3-<uid>" of the temp path, mode 0700). The lock belongs to the open
// file, so it goes away when the process dies. The holder writes its name and process number
// into the file, so that others can tell the window program from a kurk3-cli command.
#include <string>

class TNInstanceLock {
 public:
  explicit TNInstanceLock(std::string name = "KURK3");
  ~TNInstanceLock();
  TNInstanceLock(const TNInstanceLock&) = delete;
  TNInstanceLock& operator=(const TNInstanceLock&) = delete;

  // The name written into the file on Acquire ("kurk3" unless set).
  void SetHolder(std::string holder);
  // True when this object now holds the lock; false when another holder has it.
  bool Acquire();
  void Release();
  bool Held() const { return fd_ >= 0; }
  // Asks whether someone else holds the lock, without taking it.
  bool HeldByOther() const;
  std::string Path() const;
  // The name the last holder wrote; empty when none.
  std::string Holder() const;

 private:
  std::string name_;
  std::string holder_ = "kurk3";
  int fd_ = -1;
};
