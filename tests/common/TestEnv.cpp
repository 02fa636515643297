// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TestEnv.h"

#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kurk3test {

static std::string g_root;

static void MakeDir(const std::string& p) {
  ::mkdir(p.c_str(), 0700);
}

void InitTestRoot() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && *tmp) ? tmp : "/tmp";
  std::string templ = base + "/kurk3-test-XXXXXX";
  char* made = ::mkdtemp(templ.data());
  g_root = made ? std::string(made) + "/" : base + "/";
  MakeDir(g_root + "home");
  MakeDir(g_root + "home/.local");
  MakeDir(g_root + "tmp");
  MakeDir(g_root + "run");
  ::setenv("HOME", (g_root + "home").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (g_root + "home/.local/share").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (g_root + "home/.local/state").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (g_root + "home/.config").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (g_root + "run").c_str(), 1);
  ::setenv("TMPDIR", (g_root + "tmp").c_str(), 1);
  ::setenv("LANG", "C.UTF-8", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::unsetenv("http_proxy");
  ::unsetenv("HTTP_PROXY");
  ::unsetenv("https_proxy");
  ::unsetenv("HTTPS_PROXY");
  ::unsetenv("KURK3_PROGRAM_DIR");
  ::unsetenv("KURK3_DRIVE_ROOT");
  ::unsetenv("KURK3_DEPLOYMENT");
  ::unsetenv("BROWSER");
}

const std::string& TestRoot() {
  return g_root;
}

std::string MakeTempDir(const std::string& hint) {
  static std::atomic<int> n{0};
  std::string p = g_root + hint + "-" + std::to_string(++n) + "/";
  MakeDir(p);
  return p;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return {};
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

std::string BinDir() {
  return KURK3_BIN_DIR "/";
}
std::string TestDataDir() {
  return KURK3_TEST_DATA_DIR "/";
}

}  // namespace kurk3test
