// SPDX-License-Identifier: GPL-3.0-or-later
// kurk3-cli archive: list the sent messages, remove some, clear the archive.
#include <ostream>
#include <string>

#include "cli/CliContext.h"
#include "cli/CliValues.h"
#include "core/TNDirs.h"
#include "stores/TNArchiv.h"

namespace kurk3cli {

namespace {

// Prints every archived message as tab-separated lines, or as one JSON array with --json.
int List(CliContext& cx) {
  TNArchiv a;
  a.Nacti(cx.Dirs(), false);
  // Newest first, as the archive page lists them, whatever order the file keeps.
  a.Serad(1, false);
  // An empty archive gives "[]" in JSON and nothing at all as text.
  if (cx.json) cx.out << "[";
  for (int32_t i = 0; i < a.Pocet(); ++i) {
    const TNZprava& z = a[i];
    if (cx.json) {
      // A comma and a newline precede every object except the first.
      cx.out << (i ? ",\n " : "") << "{\"id\":" << z.cislo
             << ",\"sent\":" << CliContext::Json(CliValues::FormatDateTime(z.odeslano))
             << ",\"prefix\":" << z.predvolba << ",\"number\":" << CliContext::Json(z.mobil)
             << ",\"gateway\":" << z.brana << ",\"name\":" << CliContext::Json(z.jmeno)
             << ",\"text\":" << CliContext::Json(z.text) << "}";
      continue;
    }
    // Text columns go through Field, while numbers are written as they are.
    cx.out << z.cislo << "\t" << CliValues::FormatDateTime(z.odeslano) << "\t" << z.predvolba
           << "\t" << CliContext::Field(z.mobil) << "\t" << z.brana << "\t"
           << CliContext::Field(z.jmeno) << "\t" << CliContext::Field(z.text) << "\n";
  }
  if (cx.json) cx.out << "]\n";
  return kOk;
}

// Each word after "remove" must be a number that matches a message's cislo; the first one that
// does not fails the whole command before anything is saved.
int Remove(CliContext& cx) {
  if (cx.positional.size() < 2)
    return cx.Fail("Použití: kurk3-cli archive remove ČÍSLO...", kUsage);
  if (!cx.BeginChange()) return kLocked;
  TNArchiv a;
  a.Nacti(cx.Dirs());
  // Clears every mark first so that only the numbers named here get removed.
  a.OznacVse(0);
  for (size_t p = 1; p < cx.positional.size(); ++p) {
    int64_t id = 0;
    int32_t found = -1;
    // A word that is not an integer leaves found at -1 and fails like an unknown number.
    if (CliValues::ParseInt(cx.positional[p], id))
      for (int32_t i = 0; i < a.Pocet() && found < 0; ++i)
        if (a[i].cislo == id) found = i;
    if (found < 0) return cx.Fail("Zpráva číslo " + cx.positional[p] + " v archivu není.");
    // Naming the same number twice just marks the same message again.
    a[found].oznaceni = 1;
  }
  a.OdstranOznacene();
  if (!a.Uloz(cx.Dirs())) return cx.SaveFailed("Archiv");
  return kOk;
}

int Clear(CliContext& cx) {
  if (!cx.BeginChange()) return kLocked;
  TNArchiv a;
  // Loads before clearing instead of writing an empty archive directly.
  a.Nacti(cx.Dirs());  // keeps the message numbers counting
  a.Vymaz();
  a.nutnoRadit = true;
  if (!a.Uloz(cx.Dirs())) return cx.SaveFailed("Archiv");
  return kOk;
}

}  // namespace

int RunArchive(CliContext& cx) {
  if (!cx.ParseOptions({})) return kUsage;
  std::string sub = cx.positional.empty() ? "" : cx.positional[0];
  // "list" and "clear" take no further words; with extra words they fall through to the usage
  // text.
  if (sub == "list" && cx.positional.size() == 1) return List(cx);
  if (sub == "remove") return Remove(cx);
  if (sub == "clear" && cx.positional.size() == 1) return Clear(cx);
  return cx.Fail("Použití: kurk3-cli archive list | remove ČÍSLO... | clear", kUsage);
}

}  // namespace kurk3cli
