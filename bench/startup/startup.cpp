// Start-up of kurk3 with a full data folder (10,000 archived messages, 1,000 contacts) to its
// first shown window and back out, timed as whole processes by hyperfine against a bare Qt
// window program; hyperfine's summary gives the ratio.
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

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
  std::printf(
      "kurk3 --quit-when-shown (10000 archived messages, 1000 contacts) vs bare Qt window\n");
  std::fflush(stdout);
  const std::string cmd = "hyperfine -N --style basic --warmup 2 --runs 15 \"'" + bin +
                          "kurk3' --quit-when-shown\" \"'" + bin + "startup_bare_window'\"";
  const int rc = std::system(cmd.c_str());
  std::system(("rm -rf '" + root + "'").c_str());
  return rc == 0 ? 0 : 1;
}
