// SPDX-License-Identifier: GPL-3.0-or-later
// kurk3-standin [--port N] [--https-port N] [--no-https] [--ca-file PATH] [--record FILE]
//               [--update-key-file PATH]
// Prints "http_port=", "https_port=", "ca_file=" and then "ready", and serves until SIGINT or
// SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "StandinServer.h"

// Accepts only a whole decimal number from 0 to 65535; 0 leaves the choice of port to the system,
// while "80x" or "-1" fail.
static bool ParsePort(const char* text, int& port) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 0 || v > 65535) return false;
  port = static_cast<int>(v);
  return true;
}

int main(int argc, char** argv) {
  kurk3standin::Options options;
  std::string updateKeyFile;  // where the public half of the update signing key is written
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A flag that needs a value but comes last falls to the usage branch, as does any unknown
    // argument; both exit with status 2.
    bool hasValue = i + 1 < argc;
    if (a == "--port" && hasValue) {
      if (!ParsePort(argv[++i], options.httpPort)) return 2;
    } else if (a == "--https-port" && hasValue) {
      if (!ParsePort(argv[++i], options.httpsPort)) return 2;
    } else if (a == "--no-https") {
      options.https = false;
    } else if (a == "--ca-file" && hasValue) {
      options.caFile = argv[++i];
    } else if (a == "--record" && hasValue) {
      options.recordFile = argv[++i];
    } else if (a == "--update-key-file" && hasValue) {
      updateKeyFile = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: kurk3-standin [--port N] [--https-port N] [--no-https] "
                   "[--ca-file PATH] [--record FILE] [--update-key-file PATH]\n");
      return 2;
    }
  }

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Threads inherit the signal mask, so blocking here keeps SIGINT and SIGTERM away from the
  // server threads and lets sigwait below collect them in this thread.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before the server threads start

  kurk3standin::Server server;
  if (!server.Start(options)) {
    std::fprintf(stderr, "kurk3-standin: %s\n", server.Error().c_str());
    return 1;
  }
  // Written before "ready" is printed, so a caller waiting for "ready" finds the key file
  // complete; a failed open, write or close exits with status 1.
  if (!updateKeyFile.empty()) {
    const std::string key = server.GetValue("update.public_key");
    FILE* f = std::fopen(updateKeyFile.c_str(), "wb");
    const bool ok = f != nullptr && std::fwrite(key.data(), 1, key.size(), f) == key.size();
    if (f != nullptr && std::fclose(f) != 0) return 1;
    if (!ok) {
      std::fprintf(stderr, "kurk3-standin: cannot write %s\n", updateKeyFile.c_str());
      return 1;
    }
  }
  std::printf("http_port=%d\n", server.HttpPort());
  if (options.https) {
    std::printf("https_port=%d\n", server.HttpsPort());
    std::printf("ca_file=%s\n", server.CaFile().c_str());
  }
  std::printf("ready\n");
  // When stdout is a pipe it is fully buffered, so without the flush the lines would not reach the
  // reader while the server runs.
  std::fflush(stdout);

  int received = 0;
  // Blocks until one of the blocked signals arrives; received names it but is not used.
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}
