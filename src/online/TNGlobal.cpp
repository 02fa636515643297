// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/TNGlobal.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "core/TNCommon.h"
#include "core/TNText.h"
#include "online/TNDomovskyServer.h"
#include "online/TNKontext.h"
#include "sending/TNComposer.h"
#include "sending/TNHromadneOdeslani.h"
#include "sending/TNOdesilanaZprava.h"
#include "sending/TNOdesilani.h"
#include "sending/TNSMSmanager.h"
#include "sending/TNWindowPort.h"
#include "stores/TNArchiv.h"
#include "stores/TNKliceNastaveni.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"

namespace {

// Converts a TNString to the UTF-8 text that port events, boxes and the status relay take; W below
// is the reverse for dialog answers and literals.
std::string U(const TNString& s) {
  return TNText::ToUtf8(s);
}
TNString W(const std::string& utf8) {
  return TNText::FromUtf8(utf8);
}

// The amount given in haléře, formatted by TNSkladani::Castka for the two credit panels.
std::string Castka(int32_t haleru) {
  return TNSkladani::Castka(haleru);
}

// A snapshot of the three operator outage flags, in the order the SetOutages command takes them
// (Vodafone, O2, T-Mobile); VypadekPlacene is not part of it.
TNComposerCmd::SetOutages Vypadky(const TNGlobal& g) {
  return {g.VypadekVodafone.load(), g.VypadekO2.load(), g.VypadekTMobile.load()};
}

}  // namespace

// Shown by OdeslatZpravu when the filled message reports ZtratovyText; only OK lets the send go
// on.
const char* const TNGlobal::kZtratovyText =
    "Text zprávy obsahuje znaky, které SMS nedokáže přenést. Budou odeslány jako otazník "
    "(?).\n\nPřejete si zprávu přesto odeslat?";

// Appends the six fixed lines, in this order, to the message's progress; OdeslatZpravu calls it
// only when the composer reported the gateway out of service.
void TNGlobal::PridejRadkyPrechodu(TNOdesilanaZprava& z) {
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

// domov_ is built in the initializer with *this, so the home client exists before any hook below
// can fire; the hooks are installed on the shared message object of the context, not on a copy.
TNGlobal::TNGlobal(TNKontext& kontext)
    : kontext_(kontext), domov_(std::make_unique<TNDomovskyServer>(*this)) {
  NazevProduktu = W("SMS Kurýrek");
  TextVerze = TNVersion::kText;
  KratkyTextVerze = TNVersion::kShortText;
  SpustitRestart = [] { return false; };
  // Progress lines reach the window through the main-thread dispatcher, in the order they
  // were added; a line added on the main thread shows at once.
  TNOdesilanaZprava& z = *kontext_.zprava;
  // The line is converted to UTF-8 on the calling thread and captured by value, so the job owns
  // its text; port_ is checked when the job runs, so a line queued before a detach is dropped.
  z.NaRadek = [this](const TNString& line) {
    hlavni_.Posli([this, u = U(line)] {
      if (port_) port_->Udalost({TNSendEvent::Druh::Radek, u});
    });
  };
  // While vymazatPrubeh_ is false (the next message of several starts), the clear is skipped and
  // the new lines go below the last message's. On the main thread the queue is drained at once, so
  // the clear reaches the window before any line added afterwards.
  z.NaVymazani = [this] {
    if (!vymazatPrubeh_) return;
    hlavni_.Posli([this] {
      if (port_) port_->Udalost({TNSendEvent::Druh::Vymazani, {}});
    });
    if (hlavni_.NaHlavnim()) hlavni_.Vyrid();
  };
  // On other threads nothing is drained here; their lines wait for the main thread's own dispatch.
  z.PoRadku = [this] {
    if (hlavni_.NaHlavnim()) hlavni_.Vyrid();
  };
}

// Zastav runs first so neither lane is still running when the hooks, which capture this, are
// cleared.
TNGlobal::~TNGlobal() {
  Zastav();
  TNOdesilanaZprava& z = *kontext_.zprava;
  z.NaRadek = nullptr;
  z.NaVymazani = nullptr;
  z.PoRadku = nullptr;
}

// The thread that calls this becomes the main thread of hlavni_; port_ is set before the relay is
// attached, so a status event delivered right away finds the port.
void TNGlobal::SetPort(TNWindowPort* port) {
  port_ = port;
  hlavni_.NastavHlavni();
  stav_.Attach(port);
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

// ---------------------------------------------------------------------------------------------
// Main-thread calls of the worker.

void TNGlobal::NaHlavnimVlakne(const std::function<void()>& fn) {
  // Without a window nothing serves the dispatcher, so fn runs on the calling thread; with one,
  // Proved hands it to the main thread.
  if (!port_) {
    fn();
    return;
  }
  hlavni_.Proved(fn);
}

// A worker that still runs is kept; one that has ended is destroyed before the new one is made, so
// two TOnline objects never exist together.
void TNGlobal::SpustPracovnika() {
  if (worker_ && worker_->Bezi()) return;
  worker_.reset();
  worker_ = std::make_unique<TOnline>(*this);
}

// Wakes the Cekej of the loop in Zastav, which otherwise polls every 20 ms.
void TNGlobal::PracovnikSkoncil() {
  // Zastav may be waiting for exactly this.
  hlavni_.Probud();
}

bool TNGlobal::PracovnikBezi() const {
  return worker_ && worker_->Bezi();
}

// Order matters: Ukoncit and Zruseno first so requests in flight give up, then the update search,
// then the worker. A second call (the destructor after an explicit stop) sets the flags again and
// returns at the worker_ check.
void TNGlobal::Zastav() {
  Ukoncit.store(true);
  // A request that hangs must not hold the close: the running send ends as interrupted.
  Zprava().Zruseno.store(true);
  domov_->ZastavAktualizaci();
  if (!worker_) return;
  worker_->Ukonci();
  // The worker may be waiting for the main thread: keep serving it until it has ended.
  while (worker_->Bezi()) {
    hlavni_.Vyrid();
    hlavni_.Cekej(std::chrono::milliseconds(20));
  }
  // One more pass runs jobs the lane posted just before it ended.
  hlavni_.Vyrid();
  worker_.reset();
}

// ---------------------------------------------------------------------------------------------
// The composer model's refreshes that come from outside the window.

void TNGlobal::ObnovBranu() {
  // SettingsChanged redraws the sender box from the settings; the credit panels follow, since the
  // check may have changed them.
  Composer().Apply(TNComposerCmd::SettingsChanged{});
  ZobrazKredit();
}

void TNGlobal::PrevezmiVypadky() {
  Composer().Apply(Vypadky(*this));
}

// The Vodafone and paid gateways use the home account's sender number; every other gateway uses
// the SMSmanager account.
void TNGlobal::KlikCisloOdesilatele() {
  if (!port_) return;
  const TNBranaId b = BranaId(Composer().Stav().brana);
  if (b == TNBranaId::Vodafone || b == TNBranaId::Placena)
    UzivatelskyUcet();
  else
    SMSmanagerUcet();
}

void TNGlobal::UzivatelskyUcet() {
  if (!port_) return;
  port_->DialogPage(TNStrankaDialogu::SmsUcet);
  PozadejUcet();
}

void TNGlobal::SMSmanagerUcet() {
  if (!port_) return;
  port_->DialogPage(TNStrankaDialogu::SMSmanager);
  // SMSmanagerSenderID is set to 1, then the current gateway is applied again so the sender box is
  // drawn with it.
  Zmen(Setup(), TNKlice::SMSmanagerSenderID, 1);
  Composer().Apply(TNComposerCmd::SetGateway{Composer().Stav().brana});
  ZobrazKredit();
  PozadejUcetSMSmanager();
}

void TNGlobal::PozadejUcetSMSmanager() {
  // The flag is raised even without a worker; only then is there no lane to wake.
  PozadavekUcetSMSmanager.store(true);
  if (worker_) worker_->UcetSMSmanager();
}

// ---------------------------------------------------------------------------------------------
// Start of a send, cancel, back, countdown, watchdog.

void TNGlobal::TimerStart() {
  // After a watchdog restart PoRestartu is set, and the message kept from before is sent again
  // without the user's click.
  SpustPracovnika();
  if (PoRestartu.load()) OdeslatZpravu();
}

void TNGlobal::OdeslatZpravu() {
  if (!port_) return;
  TNWindowPort& w = *port_;
  TNOdesilanaZprava& z = Zprava();
  TNComposer& c = Composer();
  // Aktivni covers a single send, hromadne_ a send to several recipients; either one blocks a new
  // start.
  if (z.Aktivni.load() || hromadne_) return;  // one send at a time

  // The outage flags as they are now; the gateway taken again as chosen closes the "sent" strip.
  c.Apply(Vypadky(*this));
  c.Apply(TNComposerCmd::SetGateway{c.Stav().brana});
  ZobrazKredit();
  // A recipient that is a list goes to the several-recipients path, which makes its own checks.
  if (TNHromadneOdeslani::JeSeznam(c.Stav().prijemce)) {
    OdeslatVice();
    return;
  }

  // mimoProvoz means the chosen free gateway is out; accepting the fallback switches the composer
  // to the paid gateway through the callback.
  const bool fallback = c.Stav().mimoProvoz;
  TNString heslo;
  if (!PodminkyOdeslani({c.Stav().brana}, {fallback}, heslo, nullptr,
                        [&c] { c.Apply(TNComposerCmd::SetGateway{Cislo(TNBranaId::Placena)}); }))
    return;
  // Napln copies the composer's message into the shared one; false stops the start before any
  // prompt about characters.
  if (!z.Napln(c.ToMessage(), w)) return;
  if (z.ZtratovyText) {
    TNMsgResult r =
        w.Show(kZtratovyText, "Nepodporované znaky", TNMsgIcon::Question, TNMsgButtons::OkCancel);
    if (r != TNMsgResult::Ok) return;
  }
  if (fallback) PridejRadkyPrechodu(z);
  z.UcetHeslo = heslo;
  z.CisloOdesilatele = CisloOdesilatele();
  // The text is split with the composer's limits for a single SMS and for each part of a longer
  // one.
  z.RozdelNaCasti(c.Stav().maxJedna, c.Stav().velikostCasti);
  w.PlaySound(3);
  // The start line shows "+420 " and the number, or, with a contact name, "<name> [+420
  // <number>]".
  const std::string cislo = "+420 " + U(z.Prijemce);
  w.Udalost({TNSendEvent::Druh::Zacatek,
             z.JmenoKontaktu.IsEmpty() ? cislo : U(z.JmenoKontaktu) + " [" + cislo + "]"});
  // Zruseno and Prevzeti are reset before Aktivni is raised: ZrusitOdesilani's 0-to-2 exchange on
  // Prevzeti claims the send only while it is still 0.
  z.Zruseno.store(false);
  z.Prevzeti.store(0);
  z.Aktivni.store(true);
  if (worker_) worker_->Odesli();
}

// The flags are gathered over every gateway first, then the checks run once each, in a fixed
// order: sender number, fallback prompt, home account, password, SMSmanager account. For a gateway
// that falls back, the account rule comes from the paid gateway while the sender rule comes from
// the original gateway. A mimoProvoz shorter than brany counts the missing entries as false.
// Example: brany {Vodafone}, mimoProvoz {true} sets odesilatel from Vodafone and domovsky or
// smsmanager from Placena.
bool TNGlobal::PodminkyOdeslani(const std::vector<int>& brany, const std::vector<bool>& mimoProvoz,
                                TNString& heslo, const TNString* zadaneHeslo,
                                const std::function<void()>& poPrechodu) {
  TNWindowPort& w = *port_;
  TNSetup& s = Setup();
  bool odesilatel = false, prechod = false, domovsky = false, smsmanager = false;
  for (size_t i = 0; i < brany.size(); ++i) {
    odesilatel = odesilatel || PodminkyBrany(BranaId(brany[i])).odesilatel;
    const bool placena = i < mimoProvoz.size() && mimoProvoz[i];
    prechod = prechod || placena;
    const TNUcetBrany ucet = PodminkyBrany(placena ? TNBranaId::Placena : BranaId(brany[i])).ucet;
    domovsky = domovsky || ucet == TNUcetBrany::Domovsky;
    smsmanager = smsmanager || ucet == TNUcetBrany::SMSmanager;
  }
  // The stored sender must have exactly 12 characters; anything else sends the user to the account
  // page.
  if (odesilatel && Cti(s, TNKlice::VodafoneSender).Length() != 12) {
    w.Show(
        "Bezplatná SMS brána do Vodafone vyžaduje nastavení čísla odesílatele.\n"
        "Toto nastavíte v menu Nastavení - Uživatelský účet...",
        "Nastavte číslo odesílatele.", TNMsgIcon::None, TNMsgButtons::Ok);
    UzivatelskyUcet();
    return false;
  }
  if (prechod) {
    // The question is asked only while the setting is off; OK turns it on, so it is never asked
    // again. poPrechodu runs whether or not the question was asked.
    if (!Cti(s, TNKlice::Dotaz_PriVypadkuOdeslatPlacenouSMS)) {
      TNMsgResult r = w.Show(
          "Bezplatná brána tohoto operátora pro odeslání SMS není dostupná.\n"
          "Zpráva bude automaticky nastavena jako placená SMS.\n"
          "Automatickou volbu můžete změnit v menu Nastavení.\n\n"
          "Přejete si odeslat zprávu?\n"
          "Po kliknutí na tlačítko OK se tento dotaz již nebude zobrazovat.",
          "Bezplatná brána není dostupná", TNMsgIcon::Question, TNMsgButtons::OkCancel);
      if (r != TNMsgResult::Ok) return false;
      Zmen(s, TNKlice::Dotaz_PriVypadkuOdeslatPlacenouSMS, true);
    }
    if (poPrechodu) poPrechodu();
  }
  // A username shorter than 3 characters counts as no home account.
  if (domovsky && Cti(s, TNKlice::SmsUcet_Username).Length() < 3) {
    w.Show(
        "Placenou SMS zprávu nelze odeslat, protože nemáte dosud nastaven žádný Uživatelský "
        "účet!\nNastavení i vytvoření Uživatelského účtu můžete provést v menu \"Nastavení - "
        "Uživatelský účet.\"",
        "Placená SMS", TNMsgIcon::Error, TNMsgButtons::Ok);
    return false;
  }
  if (domovsky) {
    // Password sources in turn: the one the caller gave (a send to several), the stored one when
    // remembering is on or after a restart, else the dialog; a cancelled dialog stops the send.
    if (zadaneHeslo) {
      heslo = *zadaneHeslo;
    } else if (Cti(s, TNKlice::SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav) ||
               PoRestartu.load()) {
      heslo = Cti(s, TNKlice::SmsUcet_Pass);
    } else {
      TNDialogAnswer a = w.DialogPage(TNStrankaDialogu::ZadatHesloSmsUctu);
      if (!a.confirmed) return false;
      heslo = W(a.text);
    }
  }
  if (smsmanager &&
      (Cti(s, TNKlice::SMSmanagerLogin).IsEmpty() || Cti(s, TNKlice::SMSmanagerPass).IsEmpty())) {
    w.Show(
        "Pro odeslání zpráv přes bránu SMSmanager musíte mít nastaven účet.\n"
        "Účet nastavíte v menu Nastavení - SMSmanager účet...",
        "Účet není nastaven", TNMsgIcon::Warning, TNMsgButtons::Ok);
    w.DialogPage(TNStrankaDialogu::SMSmanager);
    return false;
  }
  return true;
}

TNString TNGlobal::CisloOdesilatele() {
  TNSetup& s = Setup();
  // Setting 1, 2 or 3 picks one of the three sender slots, each returned only when it is
  // authorised; any other value, or an unauthorised slot, gives the empty text.
  switch (Cti(s, TNKlice::SmsUcet_NastaveniOdesilatele)) {
    case 1:
      if (Cti(s, TNKlice::SmsUcet_OdesilatelAutorizovan))
        return Cti(s, TNKlice::SmsUcet_CisloOdesilatele);
      break;
    case 2:
      if (Cti(s, TNKlice::SmsUcet_Odesilatel2Autorizovan))
        return Cti(s, TNKlice::SmsUcet_CisloOdesilatele2);
      break;
    case 3:
      if (Cti(s, TNKlice::SmsUcet_Odesilatel3Autorizovan))
        return Cti(s, TNKlice::SmsUcet_CisloOdesilatele3);
      break;
    default:
      break;
  }
  return TNString();
}

void TNGlobal::ZrusitOdesilani() {
  TNOdesilanaZprava& z = Zprava();
  // Of several recipients, the rest is not sent (also between two messages).
  if (hromadne_) hromadne_->Zrus();
  z.PridejRadek("Zadávám příkaz pro ukončení odesílání...");
  z.Aktivni.store(false);
  z.Zruseno.store(true);
  // The send lane has not taken the send up yet (it has not got to it): nothing was sent,
  // and the send ends here, or the progress page would wait for a result that never comes.
  int32_t volno = 0;
  // The exchange succeeds only while Prevzeti is still 0; if it is not, the send lane's own result
  // ends the send and this call stops after raising the flags.
  if (!z.Prevzeti.compare_exchange_strong(volno, 2)) return;
  z.PridejRadek("Odesílání SMS bylo ukončeno uživatelem.");
  ZpracujVysledek(TNVysledek::kPreruseno);
  // The check the result asks for of an SMSmanager send.
  if (worker_) worker_->UcetSMSmanager();
}

void TNGlobal::Zpet() {
  if (port_) port_->ShowPage("Message");
}

void TNGlobal::TimerHodiny() {
  TNOdesilanaZprava& z = Zprava();
  // HlidaciTik takes the current time and returns the inactivity that the 120 threshold below is
  // compared with.
  int32_t necinnost = z.HlidaciTik(static_cast<int64_t>(std::time(nullptr)));
  if (OnlineSelhal.load()) {
    // A lane that ended by an exception is replaced; the other one keeps its work.
    OnlineSelhal.store(false);
    if (worker_)
      worker_->Obnov();
    else
      worker_ = std::make_unique<TOnline>(*this);
  }
  // The watchdog acts only with a window, an active send, at least 120 of inactivity and no box
  // already on screen.
  if (!port_ || !z.Aktivni.load() || necinnost < 120 || z.HlidaniZobrazeno.load()) return;
  if (!Cti(Setup(), TNKlice::PovolitAutomatickyRestart3)) {
    // HlidaniZobrazeno stays set while the modal box is open, so ticks meanwhile show no second
    // box; afterwards the inactivity starts again from zero.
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
  // Restart path: Ukoncit first, the window's values and the context's settings saved, the restart
  // launched, then the window closed.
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
  // A window for codes is given to the flow only when a window exists; jobs the flow posts to the
  // main thread are queued without waiting.
  std::shared_ptr<TNOpisovac> opisovac;
  if (port_) opisovac = std::make_shared<TNOknoKodu>(port_);
  return TNOdesilani::Odesli(k, BranaId(brana), std::move(opisovac),
                             [this](std::function<void()> fn) { hlavni_.Posli(std::move(fn)); });
}

bool TNGlobal::ZjistiUcetSMSmanager() {
  TNSMSmanager flow;
  bool ok = flow.ZjistiUcet(kontext_.OdesilaciKontext());
  // The credit panels are redrawn on the main thread and this lane waits for it, whether or not
  // the check succeeded.
  NaHlavnimVlakne([this] { ZobrazKredit(); });
  return ok;
}

void TNGlobal::ZpracujVysledek(int32_t kod) {
  TNOdesilanaZprava& z = Zprava();
  // Aktivni is cleared first, so a new send may start from any handler below.
  z.Aktivni.store(false);
  if (port_) {
    TNWindowPort& w = *port_;
    if (hromadne_) {
      VysledekHromadneho(kod);
    } else if (kod == TNVysledek::kDoruceno) {
      Archivuj();
      Composer().Apply(Vypadky(*this));
      Composer().Apply(TNComposerCmd::Delivered{z.VymazatText, z.VymazatCislo});
      if (z.VymazatCislo) ZobrazKredit();
      w.PlaySound(1);
      w.Udalost({TNSendEvent::Druh::Doruceno, {}});
    } else if (kod != TNVysledek::kBezVysledku) {
      w.PlaySound(2);
      w.Udalost({TNSendEvent::Druh::Selhani, {}});
      if (kod == TNVysledek::kPreruseno) z.PridejRadek("Přerušeno uživatelem.");
    }
  } else if (kod == TNVysledek::kPreruseno) {
    z.PridejRadek("Přerušeno uživatelem.");
  }
  // Cleared so the next TimerStart does not resend the kept message.
  PoRestartu.store(false);
  // After any result of an SMSmanager send the account check is raised, since the credit may have
  // changed.
  if (PodminkyBrany(BranaId(z.Brana)).ucet == TNUcetBrany::SMSmanager)
    PozadavekUcetSMSmanager.store(true);
  if (NaVysledek) NaVysledek(kod);
}

void TNGlobal::Archivuj() {
  TNOdesilanaZprava& z = Zprava();
  if (!port_ || !z.Archivovat || !kontext_.archiv) return;
  TNWindowPort& w = *port_;
  TNArchiv& a = *kontext_.archiv;
  // A negative index from Pridej means the message was not added; nothing is sorted or written
  // then.
  if (a.Pridej(z.Predvolba, z.Prijemce, true, z.Text, z.JmenoKontaktu, z.Brana) < 0) {
    w.Show("Odeslanou SMS se nepodařilo uložit do archívu!", "Chyba archívu", TNMsgIcon::Error,
           TNMsgButtons::Ok);
    return;
  }
  a.Serad(a.pozadovaneRazeni, a.pozadovaneOdNejstarsi);
  // The file is written only when UlozitArchiv is on and the directories are known.
  if (UlozitArchiv && kontext_.dirs && !a.Uloz(*kontext_.dirs)) {
    w.Show("Odeslanou SMS se nepodařilo uložit do archívu!\n" + WriteFailureSentence(),
           "Chyba archívu", TNMsgIcon::Error, TNMsgButtons::Ok);
  }
}

void TNGlobal::PoVysledku(int32_t kod, bool placena) {
  // Requests that follow a result; they run on the home lane so the next send need not wait.
  if (Ukoncit.load()) return;
  // News (type 1) only after a delivery, outages after every result, the home account only after a
  // paid message, without the busy cursor but with its errors shown.
  if (kod == TNVysledek::kDoruceno) NactiNovinky(1);
  NactiVypadky();
  if (placena) NactiUcet(false, true);
}

// ---------------------------------------------------------------------------------------------
// Status panels and the home-server requests of the send path.

void TNGlobal::ZobrazKredit() {
  if (!port_) return;
  TNSetup& s = Setup();
  if (Cti(s, TNKlice::CreditOK))
    stav_.SetCreditPanel(Castka(Cti(s, TNKlice::Kredit)),
                         "Váš kredit pro odesílání placených SMS\nKlikněte pro nastavení účtu");
  else
    stav_.SetCreditPanel("Kredit", "Klikněte pro nastavení účtu");
  int32_t c = Cti(s, TNKlice::SMSmanagerCredit);
  // A negative SMSmanager credit means none is known, and the panel shows its title instead of an
  // amount.
  if (c < 0)
    stav_.SetSMSmanagerPanel("SMSmanager", "Klikněte pro nastavení SMSmanager účtu");
  else
    stav_.SetSMSmanagerPanel(Castka(c),
                             "Váš kredit pro odesílání placených SMS přes bránu "
                             "SMSmanager\nKlikněte pro nastavení účtu");
}

void TNGlobal::NastavAktivitu(const std::string& text, bool ikona) {
  stav_.SetActivity(text, ikona);
}

void TNGlobal::PrihlasKServeru() {
  domov_->PrihlasKServeru();
}

void TNGlobal::NactiNovinky(int32_t typ) {
  domov_->NactiNovinky(typ);
}

void TNGlobal::TimerLogin() {
  // The flag is raised before the worker is woken; without a worker only the flag is set.
  PozadavekPrihlaseni.store(true);
  if (worker_) worker_->Prihlas();
}

void TNGlobal::PrihlasZa(int32_t ms) {
  if (worker_) worker_->PrihlasZa(std::chrono::milliseconds(ms));
}

bool TNGlobal::PridejDomovskouUlohu(std::function<void()> job) {
  if (!worker_) return false;
  worker_->Domov(std::move(job));
  return true;
}

bool TNGlobal::PauzaDomovskeLinky(int32_t ms) {
  // Without lanes the pause is a plain sleep that lets no other job run; either way the result is
  // false once Ukoncit is raised.
  if (!worker_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return !Ukoncit.load();
  }
  return worker_->PauzaDomova(std::chrono::milliseconds(ms)) && !Ukoncit.load();
}

void TNGlobal::Kredit() {
  if (!port_) return;
  TNSetup& s = Setup();
  // A username shorter than 3 characters or an account ID of -1 means no account is known yet.
  if (Cti(s, TNKlice::SmsUcet_Username).Length() < 3 || Cti(s, TNKlice::SmsUcet_ID) == -1)
    port_->DialogPage(TNStrankaDialogu::SmsUcet);
  OtevriOdkaz(domov_->AdresaKreditu(), true);
  PozadejUcet();
}

bool TNGlobal::OtevriOdkaz(const std::string& url, bool referrer) {
  // Without the common services nothing is opened and no box is shown.
  if (!kontext_.common) return false;
  if (kontext_.common->OpenLink(url.c_str(), referrer)) return true;
  // The box shows the full address LinkUrl builds, referrer included as asked, so the user can
  // open it by hand.
  if (port_)
    port_->Show("Odkaz se nepodařilo otevřít v prohlížeči:\n" +
                    kontext_.common->LinkUrl(url.c_str(), referrer),
                "Chyba", TNMsgIcon::Error, TNMsgButtons::Ok);
  return false;
}

std::vector<TNNarozeniny> TNGlobal::Narozeniny(const TNKontakty& kontakty, int den, int mesic) {
  std::vector<TNNarozeniny> vysledek;
  for (int32_t i = 0; i < kontakty.Pocet(); ++i) {
    const TNKontakt& k = kontakty[i];
    // Only day and month are compared, the year is ignored; a contact whose upozornovat is 0 is
    // skipped. Example: a contact born on 14 March with the reminder on matches den 14, mesic 3 in
    // any year.
    if (k.upozornovat == 0 || k.narozeni.day != den || k.narozeni.month != mesic) continue;
    vysledek.push_back({k.cislo, U(k.jmeno) + " má dnes narozeniny."});
  }
  return vysledek;
}

void TNGlobal::ZkontrolujNarozeniny() {
  if (port_) {
    // The contacts store is read inside the main-thread job, which the home lane waits for; each
    // match becomes a type 1 information entry keyed by the contact's number.
    NaHlavnimVlakne([this] {
      if (!kontext_.kontakty) return;
      TNTime dnes;
      dnes.SetNow();
      for (const TNNarozeniny& n : Narozeniny(*kontext_.kontakty, dnes.day, dnes.month))
        stav_.AddInformation(1, n.kontakt, n.text, kHintNarozenin);
    });
  }
  // The request is cleared even without a window, when nothing was checked.
  PozadavekNarozeniny.store(false);
}

// ---------------------------------------------------------------------------------------------
// Home-server requests: the client's, on the home lane.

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
  // The home lane serves it in turn; a second click before that asks nothing more.
  PozadavekUcet.store(1);
  if (worker_) worker_->Ucet();
}
