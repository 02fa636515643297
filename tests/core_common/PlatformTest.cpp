// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EnvGuard.h"
#include "common/TestEnv.h"
#include "core/TNDirs.h"
#include "platform/TNBrowser.h"
#include "platform/TNFileSystem.h"
#include "platform/TNInstanceLock.h"
#include "platform/TNLines.h"
#include "platform/TNRegistry.h"
#include "platform/TNUserFolders.h"

namespace {

// Counts the entries directly in a folder, not below it; the atomic-write tests use it to show
// that no temporary file is left beside the target. directory_iterator throws if the folder is
// missing.
size_t CountEntries(const std::string& dir) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++n;
  }
  return n;
}

TEST(SpecialFolders, XdgValuesAndDefaults) {
  EnvGuard env;
  env.Set("HOME", "/home/jana");
  struct Case {
    const char* variable;
    const char* value;  // nullptr: unset
    std::string (*get)();
    const char* expected;
  };
  // Each row sets or unsets one variable. A relative or empty value falls back to the default
  // under HOME, and a trailing slash is added once: "/x/data" gives "/x/data/", while "/x/state/"
  // stays as it is. XDG_STATE_HOME feeds AllUsersDataFolder.
  const Case cases[] = {
      {"XDG_DATA_HOME", "/x/data", TNUserFolders::UserDataFolder, "/x/data/"},
      {"XDG_DATA_HOME", nullptr, TNUserFolders::UserDataFolder, "/home/jana/.local/share/"},
      {"XDG_DATA_HOME", "relative/data", TNUserFolders::UserDataFolder, "/home/jana/.local/share/"},
      {"XDG_STATE_HOME", "/x/state/", TNUserFolders::AllUsersDataFolder, "/x/state/"},
      {"XDG_STATE_HOME", nullptr, TNUserFolders::AllUsersDataFolder, "/home/jana/.local/state/"},
      {"XDG_CONFIG_HOME", "/x/config", TNUserFolders::ConfigFolder, "/x/config/"},
      {"XDG_CONFIG_HOME", "", TNUserFolders::ConfigFolder, "/home/jana/.config/"},
      {"TMPDIR", "/x/tmp", TNUserFolders::TempPath, "/x/tmp/"},
      {"TMPDIR", nullptr, TNUserFolders::TempPath, "/tmp/"},
      {"XDG_RUNTIME_DIR", "/run/user/1000", TNUserFolders::RuntimeFolder, "/run/user/1000/"},
      {"XDG_RUNTIME_DIR", nullptr, TNUserFolders::RuntimeFolder, "/tmp/"},
      {"KURK3_PROGRAM_DIR", "/opt/kurk3", TNUserFolders::ProgramFolder, "/opt/kurk3/"},
  };
  for (const Case& c : cases) {
    // A guard per case puts the variables back after each row, so no row sees another's setting;
    // TMPDIR is unset so the /tmp/ fallbacks do not depend on the caller's environment.
    EnvGuard local;
    local.Unset("TMPDIR");
    if (c.value) {
      local.Set(c.variable, c.value);
    } else {
      local.Unset(c.variable);
    }
    EXPECT_EQ(c.get(), c.expected) << c.variable << "=" << (c.value ? c.value : "(unset)");
  }
}

TEST(SpecialFolders, ProgramFolderIsTheExecutablesFolder) {
  const std::string folder = TNUserFolders::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  char exe[4096];
  // readlink writes no terminating null, so the string is built from the returned length n.
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  ASSERT_GT(n, 0);
  const std::string self(exe, static_cast<size_t>(n));
  // The folder is a prefix of the executable's path with no further '/' after it, so it is the
  // folder holding the executable itself.
  EXPECT_EQ(self.substr(0, folder.size()), folder);
  EXPECT_EQ(self.find('/', folder.size()), std::string::npos);
}

TEST(SpecialFolders, DataBesideTheProgramOrInstalledBelowShare) {
  const std::string root = kurk3test::MakeTempDir("layout");  // ends with '/'
  auto touch = [](const std::string& path) {
    // Makes the folders up to the last '/' before writing, so each path can sit in a folder that
    // does not exist yet.
    ASSERT_TRUE(TNFileSystem::MakeFolders(path.substr(0, path.rfind('/') + 1)));
    ASSERT_TRUE(kurk3test::WriteFileBytes(path, "x"));
  };
  // Installed: prefix/bin holds the programs, prefix/share/kurk3 the data.
  touch(root + "usr/bin/kurk3-cli");
  touch(root + "usr/share/kurk3/znaky.dat");
  // A build folder or a portable copy: data beside the program wins over an installed copy.
  touch(root + "build/bin/znaky.dat");
  touch(root + "build/share/kurk3/znaky.dat");
  touch(root + "portable/bin/portable.dat");
  touch(root + "portable/share/kurk3/znaky.dat");
  // Nothing anywhere: the program's own folder, as before.
  touch(root + "bare/bin/kurk3-cli");
  // usr/bin has no data beside it, so the installed share/kurk3 is chosen; build/bin and
  // portable/bin hold a .dat file beside the program and win over their share/kurk3 copies;
  // bare/bin has neither and gets its own folder.
  struct Case {
    const char* exeFolder;
    const char* expected;
  } const cases[] = {
      {"usr/bin/", "usr/share/kurk3/"},
      {"build/bin/", "build/bin/"},
      {"portable/bin/", "portable/bin/"},
      {"bare/bin/", "bare/bin/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TNUserFolders::ProgramFolderOf(root + c.exeFolder), root + c.expected) << c.exeFolder;

  // The variable still wins over an installed layout.
  EnvGuard env;
  // A value without a trailing slash comes back with one, and it overrides the layout search.
  env.Set("KURK3_PROGRAM_DIR", root + "bare/bin");
  EXPECT_EQ(TNUserFolders::ProgramFolder(), root + "bare/bin/");
}

TEST(SpecialFolders, MountPoints) {
  EnvGuard env;
  env.Unset("KURK3_DRIVE_ROOT");
  EXPECT_EQ(TNUserFolders::MountPointOf("/"), "/");
  // "/proc/self/" resolves to the /proc mount; a path that does not exist and an empty path both
  // give an empty string.
  EXPECT_EQ(TNUserFolders::MountPointOf("/proc/self/"), "/proc/");
  EXPECT_EQ(TNUserFolders::MountPointOf("/nonexistent/folder"), "");
  EXPECT_EQ(TNUserFolders::MountPointOf(""), "");
  // The mount point of a folder is its own mount point, and a prefix of the folder.
  const std::string dir = kurk3test::MakeTempDir("mnt");
  const std::string mount = TNUserFolders::MountPointOf(dir);
  ASSERT_FALSE(mount.empty());
  EXPECT_EQ(TNUserFolders::MountPointOf(mount), mount);
  // realpath resolves any symlinks in the temporary folder's path, since the mount point is
  // compared with the resolved path; its buffer is freed below.
  char* real = ::realpath(dir.c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  EXPECT_EQ((std::string(real) + "/").rfind(mount, 0), 0u);
  std::free(real);
  // DriveRootOf equals the mount point while KURK3_DRIVE_ROOT is unset; once set, its value wins,
  // with a '/' appended.
  EXPECT_EQ(TNUserFolders::DriveRootOf(dir), mount);
  env.Set("KURK3_DRIVE_ROOT", "/media/usb");
  EXPECT_EQ(TNUserFolders::DriveRootOf(dir), "/media/usb/");
}

TEST(AtomicWrite, ReplacesWholeAndLeavesNoTemporaryFile) {
  // The durable write and the one that does not wait for the disk replace files alike.
  bool (*const writes[])(const std::string&, const std::string&) = {
      [](const std::string& p, const std::string& b) { return TNFileSystem::WriteAtomic(p, b); },
      [](const std::string& p, const std::string& b) {
        return TNFileSystem::WriteAtomicNoSync(p, b);
      }};
  for (auto* write : writes) {
    const std::string dir = kurk3test::MakeTempDir("aw");
    const std::string path = dir + "data.dat";
    ASSERT_TRUE(write(path, "first"));
    EXPECT_EQ(kurk3test::ReadFileBytes(path), "first");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(write(path, "second, longer"));
    EXPECT_EQ(kurk3test::ReadFileBytes(path), "second, longer");
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // a replaced file keeps its mode
    ASSERT_TRUE(write(path, ""));
    EXPECT_EQ(kurk3test::ReadFileBytes(path), "");
    // One entry means the earlier writes left no temporary file behind.
    EXPECT_EQ(CountEntries(dir), 1u);
    ::mkdir((dir + "occupied").c_str(), 0700);
    // A folder at the target, a missing parent folder or an empty path make the write fail; the
    // count of two (data.dat and occupied) shows the failures left nothing either.
    EXPECT_FALSE(write(dir + "occupied", "x"));
    EXPECT_FALSE(write(dir + "missing/file", "x"));
    EXPECT_FALSE(write("", "x"));
    EXPECT_EQ(CountEntries(dir), 2u);
  }
}

TEST(AtomicWrite, TheSameBytesAgainLeaveTheFileAlone) {
  const std::string dir = kurk3test::MakeTempDir("aw");
  const std::string path = dir + "same.dat";
  ASSERT_TRUE(TNFileSystem::WriteAtomic(path, std::string("stejny obsah")));
  struct stat before {
  }, after{};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  ASSERT_TRUE(TNFileSystem::WriteAtomic(path, std::string("stejny obsah")));
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // Writing the bytes the file already holds leaves the same inode, so the file was not replaced.
  EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
  // A change of one byte, of the length only, or a folder in the way still writes.
  struct Case {
    std::string bytes;
  } cases[] = {{"stejny obsaH"}, {"stejny obsah "}, {"stejny"}, {""}};
  for (const Case& c : cases) {
    ASSERT_TRUE(TNFileSystem::WriteAtomic(path, c.bytes));
    EXPECT_EQ(kurk3test::ReadFileBytes(path), c.bytes);
  }
  ::mkdir((dir + "folder").c_str(), 0700);
  // Empty bytes over a folder still fail rather than counting as unchanged.
  EXPECT_FALSE(TNFileSystem::WriteAtomic(dir + "folder", std::string()));
}

TEST(AtomicWrite, FailureLeavesTheOldFile) {
  const std::string dir = kurk3test::MakeTempDir("aw");
  // The target is a folder: the rename fails and nothing else changes.
  ::mkdir((dir + "occupied").c_str(), 0700);
  EXPECT_FALSE(TNFileSystem::WriteAtomic(dir + "occupied", std::string("x")));
  EXPECT_FALSE(TNFileSystem::WriteAtomic(dir + "missing/file", std::string("x")));
  EXPECT_FALSE(TNFileSystem::WriteAtomic("", std::string("x")));
  // Only the occupied folder remains: none of the three failed writes left a file.
  EXPECT_EQ(CountEntries(dir), 1u);
}

TEST(AtomicWrite, ReadersSeeTheOldOrTheNewFileNeverAMix) {
  const std::string dir = kurk3test::MakeTempDir("aw");
  const std::string path = dir + "big.dat";
  // The two contents differ in length and letter, so a read mixing parts of both, or holding part
  // of one, matches neither.
  const std::string a(200000, 'a');
  const std::string b(350000, 'b');
  ASSERT_TRUE(TNFileSystem::WriteAtomic(path, a));
  std::atomic<bool> done{false};
  std::thread writer([&] {
    // Odd rounds write a and even rounds b, so the file alternates between the two sizes 60 times.
    for (int i = 0; i < 60; ++i) TNFileSystem::WriteAtomic(path, i % 2 ? a : b);
    done = true;
  });
  int reads = 0;
  bool allWhole = true;
  // Reads until the writer is done, and at least once; ReadAll must succeed every time, so the
  // path never goes missing during a replace.
  while (!done || reads == 0) {
    std::string seen;
    ASSERT_TRUE(TNFileSystem::ReadAll(path, seen));
    if (seen != a && seen != b) allWhole = false;
    ++reads;
  }
  writer.join();
  EXPECT_TRUE(allWhole);
  EXPECT_EQ(CountEntries(dir), 1u);
}

TEST(FileSystem, ReadPrefixAndFolders) {
  const std::string dir = kurk3test::MakeTempDir("fs");
  ASSERT_TRUE(kurk3test::WriteFileBytes(dir + "f", "0123456789"));
  std::string out = "keep";
  EXPECT_TRUE(TNFileSystem::ReadPrefix(dir + "f", 4, out));
  EXPECT_EQ(out, "0123");
  // A failed read leaves the output as it was, still "0123".
  EXPECT_FALSE(TNFileSystem::ReadPrefix(dir + "none", 4, out));
  EXPECT_EQ(out, "0123");
  EXPECT_TRUE(TNFileSystem::MakeFolders(dir + "a/b/c/"));
  EXPECT_TRUE(TNFileSystem::IsFolder(dir + "a/b/c"));
  EXPECT_TRUE(TNFileSystem::MakeFolder(dir + "a"));   // existing is fine
  EXPECT_FALSE(TNFileSystem::MakeFolder(dir + "f"));  // a file is in the way
  EXPECT_FALSE(TNFileSystem::MakeFolders(dir + "f/x/"));
  EXPECT_TRUE(TNFileSystem::IsOwnFolder(dir + "a/"));
  ASSERT_EQ(::symlink((dir + "a").c_str(), (dir + "link").c_str()), 0);
  // A symlink to an own folder and a plain file are both refused by IsOwnFolder.
  EXPECT_FALSE(TNFileSystem::IsOwnFolder(dir + "link"));
  EXPECT_FALSE(TNFileSystem::IsOwnFolder(dir + "f"));
}

TEST(InstanceLock, HeldOrNotWithoutTakingIt) {
  const std::string path = kurk3test::MakeTempDir("run") + "KURK3.lock";
  TNInstanceLock first(path);
  TNInstanceLock second(path);
  EXPECT_EQ(first.Path(), path);
  EXPECT_FALSE(second.HeldByOther());  // no file yet
  ASSERT_TRUE(first.Acquire());
  EXPECT_TRUE(first.Held());
  EXPECT_TRUE(second.HeldByOther());
  EXPECT_TRUE(second.HeldByOther());  // asking does not take it
  EXPECT_FALSE(second.Acquire());
  // Unavailable stays false: the lock file can be made, it is only held.
  EXPECT_FALSE(second.Unavailable());
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_FALSE(second.HeldByOther());
  ASSERT_TRUE(second.Acquire());
  // Two objects in the same process exclude each other: after the swap, first sees the lock as
  // held by another.
  EXPECT_TRUE(first.HeldByOther());
}

// A command started without XDG_RUNTIME_DIR (cron, ssh, a service) meets the window at the same
// lock: the one of the data folder.
TEST(InstanceLock, OneLockPerDataFolderWhateverTheRuntimeFolder) {
  const std::string data = kurk3test::MakeTempDir("data");
  EnvGuard env;
  env.Set("XDG_DATA_HOME", data);
  env.Set("XDG_RUNTIME_DIR", kurk3test::MakeTempDir("run"));
  TNDirs windowDirs;
  TNInstanceLock window(windowDirs.ToLockFile());
  // The lock lies in the data folder named by XDG_DATA_HOME, not in the runtime folder.
  EXPECT_EQ(window.Path(), data + "Quenlor/KURK3.lock");
  ASSERT_TRUE(window.Acquire());
  for (const char* runtime : {"", "other"}) {
    // The empty name stands for an unset XDG_RUNTIME_DIR, the other for a different runtime
    // folder.
    if (*runtime)
      env.Set("XDG_RUNTIME_DIR", kurk3test::MakeTempDir(runtime));
    else
      env.Unset("XDG_RUNTIME_DIR");
    TNDirs commandDirs;
    TNInstanceLock command(commandDirs.ToLockFile());
    command.SetHolder("kurk3-cli");
    EXPECT_EQ(command.Path(), window.Path());
    EXPECT_FALSE(command.Acquire());
    EXPECT_FALSE(command.Unavailable());
    // The window's object set no holder name, and the name read back is "kurk3".
    EXPECT_EQ(command.Holder(), "kurk3");
  }
  // Another data folder has a lock of its own.
  env.Set("XDG_DATA_HOME", kurk3test::MakeTempDir("data2"));
  TNDirs elsewhere;
  // A lock in a second data folder is free although the first is held.
  EXPECT_TRUE(TNInstanceLock(elsewhere.ToLockFile()).Acquire());
}

TEST(InstanceLock, AFolderWithoutRoomForTheFileHasNoHolder) {
  const std::string dir = kurk3test::MakeTempDir("lockless");
  ASSERT_TRUE(kurk3test::WriteFileBytes(dir + "file", "x"));
  TNInstanceLock lock(dir + "file/KURK3.lock");  // a file where the folder should be
  EXPECT_FALSE(lock.Acquire());
  // A file where the folder should be makes the lock Unavailable rather than held by another, and
  // leaves no holder to name.
  EXPECT_TRUE(lock.Unavailable());
  EXPECT_FALSE(lock.HeldByOther());
  EXPECT_EQ(lock.Holder(), "");
}

TEST(InstanceLock, TheHolderNamesItself) {
  const std::string path = kurk3test::MakeTempDir("run") + "KURK3.lock";
  TNInstanceLock window(path), command(path), asking(path);
  command.SetHolder("kurk3-cli");
  EXPECT_EQ(asking.Holder(), "");
  ASSERT_TRUE(command.Acquire());
  EXPECT_EQ(asking.Holder(), "kurk3-cli");
  EXPECT_FALSE(window.Acquire());
  command.Release();
  ASSERT_TRUE(window.Acquire());
  // After the window acquires without SetHolder, the holder reads back as "kurk3".
  EXPECT_EQ(asking.Holder(), "kurk3");
  // The lock file holds the holder's name, a space, the process id and a line end.
  EXPECT_EQ(kurk3test::ReadFileBytes(window.Path()), "kurk3 " + std::to_string(::getpid()) + "\n");
}

TEST(InstanceLock, GoesAwayWithTheHoldingProcess) {
  const std::string path = kurk3test::MakeTempDir("run") + "KURK3.lock";
  // ready tells the parent the child has tried the lock; closing release tells the child to exit.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(release[1]);
    ::close(ready[0]);
    TNInstanceLock lock(path);
    char c = lock.Acquire() ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);  // dies holding it
  }
  ::close(ready[1]);
  ::close(release[0]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  TNInstanceLock mine(path);
  EXPECT_TRUE(mine.HeldByOther());
  EXPECT_FALSE(mine.Acquire());
  ::close(release[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Once the holding process has exited, the lock is free without any Release.
  EXPECT_FALSE(mine.HeldByOther());
  EXPECT_TRUE(mine.Acquire());
  ::close(ready[0]);
}

TEST(Registry, ValuesRoundTripAndMissingReadsZero) {
  const std::string config = kurk3test::MakeTempDir("cfg");
  EnvGuard env;
  env.Set("XDG_CONFIG_HOME", config);
  TNRegistry reg("Quenlor", "SMS Kurýrek");
  // The file lies under XDG_CONFIG_HOME, in folders named by the two constructor arguments.
  EXPECT_EQ(reg.Path(), config + "Quenlor/SMS Kurýrek/registry.conf");
  EXPECT_EQ(reg.ReadInt("MainHWND"), 0);
  ASSERT_TRUE(reg.WriteInt("AppHWND", 123456));
  ASSERT_TRUE(reg.WriteInt("MainHWND", -2));
  EXPECT_EQ(reg.ReadInt("AppHWND"), 123456);
  EXPECT_EQ(reg.ReadInt("MainHWND"), -2);
  ASSERT_TRUE(reg.WriteInt("AppHWND", 0));
  EXPECT_EQ(reg.ReadInt("AppHWND"), 0);
  EXPECT_EQ(reg.ReadInt("MainHWND"), -2);
  // "App" is only a prefix of AppHWND and reads as missing, so 0.
  EXPECT_EQ(reg.ReadInt("App"), 0);
  // A name holding '=' or an empty name is refused.
  EXPECT_FALSE(reg.WriteInt("A=B", 1));
  EXPECT_FALSE(reg.WriteInt("", 1));
  // Another object sees the same file.
  TNRegistry again("Quenlor", "SMS Kurýrek");
  EXPECT_EQ(again.ReadInt("MainHWND"), -2);
  // A rewritten name moves to the end of the file: AppHWND=123456 came first, but after AppHWND=0
  // the file reads MainHWND, then AppHWND.
  EXPECT_EQ(kurk3test::ReadFileBytes(reg.Path()), "MainHWND=-2\nAppHWND=0\n");
  // Several values in one write replace their old lines and keep the others.
  ASSERT_TRUE(reg.WriteInt("Jiny", 7));
  ASSERT_TRUE(reg.WriteInts({{"AppHWND", 11}, {"MainHWND", 12}}));
  // Jiny=7 is appended after MainHWND and AppHWND; the batch then moves AppHWND and MainHWND to
  // the end in the order given, leaving Jiny first.
  EXPECT_EQ(kurk3test::ReadFileBytes(reg.Path()), "Jiny=7\nAppHWND=11\nMainHWND=12\n");
  // A newline in one name refuses the whole batch, including the valid AppHWND.
  EXPECT_FALSE(reg.WriteInts({{"AppHWND", 1}, {"Bad\nName", 2}}));
  EXPECT_EQ(reg.ReadInt("AppHWND"), 11) << "a refused batch writes nothing";
}

TEST(Registry, WritesOffTheThreadComeInOrderBeforeAnyReadAndTheEnd) {
  const std::string config = kurk3test::MakeTempDir("cfg");
  EnvGuard env;
  env.Set("XDG_CONFIG_HOME", config);
  std::string path;
  {
    TNRegistry reg("Quenlor", "SMS Kurýrek");
    path = reg.Path();
    ASSERT_TRUE(reg.WriteInt("Jiny", 5));
    ASSERT_TRUE(reg.WriteIntsSoon({{"AppHWND", 41}, {"MainHWND", 42}}));
    EXPECT_EQ(reg.ReadInt("MainHWND"), 42) << "a read of the same object waits for the write";
    // Two more batches follow; the later one, all zeros, must be what the file holds at the end,
    // so queued writes keep their order.
    ASSERT_TRUE(reg.WriteIntsSoon({{"AppHWND", 1}, {"MainHWND", 2}}));
    ASSERT_TRUE(reg.WriteIntsSoon({{"AppHWND", 0}, {"MainHWND", 0}}));
    // A batch with '=' in a name is refused when posted, and its 9s never reach the file.
    EXPECT_FALSE(reg.WriteIntsSoon({{"AppHWND", 9}, {"Bad=Name", 9}}));
  }
  // The object's end has waited: the last of the writes is the file, the other line kept.
  EXPECT_EQ(kurk3test::ReadFileBytes(path), "Jiny=5\nAppHWND=0\nMainHWND=0\n");
}

TEST(Lines, SplitAsGetlineDoes) {
  // Each text is split by std::getline and by TNLines, and the two must agree: the empty text
  // gives no lines, two line ends give two empty lines, a last line without a line end still
  // counts, and CR LF endings keep the CR inside each line.
  const char* const cases[] = {"",         "\n",         "a",    "a\n",   "a\nb",
                               "a\n\nb\n", "a\r\nb\r\n", "\n\n", "x=1\ny"};
  for (const char* text : cases) {
    std::vector<std::string> expected;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    std::vector<std::string> got;
    TNLines lines(text);
    for (std::string_view line; lines.Next(line);) got.emplace_back(line);
    EXPECT_EQ(got, expected) << '"' << text << '"';
  }
}

TEST(Browser, CommandFromTheEnvironment) {
  struct Case {
    const char* browser;  // nullptr: unset
    std::vector<std::string> argv;
  };
  const std::string url = "http://example.org/?a=1&b=2";
  // An unset or empty BROWSER falls back to xdg-open; words split on spaces become arguments; a
  // "%s" word gives way to the address; of a colon-separated list only the first command is used.
  // The address, '&' included, stays one argument.
  const Case cases[] = {
      {nullptr, {"xdg-open", url}},
      {"", {"xdg-open", url}},
      {"firefox", {"firefox", url}},
      {"firefox --new-window", {"firefox", "--new-window", url}},
      {"lynx -dump %s", {"lynx", "-dump", url}},
      {"w3m:lynx", {"w3m", url}},
  };
  for (const Case& c : cases) {
    EnvGuard env;
    if (c.browser) {
      env.Set("BROWSER", c.browser);
    } else {
      env.Unset("BROWSER");
    }
    EXPECT_EQ(TNBrowser::Command(url), c.argv) << (c.browser ? c.browser : "(unset)");
  }
}

TEST(Browser, StartsWithoutAShell) {
  const std::string dir = kurk3test::MakeTempDir("br");
  const std::string script = dir + "browser.sh";
  ASSERT_TRUE(kurk3test::WriteFileBytes(
      script,
      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + dir + "args\"\n"));
  ::chmod(script.c_str(), 0700);
  EnvGuard env;
  env.Set("BROWSER", script);
  // Every shell metacharacter reaches the browser as text, in one argument.
  const std::string url = "http://example.org/?q=$(touch " + dir + "pwned);x=`id`&y='|;\"";
  const pid_t pid = TNBrowser::Spawn(TNBrowser::Command(url));
  ASSERT_GT(pid, 0);
  EXPECT_EQ(TNBrowser::Wait(pid), 0);
  EXPECT_EQ(kurk3test::ReadFileBytes(dir + "args"), url + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "pwned"));
  // A program that cannot be started gives -1 from Spawn itself.
  EXPECT_EQ(TNBrowser::Spawn({dir + "no-such-program"}), -1);
  EXPECT_FALSE(TNBrowser::Open("-option-like"));
}

}  // namespace
