// kurk3-cli update: asks the home server for a newer version, downloads it (resuming what an
// earlier run left), checks the signatures and, when asked, installs it into a portable copy
// whose folder the user may write. Without --install the downloaded update waits for the
// window program, which installs it when it closes.
#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "cli/CliContext.h"
#include "core/TNDirs.h"
#include "core/TNMessageSink.h"
#include "online/TAktualizace.h"
#include "online/TNKontext.h"
#include "online/TNUpdate.h"
#include "platform/TNTerminal.h"

namespace kurk3cli {

namespace {

class StreamSink : public TNMessageSink {
 public:
  StreamSink(std::ostream& out, std::ostream& err) : out_(out), err_(err) { SetMessageSink(this); }
  ~StreamSink() override { SetMessageSink(nullptr); }
  TNMsgResult Show(const std::string& text, const std::string& caption, TNMsgIcon icon,
                   TNMsgButtons) override {
    std::ostream& o = icon == TNMsgIcon::Error || icon == TNMsgIcon::Warning ? err_ : out_;
    o << "[" << caption << "] " << text << "\n";
    return TNMsgResult::Ok;
  }

 private:
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace

int RunUpdate(CliContext& cx) {
  if (!cx.ParseOptions({}, {"install"})) return kUsage;
  if (!cx.positional.empty()) return cx.Fail("Příkaz update nemá argumenty.", kUsage);
  // The window's update thread and installation use the same state file.
  if (!cx.BeginChange()) return kLocked;

  TNKontext k;
  k.NactiNasazeni();
  char arg0[] = "kurk3-cli";
  char* args[] = {arg0, nullptr};
  k.Spust(1, args);
  StreamSink sink(cx.out, cx.err);

  TNUpdateOkoli okoli = TNUpdateOkoli::ZKontextu(k);
  if (okoli.zakladniAdresa.empty()) return cx.Fail("Adresa domovského serveru není nastavena.");
  std::string posledni;
  okoli.StatusVersionBlink = [&](TNBarvaVerze, const std::string& hint) {
    if (!hint.empty() && hint != posledni) cx.out << hint << "\n";
    if (!hint.empty()) posledni = hint;
  };
  okoli.UpozorniNaNovouVerzi = [&] {
    cx.err << "Server hlásí chybu při stahování; zkouší se znovu (Ctrl-C ukončí).\n";
  };
  TNUpdate update(okoli);
  // Ctrl-C ends the download; what was fetched is resumed by the next run.
  update.Okoli().Cekej = [&update](int32_t ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!update.Ukoncit.load() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !update.Ukoncit.load();
  };
  TNTerminal::CatchInterrupt(&update.Ukoncit);
  const bool pripraveno = TAktualizace::HledejAktualizaci(update);
  TNTerminal::CatchInterrupt(nullptr);
  if (!pripraveno) {
    return cx.Fail(update.Ukoncit.load() ? "Stahování přerušeno; příště bude pokračovat."
                                         : "Žádná aktualizace není připravena.");
  }
  cx.out << "Verze " << update.NovaVerze << " je stažena ve složce " << update.SlozkaVerze()
         << "\n";
  std::string chybny;
  if (!update.OverPodpisy(&chybny)) {
    cx.err << "Soubor \"" << chybny << "\" nenese platný podpis výrobce.\n";
    if (!cx.Has("install")) return kBadInput;
  } else {
    cx.out << "Podpisy všech souborů jsou platné.\n";
  }
  if (!cx.Has("install")) {
    cx.out << "Aktualizace bude nainstalována při ukončení programu SMS Kurýrek.\n";
    return kOk;
  }
  if (update.JeInstalator()) {
    return cx.Fail("Aktualizace je instalační program; spustí jej okno programu při ukončení.");
  }
  if (!k.dirs->Portable.load() || !update.MuzeKopirovat()) {
    return cx.Fail(
        "Nainstalovat lze jen do přenosné kopie programu, do jejíž složky lze "
        "zapisovat. Soubory zůstávají ve složce " +
        update.SlozkaVerze());
  }
  if (!update.NainstalujAktualizaci()) return kFailed;
  cx.out << "Aktualizace byla nainstalována do složky " << okoli.slozkaProgramu << "\n";
  return kOk;
}

}  // namespace kurk3cli
