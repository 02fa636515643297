// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandinHarness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kurk3standin {

// Requests() returns a vector by value, so moving elements out of it leaves the recorded list
// untouched. Matches keep their arrival order.
std::vector<RecordedRequest> StandinControl::RequestsFor(const std::string& path) {
  std::vector<RecordedRequest> out;
  for (RecordedRequest& r : Requests())
    if (r.path == path) out.push_back(std::move(r));
  return out;
}

// With times 0, the default, the reply stays in force. In the in-process server a positive count
// is used up one match at a time.
bool StandinControl::Reply(const std::string& path, int status, const std::string& body,
                           const HeaderList& headers, int times) {
  ScriptedReply r;
  r.path = path;
  r.status = status;
  r.body = body;
  r.headers = headers;
  r.times = times;
  return Script(r);
}

// A Reply with an empty body whose Location header comes after any extra headers.
bool StandinControl::Redirect(const std::string& path, int status, const std::string& location,
                              const HeaderList& extraHeaders, int times) {
  HeaderList headers = extraHeaders;
  headers.emplace_back("Location", location);
  return Reply(path, status, std::string(), headers, times);
}

bool InProcessStandin::Start(const Options& options) {
  return server_.Start(options);
}

// Server::Script cannot fail, so this always reports success.
bool InProcessStandin::Script(const ScriptedReply& reply) {
  server_.Script(reply);
  return true;
}

bool InProcessStandin::Reset() {
  server_.Reset();
  return true;
}

ChildStandin::ChildStandin(std::string executable) : executable_(std::move(executable)) {}

std::string ChildStandin::DefaultExecutable() {
  // The executable path is whatever the build defines as KURK3_STANDIN_EXE.
  return KURK3_STANDIN_EXE;
}

// Stops any earlier child and launches the executable with its stdout on a pipe. It reads until
// the child prints "ready", then takes http_port=, https_port= and ca_file= from the lines before
// it. Success needs a positive HTTP port.
bool ChildStandin::Start(const Options& options) {
  Stop();
  std::vector<std::string> args = {executable_, "--port", std::to_string(options.httpPort)};
  if (options.https) {
    args.insert(args.end(), {"--https-port", std::to_string(options.httpsPort)});
    if (!options.caFile.empty()) args.insert(args.end(), {"--ca-file", options.caFile});
  } else {
    args.push_back("--no-https");
  }
  if (!options.recordFile.empty()) args.insert(args.end(), {"--record", options.recordFile});

  int out[2];
  // O_CLOEXEC keeps both pipe ends out of the exec'd program. The dup2 copy on fd 1 does not
  // inherit the flag, so stdout survives exec.
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  std::vector<char*> argv;
  // The char pointers point into `args`, which outlives both fork and exec.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return false;
  }
  // In the child, _exit(127) ends a failed exec without running the parent's atexit handlers or
  // flushing its stdio buffers a second time.
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  // pid_ is set before reading, so the Stop below can kill a child that never announces itself.
  pid_ = pid;

  // Read the announced ports; give up after ten seconds without a line.
  std::string text;
  bool ready = false;
  // Each poll waits up to ten seconds for more output, and EOF ends the loop. The buffer is
  // searched again after each read because "ready\n" may arrive split across reads.
  while (!ready) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) break;
    char buf[256];
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    ready = text.find("ready\n") != std::string::npos;
  }
  ::close(out[0]);
  if (!ready) {
    Stop();
    return false;
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // The offsets 10, 11 and 8 are the lengths of "http_port=", "https_port=" and "ca_file=".
    if (line.rfind("http_port=", 0) == 0) httpPort_ = std::atoi(line.c_str() + 10);
    if (line.rfind("https_port=", 0) == 0) httpsPort_ = std::atoi(line.c_str() + 11);
    if (line.rfind("ca_file=", 0) == 0) caFile_ = line.substr(8);
    start = end + 1;
  }
  return httpPort_ > 0;
}

// SIGTERM followed by a blocking waitpid reaps the child. Resetting pid_ to -1 makes repeated
// calls, including the one from the destructor, do nothing.
void ChildStandin::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

// Each control call opens a fresh client to the child's HTTP port, and only status 200 counts as
// success.
bool ChildStandin::Script(const ScriptedReply& reply) {
  httplib::Client client("127.0.0.1", httpPort_);
  // Form fields sent as text/plain: the server library caps form-typed bodies at 8 KiB.
  auto res = client.Post("/__script", EncodeScript(reply), "text/plain");
  return res && res->status == 200;
}

// The body holds one JSON object per line. Lines that fail to decode are skipped, and a failed or
// non-200 fetch yields an empty list.
std::vector<RecordedRequest> ChildStandin::Requests() {
  std::vector<RecordedRequest> out;
  httplib::Client client("127.0.0.1", httpPort_);
  auto res = client.Get("/__requests");
  if (!res || res->status != 200) return out;
  size_t start = 0;
  const std::string& body = res->body;
  while (start < body.size()) {
    size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    RecordedRequest r;
    if (DecodeRequestJson(body.substr(start, end - start), r)) out.push_back(std::move(r));
    start = end + 1;
  }
  return out;
}

bool ChildStandin::Reset() {
  httplib::Client client("127.0.0.1", httpPort_);
  auto res = client.Post("/__reset", "", "text/plain");
  return res && res->status == 200;
}

// Binds loopback port 0 so the kernel picks a free port, then reads the chosen port back with
// getsockname before starting the accept thread.
bool RawServer::Start(Mode mode, std::string answer) {
  Stop();
  mode_ = mode;
  answer_ = std::move(answer);
  stop_ = false;
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 16) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Loop(); });
  return true;
}

// Loop polls with a 50 ms timeout and its read loop checks stop_, so the join returns soon after
// stop_ is set. Connections held open in Silent mode are closed last.
void RawServer::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
  std::lock_guard<std::mutex> lock(lock_);
  for (int fd : open_) ::close(fd);
  open_.clear();
}

std::vector<std::string> RawServer::Received() {
  std::lock_guard<std::mutex> lock(lock_);
  return received_;
}

// Serves one connection at a time. It collects bytes until the head and the announced body are in,
// the client is silent for 2 s, EOF arrives, or Stop is called. It then records the bytes and acts
// per mode.
void RawServer::Loop() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Read the head, then as much body as Content-Length announces.
    std::string data;
    size_t need = std::string::npos;
    while (!stop_) {
      pollfd c{fd, POLLIN, 0};
      if (::poll(&c, 1, 2000) <= 0) break;
      char buf[4096];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      data.append(buf, static_cast<size_t>(n));
      size_t head = data.find("\r\n\r\n");
      // `need` is fixed once the head end is first seen, so later reads only check the total
      // length.
      if (head != std::string::npos && need == std::string::npos) {
        size_t body = 0;
        std::string lower = data.substr(0, head);
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // Matching after "\r\n" keeps the request line out, and 17 is the length of
        // "\r\ncontent-length:". For a head ending at index 100 with Content-Length: 5, need = 100
        // + 4 + 5 = 109 bytes.
        size_t cl = lower.find("\r\ncontent-length:");
        if (cl != std::string::npos) body = std::strtoul(lower.c_str() + cl + 17, nullptr, 10);
        need = head + 4 + body;
      }
      if (need != std::string::npos && data.size() >= need) break;
    }
    {
      std::lock_guard<std::mutex> lock(lock_);
      received_.push_back(data);
    }
    // Keeping the fd open makes the client wait for an answer that never comes, until Stop closes
    // it.
    if (mode_ == Mode::Silent) {
      std::lock_guard<std::mutex> lock(lock_);
      open_.push_back(fd);
      continue;
    }
    // Close mode sends nothing and reaches the close below at once. MSG_NOSIGNAL keeps a client
    // that already left from raising SIGPIPE.
    if (mode_ == Mode::Answer) {
      size_t off = 0;
      while (off < answer_.size()) {
        ssize_t n = ::send(fd, answer_.data() + off, answer_.size() - off, MSG_NOSIGNAL);
        if (n <= 0) break;
        off += static_cast<size_t>(n);
      }
    }
    ::close(fd);
  }
}

// Builds the file text and writes it to path + ".tmp", then renames it over `path`. The HTTPS
// entries fall back to the HTTP base when there is no HTTPS port.
bool WriteDeploymentFile(const StandinControl& standin, const std::string& path) {
  std::string http = standin.HttpBase();
  std::string https = standin.HttpsPort() > 0 ? standin.HttpsBase() : http;
  std::string text;
  text += "# Every address points at kurk3-standin on loopback.\n";
  text += "home_server = " + http + "\n";
  text += "product_page = " + http + "/products/sms-kuryrek/\n";
  // This entry is host:port with no scheme.
  text += "maker_web = 127.0.0.1:" + std::to_string(standin.HttpPort()) + "\n";
  text += "home_service_label = Quenlor SMS\n";
  text += "vodafone_portal = " + https + "\n";
  text += "o2_portal = " + http + "\n";
  text += "tmobile_portal = " + http + "\n";
  text += "smsmanager_endpoint = " + https + "\n";
  text += "smsmanager_web = " + http + "/smsmanager\n";
  text += "smsmanager_support = podpora@127.0.0.1\n";
  text += "ca_file = " + standin.CaFile() + "\n";
  text += "update_public_key = " + standin.UpdatePublicKey() + "\n";
  std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  return ok && std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace kurk3standin
