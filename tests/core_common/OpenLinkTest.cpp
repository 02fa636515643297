// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "EnvGuard.h"
#include "common/TestEnv.h"
#include "core/TNCommon.h"

namespace {

// A stand-in browser that records its arguments; the rename makes the file appear whole.
std::string MakeBrowser(const std::string& dir) {
  const std::string script = dir + "browser.sh";
  kurk3test::WriteFileBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + dir +
                                        "args.tmp\" && mv \"" + dir + "args.tmp\" \"" + dir +
                                        "args\"\n");
  ::chmod(script.c_str(), 0700);
  return script;
}

std::string WaitForFile(const std::string& path) {
  // The browser runs on its own; give it ample time to write, but do not hang forever.
  for (int i = 0; i < 3000 && !std::filesystem::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return kurk3test::ReadFileBytes(path);
}

TEST(OpenLink, StartsTheBrowserWithTheReferrer) {
  const std::string dir = kurk3test::MakeTempDir("link");
  EnvGuard env;
  env.Set("BROWSER", MakeBrowser(dir));
  TNCommon common;
  common.referrer = "123";
  common.OpenLink("https://example.org/shop?item=5", true);
  EXPECT_EQ(WaitForFile(dir + "args"), "https://example.org/shop?item=5&rf=123\n");
}

TEST(OpenLink, OnlyWebAndMailAddressesAreOpened) {
  const std::string dir = kurk3test::MakeTempDir("link");
  EnvGuard env;
  env.Set("BROWSER", MakeBrowser(dir));
  TNCommon common;
  common.SetLogFolder(dir + "log/");
  std::filesystem::create_directory(dir + "log");
  const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "-x http://a", "",
                           "/usr/bin/xterm",     "smb://host/share"};
  for (const char* url : refused) common.OpenLink(url, false);
  std::string log;
  for (const auto& e : std::filesystem::directory_iterator(dir + "log")) {
    log += kurk3test::ReadFileBytes(e.path().string());
  }
  for (const char* url : refused) {
    EXPECT_NE(log.find(std::string(": ") + url + "\r\n"), std::string::npos) << url;
  }
  // The last call is allowed; when its arguments arrive, none of the refused ones came first.
  common.OpenLink("mailto:podpora@example.org", false);
  EXPECT_EQ(WaitForFile(dir + "args"), "mailto:podpora@example.org\n");
}

TEST(OpenLink, SchemesMatchInAnyLetterCase) {
  const std::string dir = kurk3test::MakeTempDir("link");
  EnvGuard env;
  env.Set("BROWSER", MakeBrowser(dir));
  TNCommon common;
  common.OpenLink("HTTPS://Example.org/Shop", false);
  EXPECT_EQ(WaitForFile(dir + "args"), "HTTPS://Example.org/Shop\n");
}

}  // namespace
