#pragma once
// The program's folder tree, in normal mode (XDG folders) and portable mode (below the drive
// root that holds the program). Each To...Folder creates its missing levels and returns the
// full path ending with '/'; the process's current folder is never changed.
#include <string>

class TNDiskoveSlozky {
 public:
  static std::string AppDataFolder();
};

class TNDirs {
 public:
  TNDirs();
  void ResolveFolders();

  std::string ToProgramFolder();
  std::string ToDriveRoot();
  std::string ToUsersFolder(bool profileLevel, bool productLevel);
  std::string ToAllUsersFolder(bool productLevel);
  std::string ToContactsFolder();
  std::string ToMailFolder();
  std::string ToUpdateFolder();
  std::string ToTempFolder();

  // "portable.dat" in the program folder: byte 1 means portable mode.
  bool ReadPortable();
  bool WritePortable(bool showErrors);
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
  bool Portable = false;
};
