// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the desktop keeps things: the XDG folders, the temp path, the program's own folder and
// the root of the file system it runs from. Every folder returned ends with '/'; an empty text
// means the folder is not known.
#include <string>

class TNUserFolders {
 public:
  static std::string HomeFolder();
  // The numeric user id as text, for names that must differ between users.
  static std::string UserTag();
  static std::string UserDataFolder();      // $XDG_DATA_HOME, else ~/.local/share
  static std::string AllUsersDataFolder();  // $XDG_STATE_HOME, else ~/.local/state
  static std::string ConfigFolder();        // $XDG_CONFIG_HOME, else ~/.config
  static std::string RuntimeFolder();       // $XDG_RUNTIME_DIR, else the temp path
  static bool HasRuntimeFolder();           // $XDG_RUNTIME_DIR is set (the folder is private)
  static std::string TempPath();            // $TMPDIR, else /tmp
  // The program's private temporary folder (code pictures, saved portal pages): the folder
  // given to SetPrivateTemp (the program's temp folder of the mode in force), else
  // "<TempPath>kurk3-<uid>/". It must be the user's own and closed to others (made 0700, or
  // narrowed to it); empty when neither is.
  static std::string PrivateTemp();
  static void SetPrivateTemp(const std::string& folder);
  // Where the program's data lives: $KURK3_PROGRAM_DIR, else ProgramFolderOf(the folder of
  // /proc/self/exe).
  static std::string ProgramFolder();
  // exeFolder when it holds the data or a portable.dat (build folder, portable copy), else
  // ../share/kurk3/ beside it when that holds the data (an installed copy), else exeFolder.
  static std::string ProgramFolderOf(const std::string& exeFolder);
  // $KURK3_DRIVE_ROOT, else the mount point of the file system holding folder.
  static std::string DriveRootOf(const std::string& folder);
  // Mount point lookup alone (no environment), for the folder given.
  static std::string MountPointOf(const std::string& folder);
};
