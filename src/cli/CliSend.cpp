// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliSend.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliCaptcha.h"
#include "cli/CliContext.h"
#include "cli/CliHelp.h"
#include "core/TNDirs.h"
#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "platform/TNInstanceLock.h"
#include "platform/TNTerminal.h"
#include "sending/TNBrana.h"
#include "sending/TNCaptcha.h"
#include "sending/TNComposer.h"
#include "sending/TNHromadneOdeslani.h"
#include "sending/TNOdesilanaZprava.h"
#include "sending/TNWindowPort.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"
#include "stores/TNSkupiny.h"

namespace kurk3cli {

namespace {

void Usage(std::ostream& o) {
  CliHelp::PrintCommand(*CliHelp::Find("send"), o);
}

// The hints of the send that name a window menu, as the commands that do the same.
std::string Pokyny(std::string text) {
  static const std::pair<const char*, const char*> kPokyny[] = {
      {"Toto nastavíte v menu Nastavení - Uživatelský účet...",
       "Toto nastavíte příkazem kurk3-cli account home --user JMÉNO --vodafone-sender "
       "420777123456."},
      {"Nastavení i vytvoření Uživatelského účtu můžete provést v menu \"Nastavení - "
       "Uživatelský účet.\"",
       "Uživatelský účet nastavíte příkazem kurk3-cli account home --user JMÉNO."},
      {"Účet nastavíte v menu Nastavení - SMSmanager účet...",
       "Účet nastavíte příkazem kurk3-cli account smsmanager --login LOGIN."},
      {"Nastavení naleznete v menu \"Nastavení - Uživatelský účet\"",
       "Nastavení provedete příkazem kurk3-cli account home --user JMÉNO."},
      {"Pro nastavení Uživatelského účtu klikněte na menu Nastavení - Uživatelský účet.",
       "Pro nastavení Uživatelského účtu použijte příkaz kurk3-cli account home --user JMÉNO."},
      {"Automatickou volbu můžete změnit v menu Nastavení.",
       "Automatickou volbu změníte příkazem kurk3-cli settings set PriVypadkuOdeslatPlacenouSMS "
       "ne."},
  };
  for (const auto& [okno, prikaz] : kPokyny) {
    const size_t i = text.find(okno);
    if (i != std::string::npos) text.replace(i, std::string(okno).size(), prikaz);
  }
  return text;
}

// The window of a terminal: progress lines and boxes are printed, questions answered by
// --yes/--no or read from the input, the paid-SMS password read without echo. It has no
// composer: the message is composed in the composer model.
class TerminalPort : public TNWindowPort {
 public:
  TerminalPort(std::istream& in, std::ostream& out, std::ostream& err, int answer, bool terminal)
      : in_(in), out_(out), err_(err), answer_(answer), terminal_(terminal) {}

  TNMsgResult Show(const std::string& t, const std::string& c, TNMsgIcon icon,
                   TNMsgButtons b) override {
    std::ostream& o = icon == TNMsgIcon::Error || icon == TNMsgIcon::Warning ? err_ : out_;
    o << "[" << CliContext::Visible(c) << "] " << CliContext::Visible(Pokyny(t), true) << "\n";
    o.flush();
    if (b == TNMsgButtons::Ok) return TNMsgResult::Ok;
    const bool okCancel = b == TNMsgButtons::OkCancel;
    bool yes;
    if (answer_ != 0) {
      yes = answer_ > 0;
      out_ << (yes ? "> ano\n" : "> ne\n");
    } else {
      out_ << "Ano/Ne? [a/n] ";
      out_.flush();
      std::string line;
      if (!std::getline(in_, line)) line.clear();
      yes = line == "a" || line == "A" || line == "ano" || line == "y" || line == "yes";
    }
    if (yes) return okCancel ? TNMsgResult::Ok : TNMsgResult::Yes;
    return okCancel || b == TNMsgButtons::YesNoCancel ? TNMsgResult::Cancel : TNMsgResult::No;
  }
  void ShowPage(const std::string& p) override { page_ = p; }
  std::string ActivePage() override { return page_; }
  void Udalost(const TNSendEvent& u) override {
    if (u.druh == TNSendEvent::Druh::Zacatek)
      out_ << "Příjemce: " << CliContext::Visible(u.text) << "\n";
    else if (u.druh == TNSendEvent::Druh::Radek)
      out_ << CliContext::Visible(Pokyny(u.text)) << "\n";
    else
      return;
    out_.flush();
  }
  // --code-command: what answers the picture codes instead of the input.
  std::string codeCommand;

  TNDialogAnswer DialogPage(const std::string& page, int, int) override {
    TNDialogAnswer a;
    if (page == NazevStranky(TNStrankaDialogu::Captcha)) {
      a.opened = true;
      a.confirmed = AskPictureCode(TNCaptcha::CestaObrazku(), in_, err_, codeCommand, a.text);
      return a;
    }
    if (page == NazevStranky(TNStrankaDialogu::ZadatHesloSmsUctu)) {
      a.opened = true;
      std::string password;
      bool got;
      if (terminal_) {
        got = TNTerminal::ReadSecret("Heslo SMS účtu: ", password);
      } else {
        out_ << "Heslo SMS účtu: ";
        out_.flush();
        got = static_cast<bool>(std::getline(in_, password));
        if (!password.empty() && password.back() == '\r') password.pop_back();
      }
      a.confirmed = got && !password.empty();
      a.text = password;
      return a;
    }
    if (page == NazevStranky(TNStrankaDialogu::SmsUcet))
      err_ << "Uživatelský účet nastavíte příkazem kurk3-cli account home --user JMÉNO.\n";
    else if (page == NazevStranky(TNStrankaDialogu::SMSmanager))
      err_ << "Účet SMSmanager nastavíte příkazem kurk3-cli account smsmanager --login LOGIN.\n";
    return a;
  }
  // The status bar and the strips are the window's: nothing of them on a terminal.
  void SetServerPanel(bool, const std::string&) override {}
  void SetActivity(const std::string&, bool) override {}
  void SetCreditPanel(const std::string&, const std::string&) override {}
  void SetSMSmanagerPanel(const std::string&, const std::string&) override {}
  void SetVersionPanel(TNBarvaVerze, const std::string&) override {}
  void SetBusyCursor(bool) override {}
  void AddInformation(int32_t, int32_t, const std::string&, const std::string&) override {}
  void NewVersionNotice() override {}
  void AdvertisementsChanged(bool) override {}
  void SetAdStripHeight(int32_t) override {}
  bool RetryLogin(int32_t) override { return false; }
  void BringToFront() override {}
  void PlaySound(int) override {}
  void UlozHodnotyNastaveni() override {}
  void CloseMainWindow() override {}

  // Runs the calls posted to the main thread until done() or, on each quiet 50 ms, checks
  // interrupt.
  static void Run(TNHlavniVlakno& hlavni, const std::function<bool()>& done,
                  const std::function<void()>& idle) {
    while (!done()) {
      if (hlavni.Cekej(std::chrono::milliseconds(50)))
        hlavni.Vyrid();
      else
        idle();
    }
  }

 private:
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  int answer_;  // 1 yes, -1 no, 0 ask
  bool terminal_;
  std::string page_ = "Message";
};

// Line breaks as the window holds them (CR LF); trailing ones dropped.
std::string NormaliseText(std::string t) {
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r') {
      if (i + 1 < t.size() && t[i + 1] == '\n') continue;
      out += "\r\n";
    } else if (t[i] == '\n') {
      out += "\r\n";
    } else {
      out += t[i];
    }
  }
  return out;
}

}  // namespace

int RunSendCommand(CliContext& cx) {
  std::vector<std::string> args = {"send"};
  args.insert(args.end(), cx.args.begin(), cx.args.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return RunSend(static_cast<int>(args.size()), argv.data(), cx.in, cx.out, cx.err);
}

int RunSend(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
  static std::atomic<bool> interrupted{false};
  SendOptions o;
  o.interrupt = &interrupted;
  o.terminal = TNTerminal::StdinIsTerminal();
  TNTerminal::CatchInterrupt(&interrupted);
  int r = RunSend(argc, argv, in, out, err, o);
  TNTerminal::CatchInterrupt(nullptr);
  return r;
}

int RunSend(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
            const SendOptions& options) {
  // --to NUMBER and --group NAME in the order given.
  struct Cil {
    bool skupina = false;
    std::string hodnota;
  };
  std::vector<Cil> cile;
  std::string text, textFile, codeCommand;
  bool haveText = false, haveFile = false;
  int gateway = -1;
  int answer = 0;
  double wait = CliContext::kDefaultWait;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& target) {
      if (i + 1 >= argc) return false;
      target = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--to" || a == "--group") {
      if (!value(v) || v.empty()) return Usage(err), 2;
      cile.push_back({a == "--group", v});
    } else if (a == "--gateway") {
      if (!value(v) || v.size() != 1 || v[0] < '1' || v[0] > '6') {
        err << "Brána musí být číslo 1 až 6.\n";
        return Usage(err), 2;
      }
      gateway = v[0] - '0';
    } else if (a == "--text") {
      if (!value(text)) return Usage(err), 2;
      haveText = true;
    } else if (a == "--text-file") {
      if (!value(textFile)) return Usage(err), 2;
      haveFile = true;
    } else if (a == "--code-command") {
      if (!value(codeCommand) || codeCommand.empty()) return Usage(err), 2;
    } else if (a == "--wait") {
      char* end = nullptr;
      if (value(v)) wait = std::strtod(v.c_str(), &end);
      if (v.empty() || !end || *end != '\0' || !(wait >= 0 && wait <= 3600)) {
        err << "Volba --wait čeká počet sekund od 0 do 3600.\n";
        return Usage(err), 2;
      }
    } else if (a == "--yes") {
      answer = 1;
    } else if (a == "--no") {
      answer = -1;
    } else if (a == "--help" || a == "-h") {
      Usage(out);
      return 0;
    } else {
      err << "Neznámá volba: " << a << "\n";
      return Usage(err), 2;
    }
  }
  if (cile.empty() || (haveText && haveFile)) return Usage(err), 2;
  // One --to is the plain send of the window; more of them or a group end with a summary.
  const bool hromadne = cile.size() > 1 || cile[0].skupina;

  // Held for the whole send, so the window cannot start meanwhile; a lock that cannot be made
  // at all (a data folder that cannot be written) does not stop a send.
  TNDirs slozky;
  slozky.ReadPortable();
  TNInstanceLock lock(slozky.ToLockFile());
  if (!lock.Acquire() && !lock.Unavailable()) {
    const LockWait w = WaitForLock(lock, wait);
    if (w == LockWait::kWindow) {
      err << "Program SMS Kurýrek právě běží. Zprávu odešlete v něm, nebo jej nejprve ukončete.\n";
      return 1;
    }
    if (w == LockWait::kCommand) {
      err << kOtherCommand << ", zpráva proto nebyla odeslána.\n"
          << "Zkuste to znovu, nebo čekejte déle (--wait SEKUNDY).\n";
      return 1;
    }
  }

  // No text the window accepts comes near this; a longer one is refused below as too long.
  constexpr size_t kMaxRead = 1 << 20;
  if (haveFile) {
    std::ifstream f(textFile, std::ios::binary);
    if (!f) {
      err << "Soubor s textem nelze otevřít: " << textFile << "\n";
      return 1;
    }
    text.resize(kMaxRead + 1);
    f.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(f.gcount()));
  } else if (!haveText) {
    text.resize(kMaxRead + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    in.clear();
  }

  TNKontext k;
  k.NactiNasazeni();
  char arg0[] = "kurk3-cli";
  char* args[] = {arg0, nullptr};
  k.Spust(1, args);
  TNGlobal& g = *k.global;
  TNSetup& s = *k.setup;
  TNComposer& c = *k.composer;
  TerminalPort port(in, out, err, answer, options.terminal);
  port.codeCommand = codeCommand;
  g.SetPort(&port);
  // A single send needs neither the login nor the account check before it.
  g.PozadavekPrihlaseni.store(false);
  g.PozadavekUcetSMSmanager.store(false);

  auto konec = [&](int status) {
    g.SetPort(nullptr);
    return status;
  };

  // The groups' members in the order of their IDs, named by the contact in the messages.
  std::vector<TNAdresat> prijemci;
  for (const Cil& cil : cile) {
    if (!cil.skupina) {
      prijemci.push_back({cil.hodnota, ""});
      continue;
    }
    const TNString jmeno = TNText::FromUtf8(cil.hodnota);
    if (k.skupiny->Najdi(jmeno) < 0) {
      err << "Skupina \"" << CliContext::Visible(cil.hodnota) << "\" neexistuje.\n";
      return konec(1);
    }
    std::vector<int32_t> ids = k.skupiny->Clenove(jmeno);
    std::sort(ids.begin(), ids.end());
    size_t clenu = 0;
    for (int32_t id : ids) {
      for (int32_t i = 0; i < k.kontakty->Pocet(); ++i) {
        const TNKontakt& kontakt = (*k.kontakty)[i];
        if (kontakt.cislo != id) continue;
        prijemci.push_back({TNText::ToUtf8(kontakt.mobil), TNText::ToUtf8(kontakt.jmeno)});
        ++clenu;
        break;
      }
    }
    if (clenu == 0) {
      err << "Skupina \"" << CliContext::Visible(cil.hodnota) << "\" nemá žádné kontakty.\n";
      return konec(1);
    }
  }
  // A single number is checked as the window checks it, when its send starts.
  if (hromadne) {
    const std::vector<std::string> chyby = TNHromadneOdeslani::Chyby(prijemci);
    if (!chyby.empty()) {
      for (const std::string& chyba : chyby) err << CliContext::Visible(chyba) << "\n";
      err << "Nebyla odeslána žádná zpráva.\n";
      return konec(1);
    }
  }

  TNSlozenaZprava zaklad;
  zaklad.text = NormaliseText(text);
  zaklad.brana = gateway > 0 ? gateway : 0;
  zaklad.archivovat = s.GetBool("Archivovat");
  zaklad.vymazatText = s.GetBool("VymazatText");
  zaklad.vymazatCislo = s.GetBool("VymazatCislo");
  TNHromadneOdeslani odeslani(zaklad, prijemci);

  // The same entries as on the window: the gateway follows the contact and the prefix unless
  // given. Text and recipient are entered again for every message, as a delivery may have
  // cleared them.
  auto zadej = [&](const TNSlozenaZprava& z) {
    c.Apply(TNComposerCmd::SetFlags{z.archivovat, z.vymazatText, z.vymazatCislo});
    c.Apply(TNComposerCmd::SetText{z.text});
    c.Apply(TNComposerCmd::SetGateway{z.brana});
    c.Apply(TNComposerCmd::SetRecipient{z.prijemce});
    if (z.brana > 0) c.Apply(TNComposerCmd::SetGateway{z.brana});
  };
  // The text must fit what the window lets a user type for each message's gateway, before
  // the first one goes out.
  for (size_t i = 0; i < odeslani.Celkem(); ++i) {
    zadej(odeslani.Zprava(i));
    if (const std::string chyba = c.ChybaDelky(); !chyba.empty()) {
      if (hromadne) err << "+420 " << CliContext::Visible(odeslani.Adresat(i).cislo) << ": ";
      err << chyba << "\n";
      return konec(1);
    }
  }

  // The settings are written back only when the send changed them (an answered question, a
  // credit): a plain send then costs no rewrite of the file.
  const std::vector<TNSetupItem> before = s.Items();
  auto changed = [&] {
    const std::vector<TNSetupItem> after = s.Items();
    if (after.size() != before.size()) return true;
    for (size_t i = 0; i < after.size(); ++i) {
      const TNSetupItem& a = after[i];
      const TNSetupItem& b = before[i];
      if (a.type != b.type || a.integer != b.integer || a.key.View() != b.key.View() ||
          a.text.View() != b.text.View() || a.intList != b.intList ||
          a.textList.size() != b.textList.size() || a.dateTime.Compare(b.dateTime) != 0)
        return true;
      for (size_t j = 0; j < a.textList.size(); ++j)
        if (a.textList[j].View() != b.textList[j].View()) return true;
    }
    return false;
  };
  bool done = false;
  bool posledni = false;
  int32_t kod = TNVysledek::kBezVysledku;
  g.NaVysledek = [&](int32_t v) {
    kod = v;
    done = true;
    // After the last one the home lane's follow-up requests end at once.
    if (posledni) g.Ukoncit.store(true);
  };
  bool spusteno = false;
  bool cancelled = false;
  while (!odeslani.Hotovo()) {
    if (options.interrupt && options.interrupt->load()) {
      odeslani.Zrus();
      break;
    }
    if (odeslani.Poradi() > 0) out << "\n";
    posledni = odeslani.Poradi() + 1 == odeslani.Celkem();
    zadej(odeslani.Dalsi());
    done = false;
    kod = TNVysledek::kBezVysledku;
    g.OdeslatZpravu();
    if (!k.zprava->Aktivni.load()) {
      odeslani.Vysledek(kod);
      continue;
    }
    if (!spusteno) {
      k.Pripraveno();
      g.SpustPracovnika();
      spusteno = true;
    }
    TerminalPort::Run(
        g.Hlavni(), [&] { return done; },
        [&] {
          if (!cancelled && options.interrupt && options.interrupt->load()) {
            cancelled = true;
            g.ZrusitOdesilani();
          }
        });
    odeslani.Vysledek(kod);
    // A cancel, on the terminal or at a picture code, stops the rest.
    if (kod == TNVysledek::kPreruseno) odeslani.Zrus();
  }
  if (spusteno) g.Zastav();
  g.NaVysledek = nullptr;
  g.SetPort(nullptr);
  if (changed() && !k.UlozNastaveni()) err << CliContext::SaveFailure("Nastavení") << "\n";
  if (hromadne) {
    out << "\n" << odeslani.Souhrn() << "\n";
    const std::vector<TNAdresat> nedorucene = odeslani.Nedorucene();
    if (!nedorucene.empty()) out << "Neodesláno:\n";
    for (const TNAdresat& a : nedorucene) {
      out << "  +420 " << CliContext::Visible(a.cislo);
      if (!a.popis.empty()) out << " (" << CliContext::Visible(a.popis) << ")";
      out << "\n";
    }
    if (odeslani.Odeslano() == odeslani.Celkem()) return 0;
    return odeslani.Zruseno() ? 3 : 1;
  }
  if (kod == TNVysledek::kDoruceno) return 0;
  if (kod == TNVysledek::kPreruseno) return 3;
  return 1;
}

}  // namespace kurk3cli
