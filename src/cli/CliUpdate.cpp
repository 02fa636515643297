// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "core/TNStatusEvents.h"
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
    // The server's own text (its error) may stand in a box.
    o << "[" << CliContext::Visible(caption) << "] " << CliContext::Visible(text, true) << "\n";
    return TNMsgResult::Ok;
  }

 private:
  std::ostream& out_;
  std::ostream& err_;
};

// The update's status on the terminal: the version panel's hints as progress lines, the notice
// as the server's error that is tried again (a refusal is told at the end, with its reason).
class UpdateProgress : public TNStatusEvents {
 public:
  UpdateProgress(std::ostream& out, std::ostream& err, const TNUpdate& update)
      : out_(out), err_(err), update_(update) {}
  void SetVersionPanel(TNBarvaVerze, const std::string& hint) override {
    if (!hint.empty() && hint != posledni_) out_ << CliContext::Visible(hint, true) << "\n";
    if (!hint.empty()) posledni_ = hint;
  }
  void NewVersionNotice() override {
    if (update_.Chyba.empty())
      err_ << "Server hlásí chybu při stahování; zkouší se znovu (Ctrl-C ukončí).\n";
  }
  // The rest is the window's.
  void SetServerPanel(bool, const std::string&) override {}
  void SetActivity(const std::string&, bool) override {}
  void SetCreditPanel(const std::string&, const std::string&) override {}
  void SetSMSmanagerPanel(const std::string&, const std::string&) override {}
  void SetBusyCursor(bool) override {}
  void AddInformation(int32_t, int32_t, const std::string&, const std::string&) override {}
  void AdvertisementsChanged(bool) override {}
  void SetAdStripHeight(int32_t) override {}
  bool RetryLogin(int32_t) override { return false; }
  void BringToFront() override {}

 private:
  std::ostream& out_;
  std::ostream& err_;
  const TNUpdate& update_;
  std::string posledni_;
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
  TNUpdate update(okoli);
  UpdateProgress progress(cx.out, cx.err, update);
  update.Okoli().udalosti = &progress;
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
    if (update.Ukoncit.load()) return cx.Fail("Stahování přerušeno; příště bude pokračovat.");
    if (!update.Chyba.empty()) return cx.Fail(CliContext::Visible(update.Chyba));
    return cx.Fail("Žádná aktualizace není připravena.");
  }
  cx.out << "Verze " << update.NovaVerze << " je stažena ve složce "
         << CliContext::Visible(update.SlozkaVerze()) << "\n";
  std::string chybny;
  if (!update.OverPodpisy(&chybny)) {
    // Dropped, so that the next run fetches it whole rather than failing on it for ever.
    const bool zahozeno = update.ZahodNeoverene() > 0;
    cx.err << "Soubor \"" << CliContext::Visible(chybny) << "\" nenese platný podpis výrobce"
           << (zahozeno ? "; byl smazán a příští spuštění jej stáhne znovu.\n" : ".\n");
    return kBadInput;
  }
  cx.out << "Podpisy všech souborů jsou platné.\n";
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
        CliContext::Visible(update.SlozkaVerze()));
  }
  if (!update.NainstalujAktualizaci()) {
    if (!update.Chyba.empty()) cx.err << CliContext::Visible(update.Chyba) << "\n";
    return kFailed;
  }
  cx.out << "Aktualizace byla nainstalována do složky " << okoli.slozkaProgramu << "\n";
  return kOk;
}

}  // namespace kurk3cli
