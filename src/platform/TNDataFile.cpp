// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNDataFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

// One record per reported path; handedOut says whether TakeNew has already returned the current
// report, so each report reaches TakeNew once until ReportDamaged resets it.
struct Entry {
  TNDataFile::Report report;
  bool handedOut = false;
};

// The mutex and the vector below are function-local statics, so they exist on first use; every
// function that reads or changes Entries holds this lock for the whole call.
std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

// Linear search by exact string, so "a/b" and "a//b" are separate entries; the caller must already
// hold Lock().
Entry* FindLocked(const std::string& path) {
  for (auto& e : Entries())
    if (e.report.path == path) return &e;
  return nullptr;
}

// EACCES and EPERM get a fixed permission text; any other errno gets the generic prefix plus
// strerror's text.
std::string ReasonOf(int error) {
  if (error == EACCES || error == EPERM) return "chybí oprávnění ke čtení";
  return std::string("chyba čtení: ") + std::strerror(error);
}

// Local time through localtime_r, formatted as eight date digits, a dash and six time digits, well
// inside the 32-byte buffer.
std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

// Renames path to a name that does not exist yet; the name used, or empty on failure.
std::string RenameAside(const std::string& path) {
  // The first try uses base, later ones base-2 up to base-99; after 99 taken names the result is
  // empty.
  const std::string base = path + ".damaged-" + Stamp();
  for (int n = 1; n < 100; ++n) {
    std::string target = n == 1 ? base : base + "-" + std::to_string(n);
    // RENAME_NOREPLACE checks and renames in one step, so an existing file of that name is never
    // overwritten; EEXIST just moves on to the next suffix.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
      return target;
    if (errno == EEXIST) continue;
    // Only an unsupported flag (EINVAL, ENOSYS) falls through to the fallback; any other error
    // ends the search with an empty result.
    if (errno != EINVAL && errno != ENOSYS) return {};
    // A file system without the no-replace flag: look first, then rename.
    struct stat st {};
    // lstat, so a dangling link under the target name also counts as taken.
    if (::lstat(target.c_str(), &st) == 0) continue;
    if (::rename(path.c_str(), target.c_str()) == 0) return target;
    return {};
  }
  return {};
}

}  // namespace

// fail stores the reason only when why is given; Missing and Read leave *why untouched.
TNDataFile::State TNDataFile::Read(const std::string& path, std::string& out, std::string* why) {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return State::Unreadable;
  };
  int fd;
  do {
    // Non-blocking, so that a FIFO in the file's place cannot stop the program at the open.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Nothing at the path, or a parent that is not a folder, is the normal empty start, not
    // damage.
    if (errno == ENOENT || errno == ENOTDIR) return State::Missing;
    return fail(ReasonOf(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    return fail(ReasonOf(e));
  }
  // Checked with fstat on the open descriptor, so the object checked is the one that will be read.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("není to obyčejný soubor");
  }
  // Refusing by size here avoids reserving a huge buffer; the check in the loop catches a file
  // that grows while it is read.
  if (st.st_size > kMaxBytes) {
    ::close(fd);
    return fail("soubor je větší než 256 MiB");
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t r = ::read(fd, buffer, sizeof buffer);
    if (r < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return fail(ReasonOf(e));
    }
    if (r == 0) break;
    bytes.append(buffer, static_cast<size_t>(r));
    // A file of exactly kMaxBytes is accepted; one byte more fails.
    if (static_cast<int64_t>(bytes.size()) > kMaxBytes) {
      ::close(fd);
      return fail("soubor je větší než 256 MiB");
    }
  }
  ::close(fd);
  // out changes only on success.
  out.swap(bytes);
  return State::Read;
}

void TNDataFile::ReportDamaged(const std::string& path, const std::string& reason) {
  std::lock_guard<std::mutex> guard(Lock());
  // While the file is still in place (keptAs empty) the first reason stays and nothing is reported
  // again; once it was kept aside, a new report resets keptAs and handedOut so the new file is
  // reported and moved aside too.
  if (Entry* known = FindLocked(path)) {
    // Damaged again after its original was kept aside: a new report, kept aside again.
    if (known->report.keptAs.empty()) return;
    known->report.reason = reason;
    known->report.keptAs.clear();
    known->handedOut = false;
    return;
  }
  Entry e;
  e.report.path = path;
  e.report.reason = reason;
  Entries().push_back(std::move(e));
}

bool TNDataFile::BeforeWrite(const std::string& path) {
  std::lock_guard<std::mutex> guard(Lock());
  Entry* e = FindLocked(path);
  // No report, or one already kept aside: writing may go ahead without renaming anything.
  if (!e || !e->report.keptAs.empty()) return true;
  struct stat st {};
  // lstat, so a link standing at path still counts as present and is itself renamed aside.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;  // gone meanwhile
  std::string kept = RenameAside(path);
  if (kept.empty()) return false;
  e->report.keptAs = kept;
  return true;
}

std::vector<TNDataFile::Report> TNDataFile::Reports() {
  std::lock_guard<std::mutex> guard(Lock());
  std::vector<Report> out;
  for (const auto& e : Entries()) out.push_back(e.report);
  return out;
}

// Marks every returned entry, so a second call returns only reports added or reset since.
std::vector<TNDataFile::Report> TNDataFile::TakeNew() {
  std::lock_guard<std::mutex> guard(Lock());
  std::vector<Report> out;
  for (auto& e : Entries()) {
    if (e.handedOut) continue;
    e.handedOut = true;
    out.push_back(e.report);
  }
  return out;
}

std::string TNDataFile::Message(const Report& r) {
  std::string text = "Soubor " + r.path + " je poškozený nebo jej nelze přečíst celý (" + r.reason +
                     ").\nZáznamy, které šlo přečíst, zůstávají zachovány. ";
  if (!r.keptAs.empty()) {
    text += "Původní soubor je uschován jako " + r.keptAs + ".";
  } else {
    // keptAs is empty until BeforeWrite has renamed the file, so the text shows only the name
    // pattern, not a real name.
    text += "Před prvním zápisem bude původní soubor uschován jako " + r.path +
            ".damaged-RRRRMMDD-HHMMSS.";
  }
  return text;
}

void TNDataFile::Forget() {
  std::lock_guard<std::mutex> guard(Lock());
  Entries().clear();
}
