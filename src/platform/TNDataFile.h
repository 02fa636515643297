// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own data files (settings, profiles, contacts, archive): how one is read, and
// what happens to one that exists but could not be read whole. Such a file is reported once;
// before anything is written over it, it is renamed aside to "NAME.damaged-YYYYMMDD-HHMMSS" so
// that nothing it still holds is lost. A file that does not exist is the normal empty start.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TNDataFile {
 public:
  enum class State { Missing, Read, Unreadable };

  // No data file of ours comes near this; a larger one is not read.
  static constexpr int64_t kMaxBytes = int64_t{256} << 20;

  // Regular files only (a FIFO or a device is refused without blocking), at most kMaxBytes.
  // Unreadable gives the reason in Czech in *why.
  static State Read(const std::string& path, std::string& out, std::string* why = nullptr);

  struct Report {
    std::string path;
    std::string reason;  // Czech, e.g. "chybí 3 z 10 záznamů"
    std::string keptAs;  // the name it was renamed to, once that happened
  };

  // A file that exists but was not read whole. Repeated reports of one path keep the first
  // until the file has been kept aside.
  static void ReportDamaged(const std::string& path, const std::string& reason);
  // Called before a file is replaced: a reported file still in place is renamed aside first.
  // False when that failed; the caller must then not write.
  static bool BeforeWrite(const std::string& path);

  // The reasons the stores give.
  static std::string WrongHeader() { return "neznámý druh nebo verze souboru"; }
  static std::string CutInFrame() { return "soubor končí uprostřed hlavičky"; }
  static std::string Shortfall(int64_t read, int64_t expected) {
    return "přečteno " + std::to_string(read) + " z " + std::to_string(expected) + " záznamů";
  }
  static std::string Trailing(size_t bytes) {
    return "za posledním záznamem zbývá " + std::to_string(bytes) + " bajtů";
  }

  // Every report of this process, and those not yet handed out by TakeNew.
  static std::vector<Report> Reports();
  static std::vector<Report> TakeNew();
  // The user's message for a report (names the file and where the original is kept).
  static std::string Message(const Report& report);
  // For tests: forget every report.
  static void Forget();
};
