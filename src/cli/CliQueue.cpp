// SPDX-License-Identifier: GPL-3.0-or-later
// kurk3-cli queue: the messages waiting to be sent later (queue.xml beside the groups).
#include <atomic>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/CliContext.h"
#include "cli/CliSend.h"
#include "cli/CliValues.h"
#include "core/TNDirs.h"
#include "platform/TNTerminal.h"
#include "stores/TNFronta.h"

namespace kurk3cli {

namespace {

// The one usage line, printed whenever list or remove gets the wrong number or kind of arguments,
// or the subcommand is unknown.
const char* const kPouziti = "Použití: kurk3-cli queue list [--json] | remove ČÍSLO... | run";

// The recipients as one field: "777000001 (Jana), 777000002".
std::string Prijemci(const TNZpravaFronty& z) {
  std::string s;
  for (const TNPrijemceFronty& p : z.prijemci) {
    if (!s.empty()) s += ", ";
    s += p.cislo;
    // The name is added in parentheses only when the recipient has one, so a bare number stays
    // bare.
    if (!p.jmeno.empty()) s += " (" + p.jmeno + ")";
  }
  return s;
}

// Why the last attempt failed, per recipient that has a failure.
std::string Chyby(const TNZpravaFronty& z) {
  std::string s;
  for (const TNPrijemceFronty& p : z.prijemci) {
    // Recipients without a recorded failure add nothing, so a message with no failures gives an
    // empty field.
    if (p.chyba.empty()) continue;
    if (!s.empty()) s += "; ";
    s += p.cislo + ": " + p.chyba;
  }
  return s;
}

int List(CliContext& cx) {
  // Only "list" itself may be positional; any extra word is a usage error.
  if (cx.positional.size() != 1) return cx.Fail(kPouziti, kUsage);
  TNFronta f;
  f.Nacti(cx.Dirs());
  // The JSON form is one array; prvni keeps the separator off the first element, so an empty queue
  // prints "[]".
  if (cx.json) cx.out << "[";
  bool prvni = true;
  for (const TNZpravaFronty& z : f.Zpravy()) {
    if (cx.json) {
      cx.out << (prvni ? "" : ",\n ") << "{\"number\":" << z.cislo
             << ",\"due\":" << CliContext::Json(z.kdy.Text())
             << ",\"queued\":" << CliContext::Json(z.zarazeno.Text()) << ",\"gateway\":" << z.brana
             << ",\"text\":" << CliContext::Json(z.text)
             << ",\"archive\":" << (z.archivovat ? "true" : "false") << ",\"recipients\":[";
      for (size_t i = 0; i < z.prijemci.size(); ++i) {
        const TNPrijemceFronty& p = z.prijemci[i];
        cx.out << (i ? "," : "") << "{\"number\":" << CliContext::Json(p.cislo)
               << ",\"name\":" << CliContext::Json(p.jmeno)
               << ",\"error\":" << CliContext::Json(p.chyba) << "}";
      }
      cx.out << "]}";
    } else {
      // One tab-separated line per message, with the text fields passed through Field.
      cx.out << z.cislo << "\t" << z.kdy.Text() << "\t" << z.brana << "\t"
             << CliContext::Field(Prijemci(z)) << "\t" << CliContext::Field(z.text) << "\t"
             << CliContext::Field(Chyby(z)) << "\n";
    }
    prvni = false;
  }
  if (cx.json) cx.out << "]\n";
  return kOk;
}

int Remove(CliContext& cx) {
  // At least one number is needed, and remove has no JSON output.
  if (cx.positional.size() < 2 || cx.json) return cx.Fail(kPouziti, kUsage);
  // A set drops duplicates, so "remove 3 3" deletes message 3 once; numbers must lie in
  // 1..INT32_MAX.
  std::set<int32_t> cisla;
  for (size_t i = 1; i < cx.positional.size(); ++i) {
    int64_t n = 0;
    if (!CliValues::ParseInt(cx.positional[i], n) || n < 1 || n > INT32_MAX)
      return cx.Fail("\"" + CliContext::Visible(cx.positional[i]) +
                     "\" není číslo zprávy ve frontě.");
    cisla.insert(static_cast<int32_t>(n));
  }
  // The queue is loaded only after BeginChange succeeds, so what is checked and saved is the
  // current file.
  if (!cx.BeginChange()) return kLocked;
  TNFronta f;
  f.Nacti(cx.Dirs());
  // Nothing changes unless every number is there.
  for (int32_t n : cisla)
    if (f.Najdi(n) == nullptr)
      return cx.Fail("Ve frontě není zpráva číslo " + std::to_string(n) + ", nic se nezměnilo.");
  // Deleting starts only after every number was found, so one bad number leaves the queue
  // untouched.
  for (int32_t n : cisla) f.Vymaz(n);
  if (!f.Uloz(cx.Dirs())) return cx.SaveFailed("Frontu zpráv");
  return kOk;
}

int Run(CliContext& cx) {
  // Static so its address stays valid for CatchInterrupt; it is reset because a previous run may
  // have set it.
  static std::atomic<bool> interrupted{false};
  interrupted.store(false);
  SendOptions o;
  o.interrupt = &interrupted;
  o.terminal = TNTerminal::StdinIsTerminal();
  TNTerminal::CatchInterrupt(&interrupted);
  // The arguments after "run" go to RunQueueSend, which parses its own options.
  const int r = RunQueueSend(std::vector<std::string>(cx.args.begin() + 1, cx.args.end()), cx.in,
                             cx.out, cx.err, o);
  // The handler is removed before returning, so it never points at the flag after the send.
  TNTerminal::CatchInterrupt(nullptr);
  return r;
}

}  // namespace

int RunQueue(CliContext& cx) {
  // run takes the options of a send: they are read by the send itself.
  if (!cx.args.empty() && cx.args[0] == "run") return Run(cx);
  // These options are accepted here only so they can be refused with a pointer to queue run.
  if (!cx.ParseOptions({"code-command"}, {"yes", "no"})) return kUsage;
  if (cx.Has("code-command") || cx.Has("yes") || cx.Has("no"))
    return cx.Fail("Volby --yes, --no a --code-command patří k příkazu queue run.", kUsage);
  const std::string sub = cx.positional.empty() ? "" : cx.positional[0];
  if (sub == "list") return List(cx);
  if (sub == "remove") return Remove(cx);
  return cx.Fail(kPouziti, kUsage);
}

}  // namespace kurk3cli
