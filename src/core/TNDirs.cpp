// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TNDirs.h"

#include <cstdio>

#include "core/TNMessageSink.h"
#include "platform/TNClock.h"
#include "platform/TNFileSystem.h"
#include "platform/TNUserFolders.h"

namespace {

// Appends one level (skipped while its name is empty) and creates it; creation errors surface
// later, when a file in it does not open.
void Enter(std::string& path, const std::string& name) {
  // An empty name adds no level, so an unset profile or product simply drops out of the path.
  if (name.empty()) return;
  path += name;
  path.push_back('/');
  TNFileSystem::MakeFolder(path);
}

}  // namespace

std::string TNDiskoveSlozky::AppDataFolder() {
  return TNUserFolders::UserDataFolder();
}

TNDirs::TNDirs() {
  ResolveFolders();
}

void TNDirs::ResolveFolders() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The company name is set again on every call, so a changed company field does not survive a
  // refresh.
  company = "Quenlor";
  // A program folder already set is kept.
  if (programFolder.empty()) programFolder = TNUserFolders::ProgramFolder();
  allUsersData = TNUserFolders::AllUsersDataFolder();
  userData = TNDiskoveSlozky::AppDataFolder();
  systemTemp = TNUserFolders::TempPath();
}

std::string TNDirs::ProgramFolderLocked() {
  if (programFolder.empty()) programFolder = TNUserFolders::ProgramFolder();
  return programFolder;
}

std::string TNDirs::ToProgramFolder() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return ProgramFolderLocked();
}

std::string TNDirs::ToDriveRoot() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return TNUserFolders::DriveRootOf(ProgramFolderLocked());
}

// Portable mode starts every tree at the drive root, normal mode at the given base folder;
// the base itself is made when missing (a fresh home may lack ~/.local/share).
std::string TNDirs::Base(const std::string& normalBase) {
  std::string base = Portable ? ToDriveRoot() : normalBase;
  // A failed creation is not reported here; it shows up when a file below does not open.
  if (!base.empty()) TNFileSystem::MakeFolders(base);
  return base;
}

std::string TNDirs::ToUsersFolder(bool profileLevel, bool productLevel) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Portable is read once, so the base and the "Users" level agree even if another thread switches
  // it mid-call.
  const bool portable = Portable;
  // Normal mode: userData + "Quenlor/" + profile/ + product/; portable: drive root +
  // "Quenlor/Users/" + profile/ + product/.
  std::string path = Base(userData);
  Enter(path, company);
  if (portable) Enter(path, "Users");
  if (profileLevel) Enter(path, profile);
  if (productLevel) Enter(path, product);
  return path;
}

std::string TNDirs::ToAllUsersFolder(bool productLevel) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const bool portable = Portable;
  std::string path = Base(allUsersData);
  Enter(path, company);
  if (portable) Enter(path, "Users");
  if (productLevel) Enter(path, product);
  return path;
}

std::string TNDirs::ProfileFolder(const char* leaf) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const bool portable = Portable;
  std::string path = Base(userData);
  Enter(path, company);
  if (portable) Enter(path, "Users");
  Enter(path, profile);
  Enter(path, leaf);
  return path;
}

std::string TNDirs::ToContactsFolder() {
  return ProfileFolder("Contacts");
}

std::string TNDirs::ToMailFolder() {
  return ProfileFolder("Mail");
}

std::string TNDirs::ToUpdateFolder() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const bool portable = Portable;
  std::string path = Base(allUsersData);
  Enter(path, company);
  if (portable) Enter(path, "Users");
  Enter(path, "All Users");
  Enter(path, product);
  Enter(path, "Update");
  // Kept in updateFolder for later readers of that field.
  updateFolder = path;
  return path;
}

std::string TNDirs::ToTempFolder() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const bool portable = Portable;
  std::string path = Base(systemTemp);
  if (portable) {
    Enter(path, company);
  } else {
    // The system temp folder is shared by every user: a company folder made by someone else
    // (or a link planted in its place) would let them swap our files, so take a private name.
    std::string first = company;
    std::string probe = path;
    // Enter creates the shared company folder before its ownership is tested; if it is not the
    // user's own, the name gains the user tag and that folder is used instead.
    Enter(probe, first);
    if (!company.empty() && !TNFileSystem::IsOwnFolder(probe)) {
      first = company + "-" + TNUserFolders::UserTag();
    }
    Enter(path, first);
  }
  Enter(path, profile);
  Enter(path, product);
  if (portable) Enter(path, "Temp");
  // Stored so TempFileName can reuse the path without rebuilding it.
  tempFolder = path;
  return path;
}

std::string TNDirs::ToLockFile() {
  return ToUsersFolder(false, false) + "KURK3.lock";
}

bool TNDirs::ReadPortable() {
  Portable = false;
  std::string byte;
  const std::string path = ToProgramFolder() + "portable.dat";
  // Only a first byte equal to 1 turns portable mode on; a missing, empty or other-valued file
  // means normal mode.
  if (TNFileSystem::ReadPrefix(path, 1, byte) && byte.size() == 1 && byte[0] == 1) {
    Portable = true;
  }
  return Portable;
}

bool TNDirs::WritePortable(bool showErrors) {
  const std::string folder = ToProgramFolder();
  const char byte = Portable ? 1 : 0;
  // An empty program folder counts as a failed write without touching the disk.
  const bool ok = !folder.empty() && TNFileSystem::WriteAtomic(folder + "portable.dat", &byte, 1);
  if (!ok && showErrors) {
    MessageSink().Show(
        "Do soubor \"portable.dat\" se nepodařilo zapsat informaci o nastavení!\nBuď není tato "
        "instalace programu umístěna na flash disku nebo nemáte právo zapisovat instalační "
        "složky " +
            folder + " nebo je disk plný.",
        "Chyba", TNMsgIcon::Error, TNMsgButtons::Ok);
  }
  return ok;
}

std::string TNDirs::TempFileName(const char* prefix) {
  std::string folder;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (tempFolder.empty()) ToTempFolder();
    folder = tempFolder;
  }
  const TNClockFields now = TNClock::Now();
  if (!TNFileSystem::IsFolder(folder) && !TNFileSystem::MakeFolders(folder)) {
    MessageSink().Show(
        "Nepodařilo se vytvořit dočasnou složku!\nProgram pravděpodobně nebude pracovat správně.",
        "Chyba", TNMsgIcon::Error, TNMsgButtons::Ok);
  }
  char tail[32];
  std::snprintf(tail, sizeof(tail), "_%02u%02u%02u%02u.tmp", static_cast<unsigned>(now.hour),
                static_cast<unsigned>(now.minute), static_cast<unsigned>(now.second),
                static_cast<unsigned>(now.millisecond));
  return folder + (prefix ? prefix : "") + tail;
}
