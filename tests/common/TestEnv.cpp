/*
 * Builds a private temporary tree for the tests, points HOME, the XDG folders and TMPDIR into it,
 * and clears proxy and KURK3_ variables. InitTestRoot must run first, since TestRoot, MakeTempDir
 * and FreshHome build paths from g_root; RemoveTestRoot deletes the tree at the end. FreshHome
 * swaps the four home variables for its own folder and restores them on destruction. RefusingPort
 * holds a bound loopback port, and HangGuard ends the process if its scope outlives a time limit.
 */
#include "common/TestEnv.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace kurk3test {

// Ends with "/" once set; empty until InitTestRoot runs.
static std::string g_root;

// Errors are ignored, so an existing folder is fine.
static void MakeDir(const std::string& p) {
  ::mkdir(p.c_str(), 0700);
}

void InitTestRoot() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && *tmp) ? tmp : "/tmp";
  std::string templ = base + "/kurk3-test-XXXXXX";
  char* made = ::mkdtemp(templ.data());
  // If mkdtemp fails the root falls back to the base itself, which lacks "/kurk3-test-", so
  // RemoveTestRoot will then refuse to delete it.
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
  // The atomic counter keeps names distinct across threads, e.g. the third call with hint "home"
  // gives g_root + "home-3/".
  std::string p = g_root + hint + "-" + std::to_string(++n) + "/";
  MakeDir(p);
  return p;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // A missing or unreadable file yields the same empty string as an empty file.
  if (!f) return {};
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // True only if the open and the whole write succeeded.
  return static_cast<bool>(f);
}

void RemoveTestRoot() {
  // A leftover below a read-only folder must not keep the root: make everything writable first.
  std::error_code ec;
  // Refuses any root that did not come from mkdtemp's template.
  if (g_root.empty() || g_root.find("/kurk3-test-") == std::string::npos) return;
  for (auto it = std::filesystem::recursive_directory_iterator(
           g_root, std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Symlinks are skipped so that permissions outside the tree are never changed.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(g_root, ec);
}

namespace {
const char* const kHomeVars[4] = {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"};
}

FreshHome::FreshHome() : folder_(MakeTempDir("home")) {
  const std::string values[4] = {folder_ + "home", folder_ + "home/.local/share",
                                 folder_ + "home/.local/state", folder_ + "home/.config"};
  MakeDir(folder_ + "home");
  MakeDir(folder_ + "home/.local");
  for (int i = 0; i < 4; ++i) {
    const char* old = std::getenv(kHomeVars[i]);
    // An unset variable is saved as empty and later restored as set to empty.
    saved_[i] = old ? old : "";
    ::setenv(kHomeVars[i], values[i].c_str(), 1);
  }
}

FreshHome::~FreshHome() {
  for (int i = 0; i < 4; ++i) ::setenv(kHomeVars[i], saved_[i].c_str(), 1);
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

RefusingPort::RefusingPort() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // The zeroed port asks the kernel for a free one, read back by getsockname; without listen,
  // connects to it are refused.
  if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port_ = ntohs(a.sin_port);
}

RefusingPort::~RefusingPort() {
  if (fd_ >= 0) ::close(fd_);
}

struct HangGuard::State {
  std::mutex lock;
  std::condition_variable changed;
  bool ended = false;
};

HangGuard::HangGuard(std::chrono::seconds guard, std::string what)
    : state_(std::make_shared<State>()) {
  // The thread holds its own shared_ptr, so State outlives the guard after detach.
  std::thread([state = state_, guard, what = std::move(what)] {
    std::unique_lock<std::mutex> g(state->lock);
    // True when ended was set before the timeout.
    if (state->changed.wait_for(g, guard, [&] { return state->ended; })) return;
    std::fprintf(stderr, "%s has not ended after %lld s: a hang\n", what.c_str(),
                 static_cast<long long>(guard.count()));
    std::fflush(stderr);
    // _Exit skips destructors and atexit handlers, so a hung thread cannot block the exit.
    std::_Exit(1);
  }).detach();
}

HangGuard::~HangGuard() {
  {
    std::lock_guard<std::mutex> g(state_->lock);
    // Set under the lock so that the waiter cannot miss it between its check and its sleep.
    state_->ended = true;
  }
  state_->changed.notify_all();
}

std::string BinDir() {
  // The macro is a string literal given by the build, joined with "/".
  return KURK3_BIN_DIR "/";
}
std::string TestDataDir() {
  return KURK3_TEST_DATA_DIR "/";
}

}  // namespace kurk3test
