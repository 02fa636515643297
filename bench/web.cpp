// SPDX-License-Identifier: GPL-3.0-or-later
// 1,000 sequential GETs of a 10 KiB body from kurk3-standin through TNWeb::Posli, beside the
// same through a bare libcurl easy-handle loop that also opens a new connection each time.
#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "web/TNWeb.h"

namespace {

// Each timed loop makes this many requests, and main expects 3 × 1000 × 10240 bytes per loop over
// the three rounds.
constexpr int kRequests = 1000;
constexpr size_t kBodySize = 10 * 1024;

// libcurl write callback: appends each chunk to the std::string given as WRITEDATA and returns the
// full count, since returning less makes libcurl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

std::string ProgramFolder() {
  char buf[4096];
  // readlink adds no terminating zero, so only the returned length n is used, and one byte of the
  // buffer is left spare.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  // Falls back to the current folder when the link cannot be read.
  if (n <= 0) return "./";
  std::string path(buf, static_cast<size_t>(n));
  // The trailing slash is kept, so "/opt/k/bin/web" gives "/opt/k/bin/" and a file name can be
  // appended directly.
  return path.substr(0, path.rfind('/') + 1);
}

// Starts kurk3-standin beside this program; returns its HTTP port (0 on failure).
int StartStandin(pid_t& pid) {
  const std::string exe = ProgramFolder() + "kurk3-standin";
  int out[2];
  // O_CLOEXEC keeps both pipe ends out of the executed program; only the stdout copy that dup2
  // makes in the child survives exec.
  if (::pipe2(out, O_CLOEXEC) != 0) return 0;
  pid = ::fork();
  // In the child, stdout becomes the pipe's write end; if execl fails, _exit(127) leaves without
  // running the parent's exit handlers.
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::execl(exe.c_str(), exe.c_str(), "--no-https", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  // Collects the child's output until a "ready\n" line arrives; each wait is capped at 10 s, and
  // end of file or a read error stops early.
  while (text.find("ready\n") == std::string::npos) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) break;
    char buf[256];
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(out[0]);
  size_t at = text.find("http_port=");
  // The port is parsed after the 10-character "http_port=" key; a missing key or non-digits give
  // 0, which main treats as failure.
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 10);
}

bool Script(const std::string& base, const std::string& body) {
  CURL* h = curl_easy_init();
  // Nothing is URL-encoded here, which the letters-only body built in main does not need.
  std::string form = "path=/bench&body=" + body;  // the body is plain letters
  std::string reply;
  curl_easy_setopt(h, CURLOPT_URL, (base + "/__script").c_str());
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, form.c_str());
  // Form fields as text/plain: the stand-in's server library caps form-typed bodies at 8 KiB.
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/plain");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
  // An empty proxy string makes libcurl ignore proxy environment variables, so requests go
  // straight to 127.0.0.1.
  curl_easy_setopt(h, CURLOPT_PROXY, "");
  bool ok = curl_easy_perform(h) == CURLE_OK;
  curl_easy_cleanup(h);
  curl_slist_free_all(headers);
  if (!ok || reply != "ok\n") std::fprintf(stderr, "script answer: %s\n", reply.c_str());
  return ok && reply == "ok\n";
}

// A fresh easy handle per request means no connection is reused. A failed request resets bytes to
// 0 while later ones still add, so the total then falls short of the expected sum.
double BareLoop(const std::string& url, size_t& bytes) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRequests; ++i) {
    CURL* h = curl_easy_init();
    std::string body;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(h) != CURLE_OK)
      bytes = 0;
    else
      bytes += body.size();
    curl_easy_cleanup(h);
  }
  // Elapsed wall time of the whole loop, in milliseconds.
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Same measurement through a new TNWeb per request; only a Posli result of 1 counts as success,
// adding the length of Vysledek.
double OurLoop(const std::string& url, size_t& bytes) {
  // Built once, outside the timed part, so conversion of the address is not measured.
  const TNString address(url.c_str());
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRequests; ++i) {
    TNWeb web;
    if (web.Posli(address, "GET", false, false, false, false) != 1)
      bytes = 0;
    else
      bytes += static_cast<size_t>(web.Vysledek.Length());
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  pid_t pid = -1;
  const int port = StartStandin(pid);
  if (port <= 0) {
    std::fprintf(stderr, "kurk3-standin did not start\n");
    return 1;
  }
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  std::string body(kBodySize, 'x');
  // Repeats the alphabet, "abc…zabc…", so the form field needs no escaping.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
  if (!Script(base, body)) {
    std::fprintf(stderr, "could not script the stand-in\n");
    ::kill(pid, SIGTERM);
    return 1;
  }
  const std::string url = base + "/bench";

  // One warm-up round each, then alternate so neither loop gets a warmer machine.
  size_t bytes = 0;
  // Warm-up rounds share a throwaway counter; their times are discarded.
  BareLoop(url, bytes);
  OurLoop(url, bytes);
  double bare = 0;
  double ours = 0;
  size_t bareBytes = 0;
  size_t ourBytes = 0;
  // Counters sum over all three rounds, which is why expected below multiplies by 3.
  for (int round = 0; round < 3; ++round) {
    bare += BareLoop(url, bareBytes);
    ours += OurLoop(url, ourBytes);
  }
  bare /= 3;
  ours /= 3;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);

  // 3 × 1000 × 10240 = 30,720,000 bytes per loop when every request returned the full body.
  const size_t expected = 3u * kRequests * kBodySize;
  std::printf("%d GETs of %zu bytes, new connection each (mean of 3 rounds)\n", kRequests,
              kBodySize);
  std::printf("  bare libcurl easy handles: %8.1f ms  (%.3f ms per request)%s\n", bare,
              bare / kRequests, bareBytes == expected ? "" : "  [short reads]");
  std::printf("  TNWeb::Posli:              %8.1f ms  (%.3f ms per request)%s\n", ours,
              ours / kRequests, ourBytes == expected ? "" : "  [short reads]");
  // A ratio above 1 means TNWeb::Posli took longer than bare libcurl.
  std::printf("  ratio ours / bare:         %8.2f  (target 1.20 or less)\n", ours / bare);
  // Exits with 1 when either loop had a failed or short request.
  return (bareBytes == expected && ourBytes == expected) ? 0 : 1;
}
