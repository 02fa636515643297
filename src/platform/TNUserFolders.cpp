// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNUserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/TNFileSystem.h"

namespace {

// Set by SetPrivateTemp and read by PrivateTemp; the lock lets the two run on different threads.
std::mutex privateLock;
std::string privateTemp;  // guarded by privateLock

// The folder exists (made when missing), is no link, belongs to this user and nobody else may
// write into it; its mode is narrowed to 0700 where the file system allows.
bool Private(const std::string& folder) {
  if (folder.empty() || !TNFileSystem::MakeFolders(folder)) return false;
  std::string p = folder;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  // Group and other bits are cleared only when some are set; a successful chmod is mirrored into
  // st so the last check sees 0700.
  if ((st.st_mode & 077) != 0 && ::chmod(p.c_str(), 0700) == 0) st.st_mode &= ~077u;
  // A file system without modes (a flash disk) may refuse the change: it still must not let
  // others write.
  return (st.st_mode & 022) == 0;
}

std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path;
}

// XDG asks to ignore relative values.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return WithSlash(value);
}

std::string FromHome(const char* below) {
  std::string home = TNUserFolders::HomeFolder();
  if (home.empty()) return {};
  return home + below;
}

// Mount points in /proc/self/mountinfo escape blanks and a few others as \ooo.
std::string Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // Only a backslash followed by three octal digits is decoded, e.g. "/mnt/my\040disk" becomes
    // "/mnt/my disk"; any other backslash is copied as it is.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string oct = field.substr(i + 1, 3);
      if (oct.find_first_not_of("01234567") == std::string::npos) {
        out.push_back(static_cast<char>(std::strtol(oct.c_str(), nullptr, 8)));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

// True when path lies on or under mount at a folder boundary: "/home" covers "/home" and "/home/u"
// but not "/homes".
bool Covers(const std::string& mount, const std::string& path) {
  if (mount == "/") return true;
  if (path.compare(0, mount.size(), mount) != 0) return false;
  return path.size() == mount.size() || path[mount.size()] == '/';
}

// Walk up while the device stays the same; the last folder on it is the mount point.
std::string ByDeviceWalk(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  std::string current = path;
  // Each step stats the parent; a failed stat or a different device stops the walk, so
  // "/media/usb/x" on its own device ends at "/media/usb".
  while (current != "/") {
    size_t slash = current.rfind('/');
    std::string parent = slash == 0 ? "/" : current.substr(0, slash);
    struct stat up {};
    if (::stat(parent.c_str(), &up) != 0 || up.st_dev != st.st_dev) break;
    current = parent;
  }
  return current;
}

}  // namespace

std::string TNUserFolders::HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  // When $HOME is unset or relative, the home comes from the password entry of the real user id,
  // read through a 16 KiB buffer; a relative pw_dir is ignored.
  std::vector<char> buffer(16384);
  struct passwd pw {};
  struct passwd* result = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result &&
      result->pw_dir && result->pw_dir[0] == '/') {
    return WithSlash(result->pw_dir);
  }
  return {};
}

std::string TNUserFolders::UserTag() {
  return std::to_string(::getuid());
}

std::string TNUserFolders::UserDataFolder() {
  std::string p = AbsoluteEnv("XDG_DATA_HOME");
  return p.empty() ? FromHome(".local/share/") : p;
}

std::string TNUserFolders::AllUsersDataFolder() {
  std::string p = AbsoluteEnv("XDG_STATE_HOME");
  return p.empty() ? FromHome(".local/state/") : p;
}

std::string TNUserFolders::ConfigFolder() {
  std::string p = AbsoluteEnv("XDG_CONFIG_HOME");
  return p.empty() ? FromHome(".config/") : p;
}

std::string TNUserFolders::RuntimeFolder() {
  std::string p = AbsoluteEnv("XDG_RUNTIME_DIR");
  // The fallback is the shared temp path, not a private folder; HasRuntimeFolder tells the two
  // cases apart.
  return p.empty() ? TempPath() : p;
}

bool TNUserFolders::HasRuntimeFolder() {
  return !AbsoluteEnv("XDG_RUNTIME_DIR").empty();
}

std::string TNUserFolders::TempPath() {
  std::string p = AbsoluteEnv("TMPDIR");
  return p.empty() ? std::string("/tmp/") : p;
}

std::string TNUserFolders::PrivateTemp() {
  std::string folder;
  {
    std::lock_guard<std::mutex> g(privateLock);
    // Copied under the lock and checked outside it, since Private may create folders. Each call
    // checks again; a folder that fails goes over to the per-user one, e.g. uid 1000 with TMPDIR
    // unset gives "/tmp/kurk3-1000/".
    folder = privateTemp;
  }
  if (!folder.empty() && Private(folder)) return folder;
  folder = TempPath() + "kurk3-" + UserTag() + "/";
  return Private(folder) ? folder : std::string();
}

void TNUserFolders::SetPrivateTemp(const std::string& folder) {
  std::lock_guard<std::mutex> g(privateLock);
  privateTemp = WithSlash(folder);
}

std::string TNUserFolders::ProgramFolder() {
  std::string p = AbsoluteEnv("KURK3_PROGRAM_DIR");
  if (!p.empty()) return p;
  std::vector<char> buffer(PATH_MAX + 1);
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  std::string exe(buffer.data(), static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return ProgramFolderOf(exe.substr(0, slash + 1));
}

std::string TNUserFolders::ProgramFolderOf(const std::string& exeFolder) {
  auto exists = [](const std::string& path) { return ::access(path.c_str(), F_OK) == 0; };
  // A build folder or a portable copy keeps its data (or its portable.dat) beside the program.
  if (exists(exeFolder + "znaky.dat") || exists(exeFolder + "portable.dat")) return exeFolder;
  std::string parent = exeFolder;
  // The parent of the program folder gives the installed layout, e.g. "/usr/bin/" leads to
  // "/usr/share/kurk3/znaky.dat"; a name with no slash is returned unchanged.
  if (!parent.empty() && parent.back() == '/') parent.pop_back();
  const size_t slash = parent.rfind('/');
  if (slash == std::string::npos) return exeFolder;
  const std::string installed = parent.substr(0, slash + 1) + "share/kurk3/";
  return exists(installed + "znaky.dat") ? installed : exeFolder;
}

std::string TNUserFolders::DriveRootOf(const std::string& folder) {
  std::string p = AbsoluteEnv("KURK3_DRIVE_ROOT");
  if (!p.empty()) return p;
  return MountPointOf(folder);
}

std::string TNUserFolders::MountPointOf(const std::string& folder) {
  if (folder.empty()) return {};
  // Mount points are compared against the real path, with links and dots resolved; realpath
  // allocates it, hence the free.
  char* real = ::realpath(folder.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string path(real);
  std::free(real);

  std::string best;
  std::ifstream info("/proc/self/mountinfo");
  std::string line;
  while (std::getline(info, line)) {
    // id parent major:minor root mount-point ...
    size_t pos = 0;
    std::string field;
    // The fifth space-separated field is the mount point.
    for (int i = 0; i < 5 && pos != std::string::npos; ++i) {
      size_t end = line.find(' ', pos);
      field = line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      pos = end == std::string::npos ? end : end + 1;
    }
    std::string mount = Unescape(field);
    // The longest covering mount wins: for "/home/u" both "/" and "/home" match, and "/home" is
    // kept.
    if (!mount.empty() && mount[0] == '/' && Covers(mount, path) && mount.size() > best.size()) {
      best = mount;
    }
  }
  // When nothing matched, or mountinfo could not be read, the device walk answers instead.
  if (best.empty()) best = ByDeviceWalk(path);
  return WithSlash(best);
}
