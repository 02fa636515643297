// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace {

int OpenAt(int dir, const std::string& name, int flags, mode_t mode = 0) {
  int fd;
  do {
    // Relative to the folder's descriptor; O_NOFOLLOW refuses a link as the last component.
    fd = ::openat(dir, name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool WriteFully(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// One path component only: no empty name, ".", "..", slash or embedded NUL, so every call stays
// directly inside the open folder.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// A regular file opened without following a link; -1 otherwise.
int OpenFile(int dir, const std::string& name, int flags, mode_t mode = 0) {
  if (!PlainName(name)) return -1;
  // O_NONBLOCK keeps a FIFO from blocking; with O_CREAT a missing file is created before the
  // regular-file check.
  const int fd = OpenAt(dir, name, flags | O_NONBLOCK, mode);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

TNFolder::~TNFolder() {
  // fd_ below zero means no folder is open.
  if (fd_ >= 0) ::close(fd_);
}

TNFolder::TNFolder(TNFolder&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

TNFolder& TNFolder::operator=(TNFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool TNFolder::Open(const std::string& path) {
  // Any previous folder is closed first; on failure fd_ stays negative and the object is not open.
  if (fd_ >= 0) ::close(fd_);
  do {
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  return fd_ >= 0;
}

bool TNFolder::OpenSub(const std::string& name, bool create, TNFolder& out) const {
  if (fd_ < 0 || !PlainName(name)) return false;
  // An existing entry is accepted; the open below then fails if it is a link or not a folder.
  if (create && ::mkdirat(fd_, name.c_str(), 0700) != 0 && errno != EEXIST) return false;
  const int fd = OpenAt(fd_, name, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  // Assigning an empty TNFolder closes any folder out held before it takes the new descriptor.
  out = TNFolder();
  out.fd_ = fd;
  return true;
}

TNFolder::Kind TNFolder::KindOf(const std::string& name) const {
  if (fd_ < 0 || !PlainName(name)) return Kind::Other;
  struct stat st {};
  // AT_SYMLINK_NOFOLLOW, so a link is reported as Link and not as what it points to; errors other
  // than ENOENT give Other.
  if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Kind::Missing : Kind::Other;
  }
  if (S_ISLNK(st.st_mode)) return Kind::Link;
  if (S_ISREG(st.st_mode)) return Kind::File;
  if (S_ISDIR(st.st_mode)) return Kind::Folder;
  return Kind::Other;
}

int64_t TNFolder::Size(const std::string& name) const {
  struct stat st {};
  if (fd_ < 0 || !PlainName(name) || ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode)) {
    return -1;
  }
  return static_cast<int64_t>(st.st_size);
}

bool TNFolder::Append(const std::string& name, const void* bytes, size_t count) const {
  const int fd = OpenFile(fd_, name, O_WRONLY | O_APPEND | O_CREAT, 0600);
  if (fd < 0) return false;
  bool ok = WriteFully(fd, static_cast<const char*>(bytes), count);
  ok = ::close(fd) == 0 && ok;
  return ok;
}

bool TNFolder::ReadAll(const std::string& name, size_t maxBytes, std::string& out) const {
  const int fd = OpenFile(fd_, name, O_RDONLY);
  if (fd < 0) return false;
  std::string bytes;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t r = ::read(fd, buffer, sizeof buffer);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) ok = false;
    if (r <= 0) break;
    // Going over maxBytes fails the whole read rather than truncating; a file of exactly maxBytes
    // is accepted.
    if (bytes.size() + static_cast<size_t>(r) > maxBytes) {
      ok = false;
      break;
    }
    bytes.append(buffer, static_cast<size_t>(r));
  }
  ::close(fd);
  if (ok) out.swap(bytes);
  return ok;
}

bool TNFolder::WriteWhole(const std::string& name, const std::string& bytes) const {
  if (fd_ < 0 || !PlainName(name)) return false;
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string temp;
  int fd = -1;
  // Six characters from 36 give the temporary name; only a clash with an existing name (EEXIST)
  // leads to another try, up to 100.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = name + ".tmp-";
    for (int i = 0; i < 6; ++i) temp += kLetters[random() % (sizeof kLetters - 1)];
    fd = OpenAt(fd_, temp, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = WriteFully(fd, bytes.data(), bytes.size());
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  // Temporary file and target share the folder descriptor, so renameat replaces the target in one
  // step; fsync on the folder makes that durable, and its result is ignored.
  if (ok && ::renameat(fd_, temp.c_str(), fd_, name.c_str()) == 0) {
    ::fsync(fd_);
    return true;
  }
  ::unlinkat(fd_, temp.c_str(), 0);
  return false;
}

bool TNFolder::Remove(const std::string& name) const {
  return fd_ >= 0 && PlainName(name) && ::unlinkat(fd_, name.c_str(), 0) == 0;
}

bool TNFolder::SetMode(const std::string& name, unsigned mode) const {
  // Regular files only, opened without following a link.
  const int fd = OpenFile(fd_, name, O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
  ::close(fd);
  return ok;
}

std::vector<std::string> TNFolder::Links(int depth) const {
  std::vector<std::string> links;
  if (fd_ < 0) return links;
  // closedir closes the descriptor it was given, so a duplicate is read; the duplicate shares the
  // file offset, so rewinddir starts the listing from the beginning.
  const int copy = ::dup(fd_);
  if (copy < 0) return links;
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    ::close(copy);
    return links;
  }
  ::rewinddir(dir);
  std::vector<std::string> folders;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const Kind kind = KindOf(name);
    if (kind == Kind::Link) links.push_back(name);
    // Subfolders are only collected here and walked after closedir, with one less depth; depth 0
    // lists only this folder.
    if (kind == Kind::Folder && depth > 0) folders.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : folders) {
    TNFolder sub;
    if (!OpenSub(name, false, sub)) continue;
    // Names are relative to this folder, for example "sub/ln" for a link ln inside subfolder sub.
    for (const std::string& link : sub.Links(depth - 1)) links.push_back(name + "/" + link);
  }
  return links;
}
