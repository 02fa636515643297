// SPDX-License-Identifier: GPL-3.0-or-later
// Requests through a real proxy: Debian's tinyproxy on loopback with basic authentication.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "StandinHarness.h"
#include "common/TestEnv.h"
#include "core/TNDeployment.h"
#include "platform/TNHttpClient.h"
#include "stores/TNSetup.h"
#include "web/TNDownload.h"
#include "web/TNWeb.h"

using kurk3standin::InProcessStandin;

namespace {

// These credentials go into tinyproxy's BasicAuth line and are also what the tests send.
const char* const kUser = "kurk";
const char* const kPassword = "Heslo123";

// Returns the first of the two paths that is executable, or an empty string when neither is.
std::string FindTinyproxy() {
  for (const char* path : {"/usr/bin/tinyproxy", "/usr/sbin/tinyproxy"})
    if (::access(path, X_OK) == 0) return path;
  return {};
}

// Binding to port 0 on loopback lets the system pick a port, which getsockname reads back before
// the socket is closed; the result is 0 when bind or getsockname fails.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

// True when a TCP connect to the port on loopback succeeds; the socket is closed at once.
bool Accepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// Tinyproxy runs one tinyproxy child process on a config it writes, and stops it in its
// destructor.
class Tinyproxy {
 public:
  bool Start() {
    const std::string exe = FindTinyproxy();
    if (exe.empty()) return false;
    folder_ = kurk3test::MakeTempDir("tinyproxy");
    log_ = folder_ + "tinyproxy.log";
    // tinyproxy cannot report a port of the system's choice: a port found free may be taken
    // again before it binds, and then the start is tried anew on another.
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (StartOn(exe, FreePort())) return true;
    }
    return false;
  }
  bool StartOn(const std::string& exe, int port) {
    port_ = port;
    const std::string conf = folder_ + "tinyproxy.conf";
    std::string text = "Port " + std::to_string(port_) +
                       "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nLogLevel Info\n"
                       "LogFile \"" +
                       log_ + "\"\nPidFile \"" + folder_ +
                       "tinyproxy.pid\"\n"
                       "Allow 127.0.0.1\nBasicAuth " +
                       kUser + " " + kPassword + "\n";
    if (!kurk3test::WriteFileBytes(conf, text)) return false;
    // The child replaces itself with tinyproxy; if exec fails it exits with 127, which the parent
    // sees below as an early end.
    pid_ = ::fork();
    if (pid_ == 0) {
      execl(exe.c_str(), exe.c_str(), "-d", "-c", conf.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (pid_ < 0) return false;
    // Up to 200 polls 50 ms apart, about ten seconds in all.
    for (int i = 0; i < 200; ++i) {
      // Ended: it could not bind the port. Still running once the port accepts: it bound it.
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      if (Accepts(port_) && ::waitpid(pid_, &status, WNOHANG) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return false;
  }
  // Stops and reaps a child that is still running.
  ~Tinyproxy() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  int Port() const { return port_; }
  std::string Log() const { return kurk3test::ReadFileBytes(log_); }

 private:
  std::string folder_;
  std::string log_;
  int port_ = 0;
  pid_t pid_ = -1;
};

class Proxy : public ::testing::Test {
 protected:
  // One proxy and one server serve the whole suite; the deployment also names the server's CA
  // file, so HTTPS through the tunnel is verified against it.
  static void SetUpTestSuite() {
    proxy_ = new Tinyproxy();
    ASSERT_TRUE(proxy_->Start())
        << "tinyproxy could not be started (scripts/install-deps.sh installs it)";
    standin_ = new InProcessStandin();
    ASSERT_TRUE(standin_->Start());
    TNDeployment deployment;
    ASSERT_TRUE(deployment.LoadText("home_server = " + standin_->HttpBase() +
                                    "\nca_file = " + standin_->CaFile() + "\n"));
    TNDeployment::SetCurrent(deployment);
  }
  static void TearDownTestSuite() {
    delete standin_;
    delete proxy_;
    standin_ = nullptr;
    proxy_ = nullptr;
  }
  // setup_ is a fresh member in each test; it stores the proxy address, credentials and
  // authentication on, and leaves the use flag to each test.
  void SetUp() override {
    standin_->Reset();
    setup_.SetText("Proxy_Host", "127.0.0.1", kSetupText16);
    setup_.SetText("Proxy_Port", TNString(std::to_string(proxy_->Port()).c_str()), kSetupText16);
    setup_.SetText("Proxy_User", kUser, kSetupText16);
    setup_.SetText("Proxy_Pass", kPassword, kSetupText16);
    setup_.SetBool("Proxy_Overovat", true);
  }
  static TNString Url(const std::string& path) {
    return TNString((standin_->HttpBase() + path).c_str());
  }
  // The connection test's own values, with the user's password or another.
  static TNProxy ThroughTheProxy(const char* password) {
    return TNProxy{.use = true,
                   .host = "127.0.0.1",
                   .port = TNString(std::to_string(proxy_->Port()).c_str()),
                   .authenticate = true,
                   .user = kUser,
                   .password = password};
  }
  // tinyproxy adds a Via header naming itself, so a request that passed through it carries that
  // name.
  static bool ViaProxy(const kurk3standin::RecordedRequest& r) {
    return r.Header("Via").find("tinyproxy") != std::string::npos;
  }
  static Tinyproxy* proxy_;
  static InProcessStandin* standin_;
  TNSetup setup_;
};
Tinyproxy* Proxy::proxy_ = nullptr;
InProcessStandin* Proxy::standin_ = nullptr;

TEST_F(Proxy, WithTheSettingOnEveryRequestGoesThroughTheProxy) {
  // With the use flag on, HttpSend, TNDownload page fetches, a form post and the connection check
  // must all pass through the proxy.
  setup_.SetBool("Proxy_Pouzivat", true);
  standin_->Reply("/home.php", 200, "[Stav:1:]");
  standin_->Redirect("/portal", 302, "/portal/form", {{"Set-Cookie", "s=1"}});
  standin_->Reply("/portal/form", 200, "form page");
  standin_->Reply("/portal/send", 200, "sent");
  standin_->Reply("/secure", 200, "tunnelled");

  TNWebData data;
  EXPECT_EQ(TNWeb::HttpSend(setup_, Url("/home.php"), false, &data, true).Str(), "[Stav:1:]");
  EXPECT_EQ(data.Pocet(), 1);

  TNDownload page(&setup_);
  ASSERT_TRUE(page.Ziskej(Url("/portal"), false)) << page.TextVysledku.Str();
  EXPECT_EQ(page.Dokument.Str(), "form page");
  TNDownload form(&setup_);
  // PrevezmiRelaci gives the form download the session of the page download.
  form.PrevezmiRelaci(&page);
  ASSERT_TRUE(form.PosliFormular(Url("/portal/send"), "a=1", false));
  EXPECT_EQ(form.Dokument.Str(), "sent");

  EXPECT_EQ(TNWeb::OveritProxy(ThroughTheProxy(kPassword)), 1);

  auto requests = standin_->Requests();
  // Five requests reach the server: /home.php, /portal, /portal/form after the redirect,
  // /portal/send and the check path.
  ASSERT_EQ(requests.size(), 5u);
  for (const auto& r : requests) EXPECT_TRUE(ViaProxy(r)) << r.path;
  // The cookie set with the redirect reached the form post.
  EXPECT_EQ(standin_->RequestsFor("/portal/send")[0].Header("Cookie"), "s=1");

  // HTTPS goes through the proxy as a tunnel, still verified against the deployment's CA.
  TNDownload secure(&setup_);
  ASSERT_TRUE(secure.Ziskej(TNString((standin_->HttpsBase() + "/secure").c_str()), false))
      << secure.TextVysledku.Str();
  EXPECT_EQ(secure.Dokument.Str(), "tunnelled");
  // The proxy log shows a CONNECT to the HTTPS port, which proves the request went through the
  // tunnel.
  EXPECT_NE(proxy_->Log().find("CONNECT 127.0.0.1:" + std::to_string(standin_->HttpsPort())),
            std::string::npos);
}

TEST_F(Proxy, WrongCredentialsAreRefusedByTheProxy) {
  setup_.SetBool("Proxy_Pouzivat", true);
  setup_.SetText("Proxy_Pass", "wrong", kSetupText16);
  standin_->Reply("/home.php", 200, "[Stav:1:]");

  TNWebData data;
  // With the wrong password, HttpSend does not return the server's body.
  EXPECT_NE(TNWeb::HttpSend(setup_, Url("/home.php"), false, &data, true).Str(), "[Stav:1:]");
  TNDownload page(&setup_);
  EXPECT_FALSE(page.Ziskej(Url("/home.php"), false));
  // The refusal is reported as status 401 or 407, and Pricina starts with the status text.
  EXPECT_TRUE(page.KodVysledku == 401 || page.KodVysledku == 407) << page.KodVysledku;
  EXPECT_EQ(page.Pricina.rfind("server odpověděl stavem HTTP 40", 0), 0u) << page.Pricina;

  // Authentication switched off while the proxy demands it: refused as well.
  setup_.SetBool("Proxy_Overovat", false);
  TNDownload noAuth(&setup_);
  EXPECT_FALSE(noAuth.Ziskej(Url("/home.php"), false));
  EXPECT_TRUE(noAuth.KodVysledku == 401 || noAuth.KodVysledku == 407) << noAuth.KodVysledku;
  EXPECT_EQ(noAuth.Pricina.rfind("server odpověděl stavem HTTP 40", 0), 0u) << noAuth.Pricina;

  // The check reaches the proxy but not the server, so it gives 0 instead of -1.
  EXPECT_EQ(TNWeb::OveritProxy(ThroughTheProxy("wrong")), 0);
  // No request at all reached the server.
  EXPECT_TRUE(standin_->Requests().empty());
}

TEST_F(Proxy, WithTheSettingOffNothingGoesThroughItEvenWithAHostStored) {
  setup_.SetBool("Proxy_Pouzivat", false);
  standin_->Reply("/home.php", 200, "[Stav:1:]");
  standin_->Reply("/portal", 200, "page");
  // Only log lines written after this point are checked.
  const size_t logBefore = proxy_->Log().size();

  EXPECT_EQ(TNWeb::HttpSend(setup_, Url("/home.php"), false, nullptr, false).Str(), "[Stav:1:]");
  TNDownload page(&setup_);
  ASSERT_TRUE(page.Ziskej(Url("/portal"), false));
  EXPECT_EQ(page.Dokument.Str(), "page");

  auto requests = standin_->Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& r : requests) EXPECT_FALSE(ViaProxy(r)) << r.path;
  const std::string newLog = proxy_->Log().substr(logBefore);
  // No new Request line in the proxy log: neither request touched the proxy.
  EXPECT_EQ(newLog.find("Request"), std::string::npos) << newLog;
}

}  // namespace
