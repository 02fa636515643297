// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-process cost of one send: `kurk3-cli send` to the stand-in SMSmanager against `curl -s`
// of the very request it makes. Both run as whole processes under hyperfine, N times each; its
// summary prints the mean of each and the ratio.
//
//   bench_send [runs]             measure (default 21 runs)
//   bench_send --print [seconds]  set everything up, print the environment and both commands,
//                                 and keep the stand-in running for that long (default 600 s)
//                                 so they can be timed by hand (e.g. with /usr/bin/time -v).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "StandinHarness.h"
#include "core/TNDeployment.h"
#include "online/TNKontext.h"
#include "platform/TNBrowser.h"
#include "stores/TNSetup.h"

namespace {

double RunOnce(const std::vector<std::string>& argv, int& status) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = TNBrowser::Spawn(argv);
  status = pid < 0 ? -1 : TNBrowser::Wait(pid);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

}  // namespace

int main(int argc, char** argv) {
  const bool print = argc > 1 && std::string(argv[1]) == "--print";
  int runs = !print && argc > 1 ? std::atoi(argv[1]) : 21;
  if (runs < 3) runs = 3;

  // A private home for the program's files, passed on to the children.
  char tmpl[] = "/tmp/kurk3-bench-send-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string home = tmpl;
  setenv("HOME", home.c_str(), 1);
  for (const char* v : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
    const std::string dir = home + "/" + v;
    mkdir(dir.c_str(), 0700);
    setenv(v, dir.c_str(), 1);
  }
  setenv("TMPDIR", home.c_str(), 1);

  kurk3standin::InProcessStandin standin;
  kurk3standin::Options o;
  o.caFile = home + "/ca.pem";
  if (!standin.Start(o)) {
    std::fprintf(stderr, "stand-in did not start\n");
    return 1;
  }
  const std::string deployment = home + "/deployment.conf";
  kurk3standin::WriteDeploymentFile(standin, deployment);
  setenv("KURK3_DEPLOYMENT", deployment.c_str(), 1);
  TNDeployment d;
  d.LoadFile(deployment);
  TNDeployment::SetCurrent(d);

  std::string url;
  {
    TNKontext k;
    k.NactiNasazeni();
    char a0[] = "bench";
    char* args[] = {a0, nullptr};
    k.Spust(1, args);
    k.setup->SetText("SMSmanagerLogin", "bench@example.cz");
    k.setup->SetText("SMSmanagerPass", "heslo");
    k.setup->SetBool("Archivovat", true);
    if (!k.UlozNastaveni()) {
      std::fprintf(stderr, "settings not written\n");
      return 1;
    }
  }
  const std::vector<std::string> ours = {std::string(KURK3_BIN_DIR) + "/kurk3-cli",
                                         "send",
                                         "--to",
                                         "777123456",
                                         "--gateway",
                                         "6",
                                         "--text",
                                         "Ahoj"};
  int status = 0;
  RunOnce(ours, status);  // warm-up, and it tells us the exact request
  auto reqs = standin.RequestsFor("/Send");
  if (status != 0 || reqs.empty()) {
    std::fprintf(stderr, "kurk3-cli send failed (status %d)\n", status);
    return 1;
  }
  url = standin.HttpsBase() + "/Send?" + reqs.back().query;
  // curl trusts what we trust: the system's certificates and the stand-in's CA.
  const std::string trust = home + "/trust.pem";
  {
    std::string bundle;
    for (const std::string& f : {std::string("/etc/ssl/certs/ca-certificates.crt"), o.caFile}) {
      FILE* in = std::fopen(f.c_str(), "rb");
      if (!in) continue;
      char buf[65536];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) bundle.append(buf, n);
      std::fclose(in);
      bundle += "\n";
    }
    FILE* out = std::fopen(trust.c_str(), "wb");
    if (!out) return 1;
    std::fwrite(bundle.data(), 1, bundle.size(), out);
    std::fclose(out);
  }
  const std::vector<std::string> curl = {"curl", "-s", "-o", "/dev/null", "--cacert", trust, url};

  if (print) {
    int seconds = argc > 2 ? std::atoi(argv[2]) : 600;
    std::printf("export HOME=%s TMPDIR=%s KURK3_DEPLOYMENT=%s\n", home.c_str(), home.c_str(),
                deployment.c_str());
    for (const char* v : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
      std::printf("export %s=%s\n", v, getenv(v));
    std::string a, b;
    for (const auto& s : ours) a += Quote(s) + " ";
    for (const auto& s : curl) b += Quote(s) + " ";
    std::printf("ours: %s\ncurl: %s\n", a.c_str(), b.c_str());
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return 0;
  }

  // Both commands timed as whole processes by hyperfine; its summary gives the ratio.
  auto words = [](const std::vector<std::string>& argv) {
    std::string line;
    for (const auto& a : argv) line += (line.empty() ? "" : " ") + Quote(a);
    return line;
  };
  std::printf("kurk3-cli send against curl -s of the same request, %d runs each\n", runs);
  std::fflush(stdout);
  const std::vector<std::string> hyperfine = {"hyperfine",      "-N",
                                              "--style",        "basic",
                                              "--warmup",       "1",
                                              "--runs",         std::to_string(runs),
                                              "--command-name", "kurk3-cli send",
                                              "--command-name", "curl -s",
                                              words(ours),      words(curl)};
  const pid_t pid = TNBrowser::Spawn(hyperfine);
  const int failures = pid < 0 ? 1 : TNBrowser::Wait(pid) != 0;
  if (pid < 0) std::fprintf(stderr, "hyperfine did not start; ./bench.sh installs it\n");
  standin.Stop();
  return failures == 0 ? 0 : 1;
}
