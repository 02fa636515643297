// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/TNDataFile.h"

namespace {

// Per thread; Replace clears it first, so LastWriteFailure shows only this thread's latest
// replacement, with error 0 after a success.
thread_local TNFileSystem::WriteFailure t_lastFailure;
// Shared by all threads; nonzero makes every WriteFully fail before writing.
std::atomic<int> g_simulatedError{0};

// Keeps errno of the step that failed, before clean-up calls change it.
bool Failed(const std::string& path) {
  // Records errno at once; callers call this before close or unlink, or set errno back first as
  // Commit does.
  t_lastFailure = {path, errno};
  return false;
}

int OpenRetry(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    // O_CLOEXEC is always added, and an open interrupted by a signal is retried.
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool WriteFully(int fd, const char* p, size_t n) {
  // Checked before the loop, so even a zero-byte write fails; errno is set so that Failed records
  // the simulated value.
  if (const int simulated = g_simulatedError.load()) {
    errno = simulated;
    return false;
  }
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take only part of the buffer; the rest is written on the next turn.
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// "a" gives ".", "/a" gives "/", and "x/y/a" gives "x/y".
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Syncing the folder makes a rename inside it durable; open and fsync failures are ignored.
void SyncFolder(const std::string& folder) {
  int fd = OpenRetry(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// l_start and l_len stay zero, which locks the whole file.
struct flock WriteLock() {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  return fl;
}

// A temporary file is locked while its writer lives (the lock dies with the process), so one
// that can be locked was left by a save that never finished.
bool TryLock(int fd) {
  struct flock fl = WriteLock();
  int rc;
  do {
    // F_OFD_SETLK locks the open file description without waiting, so a second open of the same
    // temporary file conflicts even inside this process while MakeTemp's descriptor holds the
    // lock.
    rc = ::fcntl(fd, F_OFD_SETLK, &fl);
  } while (rc < 0 && errno == EINTR);
  return rc == 0;
}

// Removes the temporary files "<path>.tmp-XXXXXX" of saves that were killed.
void RemoveStaleTemps(const std::string& path) {
  const std::string folder = FolderOf(path);
  const size_t slash = path.rfind('/');
  // Built from the file name alone: "/d/data.bin" gives folder "/d" and prefix "data.bin.tmp-".
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Exactly six characters after the prefix, the length mkostemp fills in.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string candidate = folder + "/" + name;
    // O_NOFOLLOW skips links and O_NONBLOCK keeps a FIFO from blocking the open.
    int fd = OpenRetry(candidate.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    // Only a regular file of this user that no live writer holds locked is removed.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && TryLock(fd))
      ::unlink(candidate.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

// A fresh temporary file beside path, locked for as long as it is open; fd < 0 on failure.
int MakeTemp(const std::string& path, std::string& tempPath) {
  // Stale temporaries are removed before a new one is made, so killed saves do not pile up beside
  // the file.
  RemoveStaleTemps(path);
  std::vector<char> name(path.begin(), path.end());
  static const char kSuffix[] = ".tmp-XXXXXX";
  // sizeof counts the terminator, so name.data() is a C string that mkostemp can fill.
  name.insert(name.end(), kSuffix, kSuffix + sizeof(kSuffix));  // with the terminator
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) {
    tempPath.assign(name.data());
    TryLock(fd);
  }
  return fd;
}

// A regular file of exactly these bytes.
bool HoldsExactly(const std::string& path, const void* bytes, size_t count) {
  // The size is compared before any read, so content of a different length costs no reading.
  int fd = OpenRetry(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool same =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == count;
  const char* want = static_cast<const char*>(bytes);
  char buffer[65536];
  size_t done = 0;
  while (same && done < count) {
    const ssize_t r = ::read(fd, buffer, std::min(sizeof buffer, count - done));
    if (r < 0 && errno == EINTR) continue;
    // A read of 0 bytes before count is reached means the file is shorter than expected, so it is
    // not the same.
    if (r <= 0 || std::memcmp(buffer, want + done, static_cast<size_t>(r)) != 0)
      same = false;
    else
      done += static_cast<size_t>(r);
  }
  ::close(fd);
  return same && done == count;
}

// Close, fsync (unless told not to) and rename a temporary file from MakeTemp over path.
bool Commit(int fd, const std::string& tempPath, const std::string& path, bool sync = true) {
  struct stat old {};
  // A new file, or a link or other non-regular object at path, gives 0600; a regular file passes
  // on its permission bits, including setuid, setgid and sticky.
  mode_t mode = 0600;
  // The mode of the file replaced, not of what a link in its place points to.
  if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;
  // Only the first error is kept; the descriptor is closed even after fchmod or fsync fail.
  int error = 0;
  if (::fchmod(fd, mode) != 0) error = errno;
  if (sync && ::fsync(fd) != 0 && !error) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error) {
    // The temporary file sits in the target's folder, so rename replaces the target in one step.
    if (::rename(tempPath.c_str(), path.c_str()) == 0) {
      if (sync) SyncFolder(FolderOf(path));
      return true;
    }
    error = errno;
  }
  ::unlink(tempPath.c_str());
  errno = error;
  return Failed(path);
}

// Regular files only: a FIFO or a device in a file's place neither blocks nor reads forever.
bool ReadUpTo(const std::string& path, size_t maxBytes, std::string& out) {
  int fd = OpenRetry(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string bytes;
  if (st.st_size > 0) bytes.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
  char buffer[65536];
  // Stops at end of file or at maxBytes; a longer file gives its first maxBytes bytes and true.
  while (bytes.size() < maxBytes) {
    size_t want = std::min(sizeof(buffer), maxBytes - bytes.size());
    ssize_t r = ::read(fd, buffer, want);
    if (r < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (r == 0) break;
    bytes.append(buffer, static_cast<size_t>(r));
  }
  ::close(fd);
  out.swap(bytes);
  return true;
}

}  // namespace

bool TNFileSystem::ReadAll(const std::string& path, std::string& out) {
  std::string bytes;
  const auto bound = static_cast<size_t>(TNDataFile::kMaxBytes);
  // Reads one byte past the bound to tell "exactly at the limit" from "larger": a file of
  // kMaxBytes + 1 bytes fills bound + 1 bytes and is refused.
  if (!ReadUpTo(path, bound + 1, bytes) || bytes.size() > bound) return false;
  out.swap(bytes);
  return true;
}

bool TNFileSystem::ReadPrefix(const std::string& path, size_t maxBytes, std::string& out) {
  return ReadUpTo(path, maxBytes, out);
}

bool TNFileSystem::WriteAtomic(const std::string& path, const void* bytes, size_t count) {
  return Replace(path, bytes, count, true);
}

bool TNFileSystem::WriteAtomicNoSync(const std::string& path, const std::string& bytes) {
  return Replace(path, bytes.data(), bytes.size(), false);
}

bool TNFileSystem::Replace(const std::string& path, const void* bytes, size_t count, bool sync) {
  t_lastFailure = {};
  if (path.empty()) return false;
  // Saving what the file already holds changes nothing: skip the write and its two syncs.
  if (!TNDataFile::BeforeWrite(path)) return Failed(path);
  if (HoldsExactly(path, bytes, count)) return true;
  std::string temp;
  int fd = MakeTemp(path, temp);
  if (fd < 0) return Failed(path);
  if (!WriteFully(fd, static_cast<const char*>(bytes), count)) {
    // Called before close and unlink so that the write's errno is the one recorded.
    Failed(path);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  return Commit(fd, temp, path, sync);
}

// No temporary file and no sync: bytes go straight onto the end of the existing file.
bool TNFileSystem::Append(const std::string& path, const std::string& bytes) {
  // A link in the file's place is not followed: the caller writes the file whole instead.
  int fd = OpenRetry(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ok = WriteFully(fd, bytes.data(), bytes.size());
  ok = ::close(fd) == 0 && ok;
  return ok;
}

bool TNFileSystem::CopyFile(const std::string& source, const std::string& target) {
  int in = OpenRetry(source.c_str(), O_RDONLY | O_NONBLOCK);
  if (in < 0) return false;
  struct stat st {};
  // The target is only moved aside once the source is known to be a regular file, so a bad source
  // leaves the target as it was.
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || !TNDataFile::BeforeWrite(target)) {
    ::close(in);
    return false;
  }
  std::string temp;
  int out = MakeTemp(target, temp);
  if (out < 0) {
    ::close(in);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t r = ::read(in, buffer, sizeof(buffer));
    if (r < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (r == 0) break;
    if (!WriteFully(out, buffer, static_cast<size_t>(r))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  if (!ok) {
    ::close(out);
    ::unlink(temp.c_str());
    return false;
  }
  // Commit syncs by default, as WriteAtomic does.
  return Commit(out, temp, target);
}

bool TNFileSystem::CanRead(const std::string& path) {
  int fd = OpenRetry(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct stat st {};
  // Only folders are refused here: devices and FIFOs that open count as readable.
  bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  ::close(fd);
  return ok;
}

int64_t TNFileSystem::Size(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a file gives that file's size.
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

std::optional<TNFileSystem::Stamp> TNFileSystem::StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  Stamp s;
  s.device = static_cast<uint64_t>(st.st_dev);
  s.inode = static_cast<uint64_t>(st.st_ino);
  s.size = static_cast<int64_t>(st.st_size);
  s.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

bool TNFileSystem::IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool TNFileSystem::MakeFolder(const std::string& path) {
  if (path.empty()) return false;
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  // An existing path counts as success only when it is a folder.
  return errno == EEXIST && IsFolder(path);
}

bool TNFileSystem::MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  size_t pos = 0;
  while (pos < path.size()) {
    // Searching from pos + 1 skips the slash that ends the previous level: "/a/b" creates "/a",
    // then "/a/b".
    size_t slash = path.find('/', pos + 1);
    if (slash == std::string::npos) slash = path.size();
    std::string level = path.substr(0, slash);
    if (!level.empty() && level != "/" && !IsFolder(level) && !MakeFolder(level)) return false;
    pos = slash;
  }
  // The final check confirms the whole path; a slash-only or trailing-slash path ends here too.
  return IsFolder(path);
}

bool TNFileSystem::IsOwnFolder(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

bool TNFileSystem::Remove(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

TNFileSystem::WriteFailure TNFileSystem::LastWriteFailure() {
  return t_lastFailure;
}

std::string TNFileSystem::WriteErrorText(int error) {
  switch (error) {
    case 0:
      return {};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      // EFBIG is reported the same way as a full disk or quota.
      return "disk je plný";
    case EACCES:
    case EPERM:
      return "do složky nelze zapisovat (chybí oprávnění)";
    case EROFS:
      return "do složky nelze zapisovat (disk je jen pro čtení)";
    case ENOENT:
    case ENOTDIR:
      return "do složky nelze zapisovat";
    case EISDIR:
      return "na místě souboru je složka";
    default: {
      // strerrorname_np gives the errno's symbolic name; a null result falls back to the number.
      const char* name = ::strerrorname_np(error);
      return std::string("chyba zápisu ") + (name ? name : std::to_string(error));
    }
  }
}

void TNFileSystem::SimulateWriteError(int error) {
  // WriteFully reads this value, which Replace, Append and CopyFile use; fchmod, fsync and rename
  // are not affected.
  g_simulatedError.store(error);
}
