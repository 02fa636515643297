// SPDX-License-Identifier: GPL-3.0-or-later
// Contacts import through kurk3-cli: 10,000 and 100,000 new contacts from CSV and from vCards
// into an empty address book, each run on a fresh data folder (target: 100,000 in 1 s).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace {

using Clock = std::chrono::steady_clock;

// Builds a scratch folder under TMPDIR, or under /tmp when TMPDIR is unset or empty. The process
// id keeps concurrent runs apart. The trailing slash lets callers append file names directly.
std::string Folder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kurk3-bench-import-" +
                    std::to_string(getpid()) + "/";
  std::filesystem::create_directories(dir);
  return dir;
}

// Gives every row a distinct nine-digit number, e.g. i = 42 gives 777000042 and i = 99999 gives
// 777099999.
std::string Number(int i) {
  return std::to_string(777000000 + i);
}

// Writes the header, then one row per contact in the header's column order. No field holds a comma
// or quote, so no quoting is needed; the note carries non-ASCII UTF-8.
std::string Csv(int rows) {
  std::string text = "name,number,gateway,email,gender,birthday,reminder,note\n";
  for (int i = 0; i < rows; ++i)
    text += "Kontakt " + std::to_string(i) + "," + Number(i) + ",5,k" + std::to_string(i) +
            "@example.test,1,1980-05-17,0,poznámka číslo " + std::to_string(i) + "\n";
  return text;
}

// Cards use CRLF line ends. TEL puts +420 before the same numbers the CSV uses.
std::string VCards(int cards) {
  std::string text;
  for (int i = 0; i < cards; ++i)
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Kontakt " + std::to_string(i) +
            "\r\nTEL;TYPE=CELL:+420" + Number(i) + "\r\nEMAIL:k" + std::to_string(i) +
            "@example.test\r\nNOTE:poznámka\r\nEND:VCARD\r\n";
  return text;
}

// Seconds for one import of the file into an empty address book.
double Import(const std::string& root, const std::string& name, const std::string& text) {
  // Removing and recreating the folder gives each import an empty address book, even if an earlier
  // run left data behind.
  const std::string data = root + name + "-data/";
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  // Set before Run so the in-process CLI stores into this folder. The overwrite flag replaces the
  // previous import's value.
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  const std::string file = root + name;
  // The temporary stream flushes and closes at the end of the statement, before the clock starts,
  // so writing the file is not timed.
  std::ofstream(file, std::ios::binary) << text;
  std::vector<std::string> args = {"kurk3-cli", "contacts", "import", file};
  std::vector<char*> argv;
  // The pointers point into args' strings, so args must outlive Run. The trailing null matches a
  // real argv.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // An empty input and captured output keep the CLI from waiting on the terminal and from mixing
  // its text into the figures.
  std::istringstream in;
  std::ostringstream out, err;
  const auto start = Clock::now();
  const int status = kurk3cli::Run(static_cast<int>(args.size()), argv.data(), in, out, err);
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  // A failed import is reported but its time is still returned and printed.
  if (status != 0)
    std::fprintf(stderr, "%s: status %d: %s\n", name.c_str(), status, err.str().c_str());
  return s;
}

}  // namespace

int main() {
  const std::string root = Folder();
  setenv("XDG_STATE_HOME", (root + "state").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root + "config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
  struct Case {
    const char* format;
    bool csv;
  };
  // Each format runs small then large. The ratio shows scaling, e.g. 0.1 s and 1.0 s give 10.0 for
  // ten times the rows. Only the large run decides ok or OVER.
  for (const Case c : {Case{"CSV", true}, Case{"vCard", false}}) {
    const double small = Import(root, std::string("small.") + (c.csv ? "csv" : "vcf"),
                                c.csv ? Csv(10000) : VCards(10000));
    const double large = Import(root, std::string("large.") + (c.csv ? "csv" : "vcf"),
                                c.csv ? Csv(100000) : VCards(100000));
    std::printf(
        "contacts import %-5s  10,000: %7.3f s  100,000: %7.3f s  (ratio %.1f; target "
        "100,000 in 1 s)  %s\n",
        c.format, small, large, large / small, large <= 1.0 ? "ok" : "OVER");
  }
  std::filesystem::remove_all(root);
  return 0;
}
