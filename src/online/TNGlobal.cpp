#include "online/TNGlobal.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/TNCommon.h"
#include "core/TNText.h"
#include "online/TNDomovskyServer.h"
#include "online/TNKontext.h"
#include "sending/TNBranyZdarma.h"
#include "sending/TNComposer.h"
#include "sending/TNOdesilanaZprava.h"
#include "sending/TNPlacenaSMS.h"
#include "sending/TNSMSmanager.h"
#include "sending/TNWindowPort.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"

namespace {

std::string U(const TNString& s) {
  return TNText::ToUtf8(s);
}
TNString W(const std::string& utf8) {
  return TNText::FromUtf8(utf8);
}

std::string Castka(int32_t haleru) {
  return TNSkladani::Castka(haleru);
}

// Parts of the composer's state that a handler draws on the window.
enum : unsigned {
  kVstupy = 1,       // recipient, gateway, text (where the model changed them)
  kStav = 2,         // summary line
  kLimity = 4,       // text maximum, page title
  kOdesilatele = 8,  // sender box
  kPovoleni = 16,    // send controls
  kJmeno = 32,       // recipient name label and the edit-contact menu item
  kProuzek = 64,     // the "sent" strip
  kVse = 127,
};
}  // namespace

TNGlobal::TNGlobal(TNKontext& kontext)
    : kontext_(kontext), domov_(std::make_unique<TNDomovskyServer>(*this)) {
  NazevProduktu = W("SMS Kurýrek");
  TextVerze = "3.15";
  KratkyTextVerze = "315";
  mainThread_ = std::this_thread::get_id();
  SpustitRestart = [] { return false; };
  // Progress lines reach the window through the main-thread queue, in the order they were
  // added; a line added on the main thread shows at once.
  TNOdesilanaZprava& z = *kontext_.zprava;
  z.NaRadek = [this](const TNString& line) {
    std::string u = U(line);
    PoslatNaHlavni([this, u] {
      if (port_) port_->AddProgressLine(u);
    });
  };
  z.NaVymazani = [this] {
    PoslatNaHlavni([this] {
      if (port_) port_->ClearProgress();
    });
    if (NaHlavnim()) VyridFrontu();
  };
  z.PoRadku = [this] {
    if (NaHlavnim()) VyridFrontu();
  };
}

TNGlobal::~TNGlobal() {
  Zastav();
  TNOdesilanaZprava& z = *kontext_.zprava;
  z.NaRadek = nullptr;
  z.NaVymazani = nullptr;
  z.PoRadku = nullptr;
}

void TNGlobal::SetPort(TNWindowPort* port, bool portComposes) {
  port_ = port;
  portSklada_ = portComposes;
  mainThread_ = std::this_thread::get_id();
}

TNSetup& TNGlobal::Setup() {
  return *kontext_.setup;
}
TNComposer& TNGlobal::Composer() {
  return *kontext_.composer;
}
TNOdesilanaZprava& TNGlobal::Zprava() {
  return *kontext_.zprava;
}

bool TNGlobal::NaHlavnim() const {
  return std::this_thread::get_id() == mainThread_;
}

// ---------------------------------------------------------------------------------------------
// Main-thread calls of the worker.

void TNGlobal::PoslatNaHlavni(std::function<void()> fn) {
  auto v = std::make_shared<Volani>();
  v->fn = std::move(fn);
  {
    std::lock_guard<std::mutex> g(queueLock_);
    queue_.push_back(v);
  }
  queuePosted_.notify_all();
  if (port_) port_->PostToMain([this] { VyridFrontu(); });
}

void TNGlobal::NaHlavnimVlakne(const std::function<void()>& fn) {
  if (NaHlavnim() || !port_) {
    fn();
    return;
  }
  auto v = std::make_shared<Volani>();
  v->fn = fn;
  v->waited = true;
  {
    std::lock_guard<std::mutex> g(queueLock_);
    queue_.push_back(v);
  }
  queuePosted_.notify_all();
  port_->PostToMain([this] { VyridFrontu(); });
  std::unique_lock<std::mutex> g(queueLock_);
  queueDone_.wait(g, [&] { return v->done; });
}

void TNGlobal::VyridFrontu() {
  for (;;) {
    std::shared_ptr<Volani> v;
    {
      std::lock_guard<std::mutex> g(queueLock_);
      if (queue_.empty()) return;
      v = queue_.front();
      queue_.pop_front();
    }
    v->fn();
    {
      std::lock_guard<std::mutex> g(queueLock_);
      v->done = true;
    }
    queueDone_.notify_all();
  }
}

void TNGlobal::SpustPracovnika() {
  if (worker_ && worker_->Bezi()) return;
  worker_.reset();
  worker_ = std::make_unique<TOnline>(*this);
}

void TNGlobal::PracovnikSkoncil() {
  // Zastav may be waiting for exactly this.
  { std::lock_guard<std::mutex> g(queueLock_); }
  queuePosted_.notify_all();
}

bool TNGlobal::PracovnikBezi() const {
  return worker_ && worker_->Bezi();
}

void TNGlobal::Zastav() {
  Ukoncit.store(true);
  // A request that hangs must not hold the close: the running send ends as interrupted.
  Zprava().Zruseno.store(true);
  domov_->ZastavAktualizaci();
  if (!worker_) return;
  worker_->Probud();
  // The worker may be waiting for the main thread: keep serving it until it has ended.
  while (worker_->Bezi()) {
    VyridFrontu();
    std::unique_lock<std::mutex> g(queueLock_);
    queuePosted_.wait_for(g, std::chrono::milliseconds(20),
                          [&] { return !queue_.empty() || !worker_->Bezi(); });
  }
  VyridFrontu();
  worker_.reset();
}

// ---------------------------------------------------------------------------------------------
// Composition rules: the composer model's, with the window's controls handed over.

TNComposerState TNGlobal::ZOkna() {
  TNComposer& c = Composer();
  const TNComposerCmd::SetOutages vypadky{VypadekVodafone.load(), VypadekO2.load(),
                                          VypadekTMobile.load()};
  if (port_ && portSklada_)
    c.Sync(port_->Prijemce(), port_->Brana(), port_->Text(), port_->Archivovat(),
           port_->VymazatText(), port_->VymazatCislo(), vypadky);
  else
    c.Apply(vypadky);
  return c.Stav();
}

void TNGlobal::DoOkna(unsigned co, const TNComposerState& predtim) {
  const TNComposerState& s = Composer().Stav();
  VelikostCasti.store(s.velikostCasti);
  MaxJedna.store(s.maxJedna);
  if (!port_ || !portSklada_) return;
  TNWindowPort& w = *port_;
  if (co & kVstupy) {
    if (s.prijemce != predtim.prijemce) w.SetPrijemce(s.prijemce);
    if (s.brana != predtim.brana) w.SetBrana(s.brana);
    if (s.text != predtim.text) w.SetText(s.text);
  }
  if (co & kJmeno) {
    w.SetJmenoPrijemce(s.jmenoPopisek, s.jmenoHint, s.kontakt);
    w.SetUpravitPrijemceEnabled(s.upravitPrijemce);
  }
  if (co & kLimity) {
    w.SetTextMaxLength(s.maxDelka);
    w.SetNadpisZpravy(s.nadpis);
  }
  if (co & kStav) w.SetStatusText(s.stavovyRadek);
  if (co & kProuzek) w.SetOdeslanoProuzek(s.odeslanoProuzek);
  if (co & kOdesilatele) w.SetOdesilatele(s.odesilatele, s.odesilatel, s.odesilatelePovoleno);
  if (co & kPovoleni) w.SetOdeslaniPovoleno(s.odeslaniPovoleno);
}

void TNGlobal::Limity(int brana, int32_t& p, int32_t& s, int32_t& m) {
  const TNSkladani::Limity l = TNSkladani::LimityBrany(brana);
  p = l.p;
  s = l.s;
  m = l.m;
}

bool TNGlobal::BranaMimoProvoz() {
  if (!port_) return false;
  return ZOkna().mimoProvoz;
}

std::string TNGlobal::TextStavovehoRadku(int32_t delka, int brana) {
  return TNSkladani::StavovyRadek(TNSkladani::SpoctiSouhrn(
      delka, VelikostCasti.load(), MaxJedna.load(), brana == 4 ? Setup().GetInt("SMSPayment") : 0));
}

void TNGlobal::StavovyRadek() {
  if (!port_) return;
  DoOkna(kStav, ZOkna());
}

void TNGlobal::ZmenaTextu() {
  if (!port_) return;
  const TNComposerState p = ZOkna();
  Composer().Apply(TNComposerCmd::SetText{p.text});
  DoOkna(kPovoleni | kStav | kProuzek, p);
}

void TNGlobal::ZmenaBrany() {
  if (!port_) return;
  const TNComposerState p = ZOkna();
  // A refresh after the account check redraws the sender list; only a change by the user
  // closes the "sent" strip.
  if (obnovaBrany_)
    Composer().Apply(TNComposerCmd::SettingsChanged{});
  else
    Composer().Apply(TNComposerCmd::SetGateway{p.brana});
  DoOkna(kLimity | kStav | (obnovaBrany_ ? 0u : kProuzek) | kOdesilatele, p);
  ZobrazKredit();
}

void TNGlobal::ObnovBranu() {
  obnovaBrany_ = true;
  ZmenaBrany();
  obnovaBrany_ = false;
}

void TNGlobal::ZmenaPrijemce() {
  if (!port_) return;
  const TNComposerState p = ZOkna();
  if (PrvniZmenaPrijemce)
    Composer().Apply(TNComposerCmd::Restore{p.prijemce, p.brana, p.text});
  else
    Composer().Apply(TNComposerCmd::SetRecipient{p.prijemce});
  PrvniZmenaPrijemce = false;
  DoOkna(kVse, p);
  ZobrazKredit();
}

void TNGlobal::VyberOperatora(const std::string& prijemce) {
  if (!port_) return;
  const TNComposerState p = ZOkna();
  const int brana = TNSkladani::VyberOperatora(
      prijemce, p.brana, Setup().GetBool("AutomatickeNastaveniOperatoraPodlePredvolby"));
  if (brana == p.brana) return;
  Composer().Sync(p.prijemce, brana, p.text, p.archivovat, p.vymazatText, p.vymazatCislo,
                  {VypadekVodafone.load(), VypadekO2.load(), VypadekTMobile.load()});
  DoOkna(kVstupy, p);
}

void TNGlobal::NaplnOdesilatele() {
  if (!port_) return;
  const TNComposerState p = ZOkna();
  Composer().Apply(TNComposerCmd::SettingsChanged{});
  DoOkna(kOdesilatele, p);
}

void TNGlobal::ZmenaOdesilatele() {
  if (!port_) return;
  ZOkna();
  Composer().Apply(TNComposerCmd::ChooseSender{port_->OdesilatelIndex()});
}

void TNGlobal::KlikCisloOdesilatele() {
  if (!port_) return;
  const int b = ZOkna().brana;
  if (b == 1 || b == 4)
    UzivatelskyUcet();
  else
    SMSmanagerUcet();
}

void TNGlobal::UzivatelskyUcet() {
  if (!port_) return;
  port_->DialogPage("SmsUcet");
  PozadejUcet();
}

void TNGlobal::SMSmanagerUcet() {
  if (!port_) return;
  port_->DialogPage("SMSmanager");
  Setup().SetInt("SMSmanagerSenderID", 1, kSetupInt8);
  ZmenaBrany();
  PozadavekUcetSMSmanager.store(true);
  if (worker_) worker_->Probud();
}

void TNGlobal::NovyText() {
  if (!port_) return;
  const TNComposerState p = ZOkna();
  Composer().Apply(TNComposerCmd::NewText{});
  DoOkna(kVstupy | kPovoleni | kStav | kProuzek, p);
}

void TNGlobal::PovolOdeslani() {
  if (!port_) return;
  DoOkna(kPovoleni, ZOkna());
}

void TNGlobal::PouzijArchivovanou(int32_t index) {
  if (!port_) return;
  const TNComposerState p = ZOkna();
  Composer().Apply(TNComposerCmd::UseArchived{index});
  DoOkna(kVse, p);
  ZobrazKredit();
}

TNString TNGlobal::NazevBrany(int32_t brana) const {
  return W(TNSkladani::NazevBrany(brana, kontext_.homeServiceLabel));
}

TNString TNGlobal::TextPredvolby(int32_t predvolba) {
  return W(TNSkladani::TextPredvolby(predvolba));
}

// ---------------------------------------------------------------------------------------------
// Start of a send, cancel, back, countdown, watchdog.

void TNGlobal::TimerStart() {
  SpustPracovnika();
  if (PoRestartu.load()) OdeslatZpravu();
}

void TNGlobal::OdeslatZpravu() {
  if (!port_) return;
  TNWindowPort& w = *port_;
  TNSetup& s = Setup();
  TNOdesilanaZprava& z = Zprava();
  TNComposer& c = Composer();
  if (z.Aktivni.load()) return;  // one send at a time

  ZmenaTextu();
  ZmenaBrany();

  if (c.Stav().brana == 1 && s.GetText("VodafoneSender").Length() != 12) {
    w.Show(
        "Bezplatná SMS brána do Vodafone vyžaduje nastavení čísla odesílatele.\n"
        "Toto nastavíte v menu Nastavení - Uživatelský účet...",
        "Nastavte číslo odesílatele.", TNMsgIcon::None, TNMsgButtons::Ok);
    UzivatelskyUcet();
    return;
  }
  const bool fallback = c.Stav().mimoProvoz;
  if (fallback) {
    if (!s.GetBool("Dotaz_PriVypadkuOdeslatPlacenouSMS")) {
      TNMsgResult r = w.Show(
          "Bezplatná brána tohoto operátora pro odeslání SMS není dostupná.\n"
          "Zpráva bude automaticky nastavena jako placená SMS.\n"
          "Automatickou volbu můžete změnit v menu Nastavení.\n\n"
          "Přejete si odeslat zprávu?\n"
          "Po kliknutí na tlačítko OK se tento dotaz již nebude zobrazovat.",
          "Bezplatná brána není dostupná", TNMsgIcon::Question, TNMsgButtons::OkCancel);
      if (r != TNMsgResult::Ok) return;
      s.SetBool("Dotaz_PriVypadkuOdeslatPlacenouSMS", true);
    }
    const TNComposerState p = c.Stav();
    c.Apply(TNComposerCmd::SetGateway{4});
    DoOkna(kVstupy | kLimity | kStav | kOdesilatele, p);
  }
  const int brana = c.Stav().brana;
  if (brana == 4 && s.GetText("SmsUcet_Username").Length() < 3) {
    w.Show(
        "Placenou SMS zprávu nelze odeslat, protože nemáte dosud nastaven žádný Uživatelský "
        "účet!\nNastavení i vytvoření Uživatelského účtu můžete provést v menu \"Nastavení - "
        "Uživatelský účet.\"",
        "Placená SMS", TNMsgIcon::Error, TNMsgButtons::Ok);
    return;
  }
  TNString heslo;
  if (brana == 4) {
    if (s.GetBool("SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav") || PoRestartu.load()) {
      heslo = s.GetText("SmsUcet_Pass");
    } else {
      TNDialogAnswer a = w.DialogPage("ZadatHesloSmsUctu");
      if (!a.confirmed) return;
      heslo = W(a.text);
    }
  }
  if ((brana == 5 || brana == 6) &&
      (s.GetText("SMSmanagerLogin").IsEmpty() || s.GetText("SMSmanagerPass").IsEmpty())) {
    w.Show(
        "Pro odeslání zpráv přes bránu SMSmanager musíte mít nastaven účet.\n"
        "Účet nastavíte v menu Nastavení - SMSmanager účet...",
        "Účet není nastaven", TNMsgIcon::Warning, TNMsgButtons::Ok);
    w.DialogPage("SMSmanager");
    return;
  }
  if (!z.Napln(c.ToMessage(), w)) return;
  if (z.ZtratovyText) {
    TNMsgResult r = w.Show(
        "Text zprávy obsahuje znaky, které SMS nedokáže přenést. Budou odeslány jako otazník "
        "(?).\n\nPřejete si zprávu přesto odeslat?",
        "Nepodporované znaky", TNMsgIcon::Question, TNMsgButtons::OkCancel);
    if (r != TNMsgResult::Ok) return;
  }
  if (fallback) {
    for (const char* line :
         {"Bezplatná SMS brána není k dispozici.",
          "Negarantovaná bezplatná SMS brána je omezena maximálním možným počtem odeslaných SMS "
          "na den.",
          "Brána bude znovu otevřena v následující hodinu.",
          "Informace o tomto systému naleznete v menu \"Nápověda - Systém dotovaných SMS\"",
          "Zpráva byla automaticky nastavena jako placená SMS.",
          "Automatickou volbu můžete změnit v menu Nastavení."})
      z.PridejRadek(line);
  }
  z.UcetHeslo = heslo;
  z.CisloOdesilatele.Clear();
  switch (s.GetInt("SmsUcet_NastaveniOdesilatele")) {
    case 1:
      if (s.GetBool("SmsUcet_OdesilatelAutorizovan"))
        z.CisloOdesilatele = s.GetText("SmsUcet_CisloOdesilatele");
      break;
    case 2:
      if (s.GetBool("SmsUcet_Odesilatel2Autorizovan"))
        z.CisloOdesilatele = s.GetText("SmsUcet_CisloOdesilatele2");
      break;
    case 3:
      if (s.GetBool("SmsUcet_Odesilatel3Autorizovan"))
        z.CisloOdesilatele = s.GetText("SmsUcet_CisloOdesilatele3");
      break;
    default:
      break;
  }
  z.RozdelNaCasti(c.Stav().maxJedna, c.Stav().velikostCasti);
  w.PlaySound(3);
  w.StopOdeslanoTimer();
  odeslanoTag_ = 0;
  std::string cislo = "+420 " + U(z.Prijemce);
  w.SetPrubehPrijemce(z.JmenoKontaktu.IsEmpty() ? cislo : U(z.JmenoKontaktu) + " [" + cislo + "]");
  w.ShowPage("PrubehOdesilani");
  z.Zruseno.store(false);
  z.Aktivni.store(true);
  if (worker_) worker_->Probud();
}

void TNGlobal::ZrusitOdesilani() {
  TNOdesilanaZprava& z = Zprava();
  z.PridejRadek("Zadávám příkaz pro ukončení odesílání...");
  z.Aktivni.store(false);
  z.Zruseno.store(true);
}

void TNGlobal::Zpet() {
  if (port_) port_->ShowPage("Message");
}

void TNGlobal::TimerOdeslano() {
  if (!port_) return;
  if (odeslanoInterval_ == 1) {
    odeslanoInterval_ = 1000;
    port_->StartOdeslanoTimer(1000);
    odeslanoTag_ = 3;
    port_->ShowPage("ZpravaOdeslana");
  }
  if (odeslanoTag_ <= 0) {
    port_->StopOdeslanoTimer();
    odeslanoInterval_ = 0;
    port_->ShowPage("Message");
  } else {
    --odeslanoTag_;
    port_->SetOkCaption("OK (" + std::to_string(odeslanoTag_) + ")");
  }
}

void TNGlobal::Btn2OK() {
  if (!port_) return;
  port_->StopOdeslanoTimer();
  odeslanoInterval_ = 0;
  port_->ShowPage("Message");
}

void TNGlobal::TimerHodiny() {
  TNOdesilanaZprava& z = Zprava();
  int32_t necinnost = z.HlidaciTik(static_cast<int64_t>(std::time(nullptr)));
  if (OnlineSelhal.load()) {
    OnlineSelhal.store(false);
    worker_.reset();
    worker_ = std::make_unique<TOnline>(*this);
  }
  if (!port_ || !z.Aktivni.load() || necinnost < 120 || z.HlidaniZobrazeno.load()) return;
  if (!Setup().GetBool("PovolitAutomatickyRestart3")) {
    z.HlidaniZobrazeno.store(true);
    port_->Show(
        "Vážený uživateli!\nProces odesílání již dlouhou dobu neohlásil žádnou aktivitu. Je tedy "
        "možné, že došlo k závažné chybě v a je zapotřebí program restartovat.\nNeodeslaná zpráva "
        "zůstane zachována.\nNyní prosíme ukončete Quenlor SMS Kurýrek (např. menu Soubor - Konec) "
        "a znovu jej pusťte. Pak SMS odešlete znovu.\nPokud se bude toto selhání opakovat, "
        "kontaktujte nás.\nZa chybu se velice omlouváme.",
        "Pravděpodobné selhání aplikace!", TNMsgIcon::Warning, TNMsgButtons::Ok);
    z.VynulujNecinnost();
    z.HlidaniZobrazeno.store(false);
    return;
  }
  Ukoncit.store(true);
  port_->UlozHodnotyNastaveni();
  kontext_.UlozNastaveni();
  if (SpustitRestart) SpustitRestart();
  port_->CloseMainWindow();
}

// ---------------------------------------------------------------------------------------------
// Worker side: flows and the result.

int32_t TNGlobal::OdesliZpravu(int brana) {
  TNOdesilaciKontext k = kontext_.OdesilaciKontext();
  k.instId = InstID.load();
  switch (brana) {
    // Free portals: the picture code is asked through the window's "Captcha" page.
    case 1:
    case 2:
    case 3:
      return TNBranyZdarma::Odesli(k, brana, port_);
    case 4: {
      TNPlacenaSMS flow;
      return flow.Odesli(k, brana);
    }
    case 5:
    case 6: {
      TNSMSmanager flow;
      return flow.Odesli(k, brana);
    }
    default:
      return kNeniBrana;
  }
}

bool TNGlobal::ZjistiUcetSMSmanager() {
  TNSMSmanager flow;
  bool ok = flow.ZjistiUcet(kontext_.OdesilaciKontext());
  NaHlavnimVlakne([this] { ZobrazKredit(); });
  return ok;
}

void TNGlobal::ZpracujVysledek(int32_t kod) {
  TNOdesilanaZprava& z = Zprava();
  z.Aktivni.store(false);
  if (port_) {
    TNWindowPort& w = *port_;
    if (kod == TNBrany::kDoruceno) {
      if (z.Archivovat && kontext_.archiv) {
        TNArchiv& a = *kontext_.archiv;
        if (a.Pridej(z.Predvolba, z.Prijemce, true, z.Text, z.JmenoKontaktu, z.Brana) < 0) {
          w.Show("Odeslanou SMS se nepodařilo uložit do archívu!", "Chyba archívu",
                 TNMsgIcon::Error, TNMsgButtons::Ok);
        } else {
          a.Serad(a.pozadovaneRazeni, a.pozadovaneOdNejstarsi);
          if (UlozitArchiv && kontext_.dirs && !a.Uloz(*kontext_.dirs)) {
            w.Show("Odeslanou SMS se nepodařilo uložit do archívu!", "Chyba archívu",
                   TNMsgIcon::Error, TNMsgButtons::Ok);
          }
        }
      }
      const TNComposerState p = ZOkna();
      Composer().Apply(TNComposerCmd::Delivered{z.VymazatText, z.VymazatCislo});
      DoOkna(kVse, p);
      if (z.VymazatCislo) ZobrazKredit();
      w.PlaySound(1);
      odeslanoInterval_ = 1;
      w.StartOdeslanoTimer(1);
    } else if (kod != TNBrany::kBezVysledku) {
      w.PlaySound(2);
      w.ShowFailureButtons();
      if (kod == TNBrany::kPreruseno) z.PridejRadek("Přerušeno uživatelem.");
    }
  } else if (kod == TNBrany::kPreruseno) {
    z.PridejRadek("Přerušeno uživatelem.");
  }
  PoRestartu.store(false);
  if (z.Brana == 5 || z.Brana == 6) PozadavekUcetSMSmanager.store(true);
  if (NaVysledek) NaVysledek(kod);
}

void TNGlobal::PoVysledku(int32_t kod) {
  // Requests that follow a result; they run on the worker so the window stays free.
  if (Ukoncit.load()) return;
  TNOdesilanaZprava& z = Zprava();
  if (kod == TNBrany::kDoruceno) NactiNovinky(1);
  NactiVypadky();
  if (z.Predvolba == 0 && z.Brana == 4) NactiUcet(false, true);
}

// ---------------------------------------------------------------------------------------------
// Status panels and the home-server requests of the send path.

void TNGlobal::ZobrazKredit() {
  if (!port_) return;
  TNSetup& s = Setup();
  if (s.GetBool("CreditOK"))
    port_->SetCreditPanel(Castka(s.GetInt("Kredit")),
                          "Váš kredit pro odesílání placených SMS\nKlikněte pro nastavení účtu");
  else
    port_->SetCreditPanel("Kredit", "Klikněte pro nastavení účtu");
  int32_t c = s.GetInt("SMSmanagerCredit");
  if (c < 0)
    port_->SetSMSmanagerPanel("SMSmanager", "Klikněte pro nastavení SMSmanager účtu");
  else
    port_->SetSMSmanagerPanel(Castka(c),
                              "Váš kredit pro odesílání placených SMS přes bránu "
                              "SMSmanager\nKlikněte pro nastavení účtu");
}

void TNGlobal::NastavAktivitu(const std::string& text, bool ikona) {
  if (port_) port_->SetActivity(text, ikona);
}

void TNGlobal::PrihlasKServeru() {
  domov_->PrihlasKServeru();
}

void TNGlobal::NactiNovinky(int32_t typ) {
  domov_->NactiNovinky(typ);
}

void TNGlobal::DomovskeUlohy() {
  domov_->Tik();
}

void TNGlobal::TimerLogin() {
  PozadavekPrihlaseni.store(true);
  if (worker_) worker_->Probud();
}

void TNGlobal::Kredit() {
  if (!port_) return;
  TNSetup& s = Setup();
  if (s.GetText("SmsUcet_Username").Length() < 3 || s.GetInt("SmsUcet_ID") == -1)
    port_->DialogPage("SmsUcet");
  if (kontext_.common) kontext_.common->OpenLink(domov_->AdresaKreditu().c_str(), true);
  PozadejUcet();
}

void TNGlobal::ZkontrolujNarozeniny() {}

// ---------------------------------------------------------------------------------------------
// Home-server requests: the client's, on the worker.

TNDomovskyServer& TNGlobal::Domov() {
  return *domov_;
}

void TNGlobal::NactiVypadky() {
  domov_->NactiVypadky();
}

void TNGlobal::NactiUcet(bool busyCursor, bool showErrors) {
  domov_->NactiUcet(busyCursor, showErrors);
}

void TNGlobal::PozadejUcet() {
  // The worker serves it on its next pass; a second click before that asks nothing more.
  PozadavekUcet.store(1);
  if (worker_) worker_->Probud();
}
