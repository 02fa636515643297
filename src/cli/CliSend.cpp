// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliSend.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <istream>
#include <iterator>
#include <mutex>
#include <ostream>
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
#include "stores/TNFronta.h"
#include "stores/TNKliceNastaveni.h"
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
    if (icon == TNMsgIcon::Error || icon == TNMsgIcon::Warning) radky.push_back(Pokyny(t));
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
    if (u.druh == TNSendEvent::Druh::Zacatek) {
      out_ << "Příjemce: " << CliContext::Visible(u.text) << "\n";
    } else if (u.druh == TNSendEvent::Druh::Radek) {
      out_ << CliContext::Visible(Pokyny(u.text)) << "\n";
      radky.push_back(Pokyny(u.text));
    } else {
      return;
    }
    out_.flush();
  }
  std::ostream& out() { return out_; }
  std::ostream& err() { return err_; }
  // --code-command: what answers the picture codes instead of the input.
  std::string codeCommand;
  // The progress lines and error boxes since the caller last cleared them.
  std::vector<std::string> radky;

  // Why the message whose lines these are was not delivered: from its "Neodesláno" line on, or
  // else its last line, without the closing one.
  std::string Duvod() const {
    std::vector<std::string> r;
    for (const std::string& radek : radky)
      if (!radek.empty() && radek != "Zpráva NEBYLA odeslána!") r.push_back(radek);
    size_t od = r.empty() ? 0 : r.size() - 1;
    for (size_t i = 0; i < r.size(); ++i) {
      if (r[i].rfind("Neodesláno", 0) != 0) continue;
      od = i;
      break;
    }
    std::string duvod;
    for (size_t i = od; i < r.size(); ++i) duvod += (duvod.empty() ? "" : " ") + r[i];
    return duvod.empty() ? "Zpráva nebyla odeslána." : duvod;
  }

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

// One word for a POSIX shell, whatever it holds.
std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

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

// The window of a send on the terminal: the application context, the port, the composer
// entries and the loop that sends one message per recipient. Shared by `send` and `queue run`.
class Sezeni {
 public:
  Sezeni(std::istream& in, std::ostream& out, std::ostream& err, int answer, bool terminal,
         const std::string& codeCommand)
      : port(in, out, err, answer, terminal) {
    k.NactiNasazeni();
    char arg0[] = "kurk3-cli";
    char* args[] = {arg0, nullptr};
    k.Spust(1, args);
    port.codeCommand = codeCommand;
    g().SetPort(&port);
    // A send needs neither the login nor the account check before it.
    g().PozadavekPrihlaseni.store(false);
    g().PozadavekUcetSMSmanager.store(false);
  }
  ~Sezeni() { Konec(); }
  Sezeni(const Sezeni&) = delete;
  Sezeni& operator=(const Sezeni&) = delete;

  TNGlobal& g() { return *k.global; }

  // The same entries as on the window: the gateway follows the contact and the prefix unless
  // given. Text and recipient are entered again for every message, as a delivery may have
  // cleared them.
  void Zadej(const TNSlozenaZprava& z) {
    TNComposer& c = *k.composer;
    c.Apply(TNComposerCmd::SetFlags{z.archivovat, z.vymazatText, z.vymazatCislo});
    c.Apply(TNComposerCmd::SetText{z.text});
    c.Apply(TNComposerCmd::SetGateway{z.brana});
    c.Apply(TNComposerCmd::SetRecipient{z.prijemce});
    if (z.brana > 0) c.Apply(TNComposerCmd::SetGateway{z.brana});
  }

  // The text must fit what the window lets a user type for each message's gateway, before the
  // first one goes out. With `uplne`, also what a send checks when it starts (a gateway found,
  // a text given), for a message that is to go out later. Prints what is wrong.
  bool Zkontroluj(const TNHromadneOdeslani& odeslani, bool jmenovat, bool uplne,
                  std::ostream& err) {
    for (size_t i = 0; i < odeslani.Celkem(); ++i) {
      Zadej(odeslani.Zprava(i));
      std::string chyba = k.composer->ChybaDelky();
      if (chyba.empty() && uplne) {
        if (k.composer->Stav().brana <= 0)
          chyba = "Není nastaven operátor příjemcova mobilního telefonu!";
        else if (odeslani.Zprava(i).text.empty())
          chyba = "Není vyplněn text SMS zprávy, který chcete odeslat!";
      }
      if (chyba.empty()) continue;
      if (jmenovat) err << "+420 " << CliContext::Visible(odeslani.Adresat(i).cislo) << ": ";
      err << chyba << "\n";
      return false;
    }
    return true;
  }

  // Sends each message in turn as the window does; poVysledku(i, kod) after each. `posledni`:
  // nothing is sent after these, so the home lane's follow-up requests end with the last one.
  void Odesli(TNHromadneOdeslani& odeslani, const SendOptions& options, bool posledni,
              const std::function<void(size_t, int32_t)>& poVysledku) {
    if (!odesilano_) pred_ = k.setup->Items();
    odesilano_ = true;
    bool done = false;
    bool konecne = false;
    int32_t kod = TNVysledek::kBezVysledku;
    g().NaVysledek = [&](int32_t v) {
      kod = v;
      done = true;
      if (konecne) g().Ukoncit.store(true);
    };
    bool cancelled = false;
    while (!odeslani.Hotovo()) {
      if (options.interrupt && options.interrupt->load()) {
        odeslani.Zrus();
        break;
      }
      if (odeslani.Poradi() > 0) port.out() << "\n";
      const size_t i = odeslani.Poradi();
      konecne = posledni && i + 1 == odeslani.Celkem();
      Zadej(odeslani.Dalsi());
      port.radky.clear();
      done = false;
      kod = TNVysledek::kBezVysledku;
      g().OdeslatZpravu();
      if (k.zprava->Aktivni.load()) {
        if (!spusteno_) {
          k.Pripraveno();
          g().SpustPracovnika();
          spusteno_ = true;
        }
        TerminalPort::Run(
            g().Hlavni(), [&] { return done; },
            [&] {
              if (!cancelled && options.interrupt && options.interrupt->load()) {
                cancelled = true;
                g().ZrusitOdesilani();
              }
            });
      }
      odeslani.Vysledek(kod);
      // A cancel, on the terminal or at a picture code, stops the rest.
      if (kod == TNVysledek::kPreruseno) odeslani.Zrus();
      if (poVysledku) poVysledku(i, kod);
    }
    g().NaVysledek = nullptr;
  }

  // Stops the worker and gives the window back; the settings are written only when the send
  // changed them (an answered question, a credit), so a plain send costs no rewrite.
  void Konec() {
    if (skonceno_) return;
    skonceno_ = true;
    if (spusteno_) g().Zastav();
    g().NaVysledek = nullptr;
    g().SetPort(nullptr);
    if (odesilano_ && Zmeneno() && !k.UlozNastaveni())
      port.err() << CliContext::SaveFailure("Nastavení") << "\n";
  }

  TNKontext k;
  TerminalPort port;

 private:
  bool Zmeneno() const {
    const std::vector<TNSetupItem> after = k.setup->Items();
    if (after.size() != pred_.size()) return true;
    for (size_t i = 0; i < after.size(); ++i) {
      const TNSetupItem& a = after[i];
      const TNSetupItem& b = pred_[i];
      if (a.type != b.type || a.integer != b.integer || a.key.View() != b.key.View() ||
          a.text.View() != b.text.View() || a.intList != b.intList ||
          a.textList.size() != b.textList.size() || a.dateTime.Compare(b.dateTime) != 0)
        return true;
      for (size_t j = 0; j < a.textList.size(); ++j)
        if (a.textList[j].View() != b.textList[j].View()) return true;
    }
    return false;
  }

  std::vector<TNSetupItem> pred_;  // the settings before the first send
  bool odesilano_ = false;
  bool spusteno_ = false;
  bool skonceno_ = false;
};

// "Odesláno N z M" and the recipients without a delivery.
void Souhrn(const TNHromadneOdeslani& odeslani, std::ostream& out) {
  out << "\n" << odeslani.Souhrn() << "\n";
  const std::vector<TNAdresat> nedorucene = odeslani.Nedorucene();
  if (!nedorucene.empty()) out << "Neodesláno:\n";
  for (const TNAdresat& a : nedorucene) {
    out << "  +420 " << CliContext::Visible(a.cislo);
    if (!a.popis.empty()) out << " (" << CliContext::Visible(a.popis) << ")";
    out << "\n";
  }
}

// Takes the data folder's lock for the whole send, so that the window cannot start meanwhile;
// a lock that cannot be made at all (a folder that cannot be written) does not stop a send.
// Prints why and gives false when the window or another command holds it.
bool Zamkni(TNInstanceLock& lock, double wait, const char* coBezi, const char* coJinyPrikaz,
            std::ostream& err) {
  const LockWait w = WaitForLock(lock, wait);  // as "kurk3-cli", so that others wait for it
  if (w == LockWait::kWindow) {
    err << coBezi << "\n";
    return false;
  }
  if (w == LockWait::kCommand) {
    err << kOtherCommand << ", " << coJinyPrikaz << "\n"
        << "Zkuste to znovu, nebo čekejte déle (--wait SEKUNDY).\n";
    return false;
  }
  return true;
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
  std::string text, textFile, codeCommand, at;
  bool haveText = false, haveFile = false, haveAt = false;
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
    if (a == "--group") {
      if (!value(v) || v.empty()) return Usage(err), 2;
      cile.push_back({true, v});
    } else if (a == "--to") {
      if (!value(v) || v.empty()) return Usage(err), 2;
      // "--to 'A, B'" is "--to A --to B", as the window's recipient box takes it.
      std::vector<std::string> cisla;
      std::string cislo;
      for (size_t j = 0; j <= v.size(); ++j) {
        if (j < v.size() && v[j] != ',' && v[j] != ';') {
          cislo += v[j];
          continue;
        }
        const size_t z = cislo.find_first_not_of(" \t");
        if (z != std::string::npos)
          cisla.push_back(cislo.substr(z, cislo.find_last_not_of(" \t") - z + 1));
        cislo.clear();
      }
      if (cisla.empty()) return Usage(err), 2;
      for (const std::string& c : cisla) cile.push_back({false, c});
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
    } else if (a == "--at") {
      if (!value(at)) return Usage(err), 2;
      haveAt = true;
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

  // A message sent later: its time is checked before anything else.
  TNTermin kdy;
  if (haveAt) {
    if (!TNTermin::Precti(at, kdy)) {
      err << "Čas odeslání \"" << CliContext::Visible(at)
          << "\" nemá tvar DD.MM.RRRR HH:MM (například 24.12.2026 18:00) nebo takový den či čas "
             "neexistuje.\n";
      return 1;
    }
    if (kdy < TNTermin::Ted()) {
      err << "Čas odeslání " << kdy.Text() << " už uplynul.\n";
      return 1;
    }
  }

  TNDirs slozky;
  slozky.ReadPortable();
  TNInstanceLock lock(slozky.ToLockFile());
  if (!Zamkni(lock, wait,
              haveAt ? "Program SMS Kurýrek právě běží. Zprávu zařaďte do fronty v něm, nebo jej "
                       "nejprve ukončete."
                     : "Program SMS Kurýrek právě běží. Zprávu odešlete v něm, nebo jej nejprve "
                       "ukončete.",
              haveAt ? "zpráva proto nebyla zařazena do fronty." : "zpráva proto nebyla odeslána.",
              err))
    return 1;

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

  Sezeni sezeni(in, out, err, answer, options.terminal, codeCommand);
  TNKontext& k = sezeni.k;
  TNSetup& s = *k.setup;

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
      return 1;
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
      return 1;
    }
  }
  // A single number sent now is checked as the window checks it, when its send starts; one
  // sent later cannot ask then, so it is checked now.
  if (hromadne || haveAt) {
    const std::vector<std::string> chyby = TNHromadneOdeslani::Chyby(prijemci);
    if (!chyby.empty()) {
      for (const std::string& chyba : chyby) err << CliContext::Visible(chyba) << "\n";
      err << (haveAt ? "Zpráva nebyla zařazena do fronty.\n" : "Nebyla odeslána žádná zpráva.\n");
      return 1;
    }
  }

  TNSlozenaZprava zaklad;
  zaklad.text = NormaliseText(text);
  zaklad.brana = gateway > 0 ? gateway : 0;
  zaklad.archivovat = Cti(s, TNKlice::Archivovat);
  zaklad.vymazatText = Cti(s, TNKlice::VymazatText);
  zaklad.vymazatCislo = Cti(s, TNKlice::VymazatCislo);
  TNHromadneOdeslani odeslani(zaklad, prijemci);
  if (!sezeni.Zkontroluj(odeslani, hromadne, haveAt, err)) return 1;

  if (haveAt) {
    TNZpravaFronty z;
    z.kdy = kdy;
    z.zarazeno = TNTermin::Ted();
    z.brana = zaklad.brana;
    z.text = zaklad.text;
    z.archivovat = zaklad.archivovat;
    z.vymazatText = zaklad.vymazatText;
    z.vymazatCislo = zaklad.vymazatCislo;
    for (size_t i = 0; i < odeslani.Celkem(); ++i)
      z.prijemci.push_back({odeslani.Adresat(i).cislo, odeslani.Adresat(i).popis, ""});
    TNFronta fronta;
    fronta.Nacti(*k.dirs);
    const int32_t cislo = fronta.Pridej(z);
    if (cislo <= 0 || !fronta.Uloz(*k.dirs)) {
      err << CliContext::SaveFailure("Frontu zpráv") << " Zpráva nebyla zařazena do fronty.\n";
      return 1;
    }
    out << "Zpráva je ve frontě pod číslem " << cislo << ", odešle se " << kdy.Text() << ".\n";
    return 0;
  }

  int32_t kod = TNVysledek::kBezVysledku;
  for (;;) {
    sezeni.Odesli(odeslani, options, true, [&](size_t, int32_t v) { kod = v; });
    if (!hromadne) break;
    Souhrn(odeslani, out);
    const std::vector<TNAdresat> nedorucene = odeslani.Nedorucene();
    // After a cancel the user has said enough.
    if (nedorucene.empty() || odeslani.Zruseno()) break;
    if (!options.terminal || answer != 0) {
      // Nobody to ask: the command that sends to those only.
      std::string prikaz = "kurk3-cli send";
      for (const TNAdresat& a : nedorucene) prikaz += " --to " + a.cislo;
      if (gateway > 0) prikaz += " --gateway " + std::to_string(gateway);
      prikaz += haveFile ? " --text-file " + ShellQuote(textFile) : " --text " + ShellQuote(text);
      if (!codeCommand.empty()) prikaz += " --code-command " + ShellQuote(codeCommand);
      out << "Znovu jen neodeslaným: " << CliContext::Visible(prikaz, true) << "\n";
      break;
    }
    out.flush();
    if (sezeni.port.Show("Přejete si zprávu odeslat znovu jen neodeslaným příjemcům?",
                         "Neodeslané zprávy", TNMsgIcon::Question,
                         TNMsgButtons::YesNo) != TNMsgResult::Yes)
      break;
    out << "\n";
    odeslani = TNHromadneOdeslani(zaklad, nedorucene);
    // The last message of the round before asked the follow-up requests to stop.
    sezeni.g().Ukoncit.store(false);
  }
  sezeni.Konec();
  if (hromadne) {
    if (odeslani.Odeslano() == odeslani.Celkem()) return 0;
    return odeslani.Zruseno() ? 3 : 1;
  }
  if (kod == TNVysledek::kDoruceno) return 0;
  if (kod == TNVysledek::kPreruseno) return 3;
  return 1;
}

int RunQueueSend(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err, const SendOptions& options) {
  std::string codeCommand;
  int answer = 0;
  double wait = CliContext::kDefaultWait;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if ((a == "--code-command" || a == "--wait") && (i + 1 >= args.size() || args[i + 1].empty())) {
      err << "Volba " << a << " potřebuje hodnotu.\n";
      return 2;
    }
    if (a == "--code-command") {
      codeCommand = args[++i];
    } else if (a == "--wait") {
      char* end = nullptr;
      wait = std::strtod(args[++i].c_str(), &end);
      if (args[i].empty() || !end || *end != '\0' || !(wait >= 0 && wait <= 3600)) {
        err << "Volba --wait čeká počet sekund od 0 do 3600.\n";
        return 2;
      }
    } else if (a == "--yes") {
      answer = 1;
    } else if (a == "--no") {
      answer = -1;
    } else {
      err << "Neznámá volba: " << CliContext::Visible(a) << "\n";
      return 2;
    }
  }

  TNDirs slozky;
  slozky.ReadPortable();
  TNInstanceLock lock(slozky.ToLockFile());
  if (!Zamkni(lock, wait,
              "Program SMS Kurýrek právě běží a zprávy z fronty odešle sám, až na ně přijde řada.",
              "zprávy z fronty proto nebyly odeslány.", err))
    return 3;

  Sezeni sezeni(in, out, err, answer, options.terminal, codeCommand);
  TNKontext& k = sezeni.k;
  TNFronta fronta;
  fronta.Nacti(*k.dirs);
  const TNTermin ted = TNTermin::Ted();
  const std::vector<int32_t> naRade = fronta.NaRade(ted);
  if (naRade.empty()) {
    out << "Ve frontě není žádná zpráva, na kterou přišla řada.\n";
    return 0;
  }

  bool vse = true;
  bool preruseno = false;
  bool neulozeno = false;
  auto uloz = [&] {
    if (fronta.Uloz(*k.dirs)) return true;
    err << CliContext::SaveFailure("Frontu zpráv")
        << " Odesílání z fronty se zastavilo, aby žádná zpráva neodešla dvakrát.\n";
    neulozeno = true;
    return false;
  };
  for (size_t j = 0; j < naRade.size() && !preruseno && !neulozeno; ++j) {
    if (options.interrupt && options.interrupt->load()) {
      preruseno = true;
      break;
    }
    const TNZpravaFronty zprava = *fronta.Najdi(naRade[j]);
    out << (j ? "\n" : "") << "Zpráva z fronty číslo " << zprava.cislo << " (" << zprava.kdy.Text()
        << "):\n";
    std::vector<TNAdresat> prijemci;
    for (const TNPrijemceFronty& p : zprava.prijemci) prijemci.push_back({p.cislo, p.jmeno});
    // The recipients as stored for the one a send got in its nine-digit form (a number given
    // twice in two forms had one message).
    auto ulozeni = [&](const std::string& devet) {
      std::vector<std::string> r;
      std::string d;
      for (const TNPrijemceFronty& p : zprava.prijemci)
        if (p.cislo == devet || (TNSkladani::DevetCislic(p.cislo, d) && d == devet))
          r.push_back(p.cislo);
      return r;
    };
    auto neodeslano = [&](const std::string& duvod) {
      for (const TNPrijemceFronty& p : zprava.prijemci)
        fronta.Selhalo(zprava.cislo, p.cislo, duvod);
      vse = false;
      uloz();
    };
    const std::vector<std::string> chyby = TNHromadneOdeslani::Chyby(prijemci);
    if (!chyby.empty()) {
      for (const std::string& chyba : chyby) err << CliContext::Visible(chyba) << "\n";
      neodeslano(ted.Text() + ": " + chyby.front());
      continue;
    }
    TNHromadneOdeslani odeslani(zprava.Zprava(0), prijemci);
    std::ostringstream chybaKontroly;
    if (!sezeni.Zkontroluj(odeslani, odeslani.Celkem() > 1, true, chybaKontroly)) {
      err << chybaKontroly.str();
      std::string duvod = chybaKontroly.str();
      while (!duvod.empty() && duvod.back() == '\n') duvod.pop_back();
      neodeslano(ted.Text() + ": " + duvod);
      continue;
    }
    sezeni.Odesli(odeslani, options, j + 1 == naRade.size(), [&](size_t i, int32_t kod) {
      for (const std::string& kdo : ulozeni(odeslani.Adresat(i).cislo)) {
        if (kod == TNVysledek::kDoruceno)
          fronta.Doruceno(zprava.cislo, kdo);
        else
          fronta.Selhalo(zprava.cislo, kdo, ted.Text() + ": " + sezeni.port.Duvod());
      }
      if (!neulozeno && !uloz()) odeslani.Zrus();
    });
    if (odeslani.Celkem() > 1) Souhrn(odeslani, out);
    if (odeslani.Odeslano() != odeslani.Celkem()) vse = false;
    // Ctrl+C stops the run; a picture code or password nobody gave (a run from cron) stops only
    // this message, and the next one that needs nobody still goes out.
    if (odeslani.Zruseno() && !neulozeno && options.interrupt && options.interrupt->load())
      preruseno = true;
  }
  sezeni.Konec();
  const int32_t zbyva = fronta.Pocet();
  const std::string n = std::to_string(zbyva);
  if (zbyva == 0)
    out << "\nFronta zpráv je prázdná.\n";
  else if (zbyva == 1)
    out << "\nVe frontě zůstává 1 zpráva.\n";
  else if (zbyva < 5)
    out << "\nVe frontě zůstávají " << n << " zprávy.\n";
  else
    out << "\nVe frontě zůstává " << n << " zpráv.\n";
  if (vse && !preruseno && !neulozeno) return 0;
  return preruseno ? 3 : 1;
}

}  // namespace kurk3cli
