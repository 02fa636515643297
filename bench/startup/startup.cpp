// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of kurk3 with a full data folder (10,000 archived messages, 1,000 contacts) to its
// first shown window and back out, against a bare Qt window program and against the main
// window's layout alone (the same widgets with no program behind them): 15 rounds (the order
// inside a round rotates), each program's wall time and peak resident memory as whole
// processes, the ratios of the medians to the bare window's and kurk3's ratios to the layout
// alone, the floor it is held to.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/TNDirs.h"
#include "core/TNText.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"

namespace {

std::string Folder(const std::string& path) {
  ::mkdir(path.c_str(), 0700);
  return path + "/";
}

bool FillData() {
  TNDirs dirs;
  dirs.company = "Quenlor";
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  TNArchiv archiv;
  for (int i = 0; i < 10000; ++i) {
    char number[16], text[96];
    std::snprintf(number, sizeof number, "7%08d", i);
    std::snprintf(text, sizeof text,
                  "Zpráva číslo %d, posílám pozdrav a potvrzuji zítřejší schůzku.", i);
    if (archiv.Pridej(0, number, true, TNText::FromUtf8(text), TNText::FromUtf8("Jan Novák"),
                      1 + i % 6) < 0)
      return false;
  }
  TNKontakty kontakty;
  for (int i = 0; i < 1000; ++i) {
    char name[64], number[16];
    std::snprintf(name, sizeof name, "Kontakt Příjmení %04d", 999 - i);
    std::snprintf(number, sizeof number, "60%07d", i);
    const int32_t k = kontakty.Pridej(TNText::FromUtf8(name));
    if (k < 0) return false;
    kontakty[k].mobil = number;
    kontakty[k].brana = 2;
  }
  return archiv.Uloz(dirs) && kontakty.Uloz(dirs);
}

struct Run {
  double ms = 0;
  long peakKb = 0;
  bool ok = false;
};

Run RunOnce(const std::string& program, const std::vector<std::string>& args) {
  Run r;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return r;
  if (pid == 0) {
    // Qt's notes on the offscreen platform are not figures.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid) return r;
  r.ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  r.peakKb = usage.ru_maxrss;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

template <typename T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // --prepare fills the data folder, prints the environment to use and leaves it for profiling.
  const bool prepareOnly = argc > 1 && std::string(argv[1]) == "--prepare";
  std::string self(argv[0]);
  const std::string bin = self.substr(0, self.rfind('/') + 1);
  char templ[] = "/tmp/kurk3-bench-startup-XXXXXX";
  const char* made = ::mkdtemp(templ);
  if (!made) return 1;
  const std::string root = std::string(made) + "/";
  ::setenv("HOME", Folder(root + "home").c_str(), 1);
  ::setenv("XDG_DATA_HOME", Folder(root + "data").c_str(), 1);
  ::setenv("XDG_STATE_HOME", Folder(root + "state").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", Folder(root + "config").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", Folder(root + "run").c_str(), 1);
  ::setenv("TMPDIR", Folder(root + "tmp").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Nothing on the network: every address is a closed loopback port.
  const std::string deployment = root + "deployment.conf";
  if (FILE* f = std::fopen(deployment.c_str(), "w")) {
    std::fputs(
        "home_server = http://127.0.0.1:9\nvodafone_portal = http://127.0.0.1:9\n"
        "o2_portal = http://127.0.0.1:9\ntmobile_portal = http://127.0.0.1:9\n"
        "smsmanager_endpoint = http://127.0.0.1:9\n",
        f);
    std::fclose(f);
  }
  ::setenv("KURK3_DEPLOYMENT", deployment.c_str(), 1);
  if (!FillData()) {
    std::fprintf(stderr, "bench_startup: the data folder could not be filled\n");
    return 1;
  }
  if (prepareOnly) {
    for (const char* name :
         {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TMPDIR",
          "QT_QPA_PLATFORM", "SDL_AUDIODRIVER", "KURK3_DEPLOYMENT"})
      std::printf("export %s='%s'\n", name, std::getenv(name));
    return 0;
  }
  struct Program {
    const char* label;
    std::string path;
    std::vector<std::string> args;
  };
  const Program programs[] = {
      {"kurk3", bin + "kurk3", {"--quit-when-shown"}},
      {"layout only", bin + "startup_layout_window", {}},
      {"bare window", bin + "startup_bare_window", {}},
  };
  constexpr int kPrograms = 3;
  constexpr int kWarmup = 2;
  constexpr int kRounds = 15;
  std::vector<double> ms[kPrograms];
  std::vector<long> kb[kPrograms];
  bool ok = true;
  for (int i = 0; i < kWarmup + kRounds; ++i) {
    for (int k = 0; k < kPrograms; ++k) {
      const int which = (i + k) % kPrograms;
      const Run r = RunOnce(programs[which].path, programs[which].args);
      if (!r.ok) {
        std::fprintf(stderr, "bench_startup: %s did not end well\n", programs[which].label);
        ok = false;
      }
      if (i < kWarmup) continue;
      ms[which].push_back(r.ms);
      kb[which].push_back(r.peakKb);
    }
  }
  std::system(("rm -rf '" + root + "'").c_str());
  if (!ok) return 1;
  std::printf(
      "kurk3 --quit-when-shown (10000 archived messages, 1000 contacts), the main window's layout "
      "alone and a bare Qt window, %d rounds, medians\n",
      kRounds);
  std::printf("%-14s %10s %12s %10s %10s\n", "", "wall ms", "peak KiB", "wall/bare", "peak/bare");
  const double bareMs = Median(ms[kPrograms - 1]);
  const double bareKb = static_cast<double>(Median(kb[kPrograms - 1]));
  for (int k = 0; k < kPrograms; ++k)
    std::printf("%-14s %10.1f %12ld %9.2fx %9.2fx\n", programs[k].label, Median(ms[k]),
                Median(kb[k]), Median(ms[k]) / bareMs, static_cast<double>(Median(kb[k])) / bareKb);
  // The floor kurk3 is held to: the same window's layout with nothing behind it. The wall
  // ratio is the median of the rounds' own ratios, so that a busy machine slowing one round
  // slows both programs of it alike.
  std::vector<double> wallRatio;
  for (size_t i = 0; i < ms[0].size(); ++i) wallRatio.push_back(ms[0][i] / ms[1][i]);
  const double peakRatio = static_cast<double>(Median(kb[0])) / static_cast<double>(Median(kb[1]));
  std::printf("kurk3 against the layout floor: wall %.2fx (goal 1.25x), peak %.2fx (goal 1.10x)\n",
              Median(wallRatio), peakRatio);
  return 0;
}
