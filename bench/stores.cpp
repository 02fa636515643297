// SPDX-License-Identifier: GPL-3.0-or-later
// Scale figures of the stores: a 100,000-message archive that loads, takes one new message,
// sorts newest first and saves (target: 400 ms in all), and 1,000 contacts sorted by name
// (target: 5 ms).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/TNCommon.h"
#include "core/TNText.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"

namespace {

using Clock = std::chrono::steady_clock;

// Converts any steady_clock duration to fractional milliseconds.
double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Takes the times by value so sorting leaves the caller's vector alone. The median is element
// size/2 (index 3 of 7, index 25 of 50), and the verdict is judged on the worst time, not the
// median. The vector must not be empty.
void Report(const char* what, std::vector<double> ms, double target) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s median %8.2f ms  worst %8.2f ms  (target %.0f ms)  %s\n", what,
              ms[ms.size() / 2], ms.back(), target, ms.back() <= target ? "ok" : "OVER");
}

std::string Folder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kurk3-bench-stores-" +
                    std::to_string(getpid()) + "/";
  std::filesystem::create_directories(dir);
  return dir;
}

void Archive(const std::string& dir) {
  // The fixed seed makes every run build the same archive file.
  std::mt19937 rng(1);
  const char* words[] = {"Ahoj",      "zítra",   "v",      "pět",   "u",   "kina",
                         "nezapomeň", "koupit",  "chleba", "díky",  "moc", "dorazím",
                         "později",   "zavolej", "mi",     "prosím"};
  TNArchiv a;
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    while (text.size() < 120) text += std::string(words[rng() % 16]) + " ";
    int32_t n = a.Pridej(0, "777123456", false, TNText::FromUtf8(text),
                         TNText::FromUtf8("Jana Nováková"), 1 + static_cast<int32_t>(rng() % 6));
    // The time is set after Pridej through the index it returns. Days stop at 28 so every month is
    // valid; years span 2009 to 2025.
    TNTime& t = a[n].odeslano;
    t.year = static_cast<uint16_t>(2009 + rng() % 17);
    t.month = static_cast<uint16_t>(1 + rng() % 12);
    t.day = static_cast<uint16_t>(1 + rng() % 28);
    t.hour = static_cast<uint16_t>(rng() % 24);
    t.minute = static_cast<uint16_t>(rng() % 60);
    t.second = static_cast<uint16_t>(rng() % 60);
  }
  a.Serad(1, false);
  const std::string path = dir + "sms-archive.dat";
  // If the file cannot be written, no archive timings are taken or reported.
  if (!a.UlozSoubor(path)) {
    std::printf("cannot write %s\n", path.c_str());
    return;
  }
  std::printf("archive file: %d messages, %.1f MB\n", a.Pocet(),
              std::filesystem::file_size(path) / 1048576.0);

  std::vector<double> total, load, sort, save;
  // Each run saves back to the same path, so the file grows by one message per run. Run 0 expects
  // 100,001 messages and run 6 expects 100,007.
  for (int run = 0; run < 7; ++run) {
    TNArchiv r;
    auto t0 = Clock::now();
    r.NactiSoubor(path);
    auto t1 = Clock::now();
    // The sort timing t2 - t1 includes adding this message.
    r.Pridej(0, "603000111", true, "Nová zpráva", "", 2);
    // Sorts with the order the loaded archive carries, not with arguments chosen here.
    r.Serad(r.pozadovaneRazeni, r.pozadovaneOdNejstarsi);
    auto t2 = Clock::now();
    bool saved = r.UlozSoubor(path);
    auto t3 = Clock::now();
    if (!saved || r.Pocet() != 100001 + run)
      std::printf("unexpected: saved %d, %d messages\n", saved, r.Pocet());
    load.push_back(Ms(t1 - t0));
    sort.push_back(Ms(t2 - t1));
    save.push_back(Ms(t3 - t2));
    total.push_back(Ms(t3 - t0));
  }
  // All four parts are held to the 400 ms target, not only the total.
  Report("archive 100k: load", load, 400);
  Report("archive 100k: add one + sort newest first", sort, 400);
  Report("archive 100k: save (atomic, synced)", save, 400);
  Report("archive 100k: load + add + sort + save", total, 400);
}

void Contacts(const std::string& programDir) {
  TNCommon common;
  // A missing file is only reported; the sort still runs with whatever comparison common then
  // provides.
  if (!common.LoadCollation(programDir + "znaky.dat"))
    std::printf("znaky.dat not found beside the bench\n");
  const char* first[] = {"Jan",  "Petr",  "Jiří",   "Eva",    "Žofie", "Čeněk",   "Šárka", "Řehoř",
                         "Adam", "Marie", "Ondřej", "Zdeněk", "Hana",  "Chrudoš", "Ilona", "Tomáš"};
  const char* last[] = {"Novák",  "Svoboda", "Dvořák",  "Černý",  "Procházková", "Kučera",
                        "Veselý", "Horák",   "Němec",   "Marek",  "Pokorná",     "Růžička",
                        "Beneš",  "Fiala",   "Šťastný", "Chalupa"};
  std::mt19937 rng(2);
  std::vector<TNString> names;
  // Only 16 x 16 = 256 name pairs exist, so the 1,000 names repeat.
  for (int i = 0; i < 1000; ++i)
    names.push_back(TNText::FromUtf8(std::string(first[rng() % 16]) + " " + last[rng() % 16]));
  std::vector<double> ms;
  for (int run = 0; run < 50; ++run) {
    TNKontakty k;
    k.NastavPorovnani(&common);
    // Reshuffled every run with the continuing generator, so each sort starts from a different
    // order.
    std::shuffle(names.begin(), names.end(), rng);
    for (const auto& n : names) k.Pridej(n);
    // Called before t0, so this preparation is outside the timing.
    k.VelikostPoradi(k.Pocet());
    auto t0 = Clock::now();
    // The second argument alternates, giving 25 runs with each value.
    k.Serad(0, run % 2 == 1);
    ms.push_back(Ms(Clock::now() - t0));
  }
  Report("contacts 1000: sort by name", ms, 5);
}

}  // namespace

int main(int, char** argv) {
  std::string dir = Folder();
  // znaky.dat is looked for beside the bench binary.
  std::string programDir = std::filesystem::path(argv[0]).parent_path().string() + "/";
  Archive(dir);
  Contacts(programDir);
  std::filesystem::remove_all(dir);
  return 0;
}
