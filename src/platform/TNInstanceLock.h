#pragma once
// The one-running-instance rule: an exclusive lock on "KURK3.lock" in $XDG_RUNTIME_DIR (without
// one, "KURK3-<uid>.lock" in the temp path). The lock belongs to the open file, so it goes away
// when the process dies.
#include <string>

class TNInstanceLock {
 public:
  explicit TNInstanceLock(std::string name = "KURK3");
  ~TNInstanceLock();
  TNInstanceLock(const TNInstanceLock&) = delete;
  TNInstanceLock& operator=(const TNInstanceLock&) = delete;

  // True when this object now holds the lock; false when another holder has it.
  bool Acquire();
  void Release();
  bool Held() const { return fd_ >= 0; }
  // Asks whether someone else holds the lock, without taking it.
  bool HeldByOther() const;
  std::string Path() const;

 private:
  std::string name_;
  int fd_ = -1;
};
