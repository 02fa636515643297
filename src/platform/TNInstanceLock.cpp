// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNInstanceLock.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include "platform/TNFileSystem.h"

// Open-file-description locks: like flock() they belong to the open file and vanish with the
// process, and unlike flock() they can be queried without being taken.
namespace {

struct flock WholeFile(short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  fl.l_pid = 0;
  return fl;
}

}  // namespace

TNInstanceLock::TNInstanceLock(std::string path) : path_(std::move(path)) {}

TNInstanceLock::~TNInstanceLock() {
  Release();
}

void TNInstanceLock::SetHolder(std::string holder) {
  holder_ = std::move(holder);
}

std::string TNInstanceLock::Holder() const {
  std::string text;
  if (!TNFileSystem::ReadPrefix(Path(), 64, text)) return {};
  size_t end = text.find_first_of(" \n");
  return text.substr(0, end);
}

bool TNInstanceLock::Acquire() {
  if (fd_ >= 0) return true;
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  unavailable_ = fd < 0;
  if (fd < 0) return false;
  struct flock fl = WholeFile(F_WRLCK);
  int rc;
  do {
    rc = ::fcntl(fd, F_OFD_SETLK, &fl);
  } while (rc < 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  // Who holds it, for the message of the one who waits.
  const std::string tag = holder_ + " " + std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, tag.data(), tag.size(), 0);
  return true;
}

void TNInstanceLock::Release() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the description drops the lock
    fd_ = -1;
  }
}

bool TNInstanceLock::HeldByOther() const {
  int fd = ::open(Path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;  // no file, no holder
  struct flock fl = WholeFile(F_WRLCK);
  bool held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  ::close(fd);
  return held;
}
