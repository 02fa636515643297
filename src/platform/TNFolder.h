// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder held open by its descriptor. Names inside it are opened relative to it and never
// through a symbolic link, so a link planted in the folder cannot send a read or a write to
// another place. Names are single levels (no '/').
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TNFolder {
 public:
  enum class Kind { Missing, File, Folder, Link, Other };

  TNFolder() = default;
  ~TNFolder();
  TNFolder(TNFolder&& other) noexcept;
  TNFolder& operator=(TNFolder&& other) noexcept;
  TNFolder(const TNFolder&) = delete;
  TNFolder& operator=(const TNFolder&) = delete;

  // An existing folder by its full path; the path is the caller's own and may pass links.
  bool Open(const std::string& path);
  // A folder inside this one, created (0700) when missing and create is set. False for a link,
  // a file or anything else in its place.
  bool OpenSub(const std::string& name, bool create, TNFolder& out) const;
  bool IsOpen() const { return fd_ >= 0; }

  Kind KindOf(const std::string& name) const;  // the entry itself, a link is not followed
  // The size of a regular file; -1 when it is missing or no regular file.
  int64_t Size(const std::string& name) const;
  // Appends to a regular file, created 0600 when missing; false for a link or another kind.
  bool Append(const std::string& name, const void* bytes, size_t count) const;
  // A regular file of at most maxBytes; false for a link, another kind or a larger file.
  bool ReadAll(const std::string& name, size_t maxBytes, std::string& out) const;
  // A temporary file beside it, written, synced and renamed over the name (0600).
  bool WriteWhole(const std::string& name, const std::string& bytes) const;
  bool Remove(const std::string& name) const;                  // a link is removed, not its target
  bool SetMode(const std::string& name, unsigned mode) const;  // regular files only

  // The symbolic links in this folder and, down to depth more levels, in its subfolders, as
  // paths relative to it.
  std::vector<std::string> Links(int depth) const;

 private:
  int fd_ = -1;
};
