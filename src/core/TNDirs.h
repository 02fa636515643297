// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's folder tree, in normal mode (XDG folders) and portable mode (below the root of
// the file system that holds the program). Each To...Folder creates its missing levels and
// returns the full path ending with '/'; the process's current folder is never changed.
#include <atomic>
#include <mutex>
#include <string>

class TNDiskoveSlozky {
 public:
  // The user's data folder ($XDG_DATA_HOME or its default), ending with '/'; empty when unknown.
  static std::string AppDataFolder();
};

class TNDirs {
 public:
  TNDirs();
  TNDirs(const TNDirs&) = delete;
  TNDirs& operator=(const TNDirs&) = delete;

  // Company name and the base folders from the desktop; the program folder only when empty.
  void ResolveFolders();

  std::string ToProgramFolder();
  std::string ToDriveRoot();
  std::string ToUsersFolder(bool profileLevel, bool productLevel);
  std::string ToAllUsersFolder(bool productLevel);
  std::string ToContactsFolder();
  std::string ToMailFolder();
  std::string ToUpdateFolder();
  std::string ToTempFolder();
  // The single-instance lock of the data folder in use (beside the profile list): the window
  // program and every changing kurk3-cli command of this folder meet there, whatever their
  // environment.
  std::string ToLockFile();

  // "portable.dat" in the program folder: byte 1 means portable mode.
  bool ReadPortable();
  // Writes the byte of Portable; on failure with showErrors the user is told through
  // MessageSink().
  bool WritePortable(bool showErrors);
  // "<temp folder><prefix>_HHMMSSmm.tmp" from the current time of day.
  std::string TempFileName(const char* prefix);

  std::string company = "Quenlor";
  std::string product;
  std::string profile;
  std::string programFolder;
  std::string updateFolder;
  std::string allUsersData;
  std::string userData;
  std::string systemTemp;
  std::string tempFolder;
  // Read by the worker while the window may switch it.
  std::atomic<bool> Portable{false};

 private:
  std::string Base(const std::string& normalBase);
  std::string ProgramFolderLocked();
  // company/[Users/]profile/leaf below the user data folder (or the drive root).
  std::string ProfileFolder(const char* leaf);
  std::recursive_mutex lock_;
};
