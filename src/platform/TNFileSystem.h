// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file reads and writes, folders and copies by full path. Writes go to a temporary file in
// the target's folder and are renamed over the target, so a crash leaves the old file or the new
// one, never a shortened one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class TNFileSystem {
 public:
  // False when the file does not open for reading, is no regular file or is larger than
  // TNDataFile::kMaxBytes; out is then untouched.
  static bool ReadAll(const std::string& path, std::string& out);
  // At most maxBytes from the start of a regular file.
  static bool ReadPrefix(const std::string& path, size_t maxBytes, std::string& out);
  // Temporary file "<path>.tmp-XXXXXX" beside the target, write, fsync, rename, fsync the folder.
  // A new file gets mode 0600; a replaced regular file keeps its mode (a link in its place is
  // replaced, not followed). Temporary files of earlier saves
  // of the same path that were killed are removed first; a damaged data file reported to
  // TNDataFile is renamed aside first (false when that fails).
  static bool WriteAtomic(const std::string& path, const void* bytes, size_t count);
  static bool WriteAtomic(const std::string& path, const std::string& bytes) {
    return WriteAtomic(path, bytes.data(), bytes.size());
  }
  // The same replacement without the two syncs, for values that matter only while the program
  // runs (a crash leaves them stale anyway): a reader still sees the old file or the new one,
  // and the save does not wait for the disk.
  static bool WriteAtomicNoSync(const std::string& path, const std::string& bytes);
  // One write(2) to a file opened for appending (created 0600 when missing, false when a link
  // stands in its place); for log lines.
  static bool Append(const std::string& path, const std::string& bytes);
  // Streams source into a temporary file beside target and renames it into place. Nothing is
  // created when the source does not open.
  static bool CopyFile(const std::string& source, const std::string& target);

  static bool CanRead(const std::string& path);
  static int64_t Size(const std::string& path);  // -1 when it cannot be examined
  // Which file a path names and how it stood: equal stamps mean the same file, unchanged
  // between the two looks (no stamp: nothing there to examine).
  struct Stamp {
    uint64_t device = 0, inode = 0;
    int64_t size = 0, modifiedNs = 0, changedNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  static std::optional<Stamp> StampOf(const std::string& path);
  static bool IsFolder(const std::string& path);
  // One level, mode 0700; an existing folder is success.
  static bool MakeFolder(const std::string& path);
  // Every missing level of an absolute path.
  static bool MakeFolders(const std::string& path);
  // The folder exists, is no symbolic link and belongs to this user.
  static bool IsOwnFolder(const std::string& path);
  static bool Remove(const std::string& path);

  // Why the last replacement this thread asked for failed: the file and the errno value (0 when
  // it worked or gave no reason).
  struct WriteFailure {
    std::string path;
    int error = 0;
  };
  static WriteFailure LastWriteFailure();
  // What a person is told of an errno value from a write: a full disk, a folder that cannot be
  // written (no right, a read-only disk, no such folder), a folder in the file's place, or the
  // error's name. Lower case, no full stop; empty for 0.
  static std::string WriteErrorText(int error);
  // For tests: every write of file contents fails with this errno value (0 ends it), as it would
  // on a full disk or in a folder that cannot be written.
  static void SimulateWriteError(int error);

 private:
  static bool Replace(const std::string& path, const void* bytes, size_t count, bool sync);
};
