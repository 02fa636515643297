#include "online/TNGlobal.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/TNText.h"
#include "online/TNKontext.h"
#include "sending/TNOdesilanaZprava.h"
#include "sending/TNPlacenaSMS.h"
#include "sending/TNSMSmanager.h"
#include "sending/TNWindowPort.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"
#include "web/TNWeb.h"
#include "web/TNWebData.h"

namespace {

std::string U(const TNString& s) { return TNText::ToUtf8(s); }
TNString W(const std::string& utf8) { return TNText::FromUtf8(utf8); }

// Characters as the text box counts them: one per byte, a line break (CR LF) two.
int32_t DelkaTextu(const std::string& utf8) {
  std::string cp = TNText::Utf8ToCp1250(utf8);
  int32_t n = static_cast<int32_t>(cp.size());
  for (size_t i = 0; i < cp.size(); ++i) {
    if (cp[i] == '\n' && (i == 0 || cp[i - 1] != '\r')) ++n;
  }
  return n;
}

std::string Castka(int32_t haleru) {
  char buf[64];
  int32_t kc = haleru / 100;
  int32_t h = haleru % 100;
  if (h < 0) h = -h;
  std::snprintf(buf, sizeof buf, "%d,%02d Kč", kc, h);
  return buf;
}

}  // namespace

TNGlobal::TNGlobal(TNKontext& kontext) : kontext_(kontext) {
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

void TNGlobal::SetPort(TNWindowPort* port) {
  port_ = port;
  mainThread_ = std::this_thread::get_id();
}

TNSetup& TNGlobal::Setup() { return *kontext_.setup; }
TNOdesilanaZprava& TNGlobal::Zprava() { return *kontext_.zprava; }

bool TNGlobal::NaHlavnim() const { return std::this_thread::get_id() == mainThread_; }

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

bool TNGlobal::PracovnikBezi() const { return worker_ && worker_->Bezi(); }

void TNGlobal::Zastav() {
  Ukoncit.store(true);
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
// Composition rules.

void TNGlobal::Limity(int brana, int32_t& p, int32_t& s, int32_t& m) {
  switch (brana) {
    case 1: p = 160; s = 160; m = 160; break;
    case 2: p = 56; s = 60; m = 112; break;
    case 3: p = 156; s = 160; m = 160; break;
    case 4:
    case 5:
    case 6: p = 160; s = 160; m = 780; break;
    default: p = 152; s = -1; m = 760; break;
  }
}

bool TNGlobal::BranaMimoProvoz() {
  if (!port_ || !Setup().GetBool("PriVypadkuOdeslatPlacenouSMS")) return false;
  switch (port_->Brana()) {
    case 1: return VypadekVodafone.load();
    case 2: return VypadekO2.load();
    case 3: return VypadekTMobile.load();
    default: return false;
  }
}

std::string TNGlobal::TextStavovehoRadku(int32_t delka, int brana) {
  const int32_t p = VelikostCasti.load();
  const int32_t s = MaxJedna.load();
  int32_t pocet;
  int32_t zbyva;
  if (delka <= s) {
    pocet = 1;
    zbyva = s - delka;
  } else {
    pocet = p > 0 ? delka / p + (delka % p > 0 ? 1 : 0) : 1;
    zbyva = p > 0 ? p - delka % p : 0;
  }
  int32_t cena = 0;
  if (brana == 4) cena = pocet * Setup().GetInt("SMSPayment");
  char buf[160];
  std::snprintf(buf, sizeof buf, "Napsáno znaků: %d | Počet zpráv: %d | Zbývá v této: %d | Cena: ",
                delka, pocet, zbyva);
  return std::string(buf) + Castka(cena);
}

void TNGlobal::StavovyRadek() {
  if (!port_) return;
  int brana = BranaMimoProvoz() ? 4 : port_->Brana();
  port_->SetStatusText(TextStavovehoRadku(DelkaTextu(port_->Text()), brana));
}

void TNGlobal::ZmenaTextu() {
  PovolOdeslani();
  StavovyRadek();
  if (port_) port_->SetOdeslanoProuzek(false);
}

void TNGlobal::ZmenaBrany() {
  if (!port_) return;
  int g = BranaMimoProvoz() ? 4 : port_->Brana();
  int32_t p, s, m;
  Limity(g, p, s, m);
  VelikostCasti.store(p);
  if (s >= 0) MaxJedna.store(s);
  port_->SetTextMaxLength(m);
  StavovyRadek();
  std::string nadpis = "Psát zprávu";
  if (g == 5) nadpis += " - přes SMSmanager [Kvalitní] za 0,75 Kč bez DPH s Vaším číslem odesílatele";
  if (g == 6) nadpis += " - přes SMSmanager [Levné] za 0,25 Kč bez DPH";
  port_->SetNadpisZpravy(nadpis);
  port_->SetOdeslanoProuzek(false);
  NaplnOdesilatele();
  ZobrazKredit();
}

void TNGlobal::ZmenaPrijemce() {
  if (!port_) return;
  const bool prvni = PrvniZmenaPrijemce;
  TNString cislo = W(port_->Prijemce());
  bool branaZKontaktu = false;
  int32_t index = -1;
  if (!cislo.IsEmpty() && kontext_.kontakty) index = kontext_.kontakty->NajdiCislo(cislo, 7, 0);
  if (index >= 0) {
    const TNKontakt& k = (*kontext_.kontakty)[index];
    port_->SetJmenoPrijemce("[" + U(k.jmeno) + "]", "Upravit tento kontakt", index);
    port_->SetUpravitPrijemceEnabled(true);
    if (k.brana > 0) {
      branaZKontaktu = true;
      if (!prvni) port_->SetBrana(k.brana);
    }
  } else if (!cislo.IsEmpty()) {
    port_->SetJmenoPrijemce("[Uložit]", "Uložit do adresáře kontaktů", -2);
    port_->SetUpravitPrijemceEnabled(false);
  } else {
    port_->SetJmenoPrijemce("[Nový kontakt]", "", -2);
  }
  if (!branaZKontaktu && !prvni) VyberOperatora(port_->Prijemce());
  PrvniZmenaPrijemce = false;
  ZmenaBrany();
  PovolOdeslani();
  port_->SetOdeslanoProuzek(false);
}

void TNGlobal::VyberOperatora(const std::string& prijemce) {
  if (!port_ || !Setup().GetBool("AutomatickeNastaveniOperatoraPodlePredvolby")) return;
  if (prijemce.empty()) {
    port_->SetBrana(0);
    return;
  }
  if (prijemce.size() < 3) return;
  static const struct {
    const char* predvolby;
    int brana;
  } kTabulka[] = {
      {"601 602 606 607 720 721 722 723 724 725 726 727 728 729", 2},
      {"603 604 605 730 731 732 733 734 735 736 737 738 739", 3},
      {"608 773 774 775 776 777", 5},
  };
  const std::string p = prijemce.substr(0, 3);
  for (const auto& radek : kTabulka) {
    const std::string seznam = radek.predvolby;
    for (size_t i = 0; i + 3 <= seznam.size(); i += 4) {
      if (seznam.compare(i, 3, p) == 0) {
        port_->SetBrana(radek.brana);
        return;
      }
    }
  }
}

void TNGlobal::NaplnOdesilatele() {
  if (!port_) return;
  TNSetup& s = Setup();
  switch (port_->Brana()) {
    case 1: {
      TNString c = s.GetText("VodafoneSender");
      port_->SetOdesilatele({c.IsEmpty() ? std::string("1) NENASTAVENO") : "1) " + U(c)},
                            s.GetInt("VodafoneSenderID"), true);
      break;
    }
    case 5: {
      TNString c = s.GetText("SMSmanagerSender");
      port_->SetOdesilatele(
          {"Nezasílat příjemci", c.IsEmpty() ? std::string("1) NEAUTORIZOVÁNO") : "1) " + U(c)},
          s.GetInt("SMSmanagerSenderID"), true);
      break;
    }
    default:
      port_->SetOdesilatele({"Není podporováno"}, 0, false);
      break;
  }
}

static void UlozCislo(TNSetup& s, const char* key, int32_t value) {
  uint8_t type = s.GetType(key);
  s.SetInt(key, value, TNSetupItem::IsIntType(type) ? type : static_cast<uint8_t>(kSetupInt32));
}

void TNGlobal::ZmenaOdesilatele() {
  if (!port_) return;
  int32_t i = port_->OdesilatelIndex();
  switch (port_->Brana()) {
    case 1: UlozCislo(Setup(), "VodafoneSenderID", i); break;
    case 5: UlozCislo(Setup(), "SMSmanagerSenderID", i); break;
    default: UlozCislo(Setup(), "SmsUcet_NastaveniOdesilatele", i); break;
  }
}

void TNGlobal::KlikCisloOdesilatele() {
  if (!port_) return;
  int b = port_->Brana();
  if (b == 1 || b == 4)
    UzivatelskyUcet();
  else
    SMSmanagerUcet();
}

void TNGlobal::UzivatelskyUcet() {
  if (!port_) return;
  port_->DialogPage("SmsUcet");
  NactiUcet(true, false);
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
  port_->SetText("");
  if (Setup().GetBool("Podpis_Vkladat")) port_->SetText("\r\n" + U(Setup().GetText("Podpis_Text")));
  ZmenaTextu();
}

void TNGlobal::PovolOdeslani() {
  if (!port_) return;
  port_->SetOdeslaniPovoleno(!port_->Text().empty() && !port_->Prijemce().empty());
}

void TNGlobal::PouzijArchivovanou(int32_t index) {
  if (!port_) return;
  TNArchiv* archiv = kontext_.archiv.get();
  if (archiv && index >= 0 && index < archiv->Pocet()) {
    const TNZprava& z = (*archiv)[index];
    if (Setup().GetBool("DoNoveZpravyPouzitCisloPrijemce")) {
      port_->SetPrijemce(U(z.mobil));
      port_->SetBrana(z.brana);
    }
    port_->SetText(U(z.text));
  }
  ZmenaPrijemce();
  ZmenaTextu();
}

TNString TNGlobal::NazevBrany(int32_t brana) const {
  switch (brana) {
    case 0: return W("Operátor není nastaven");
    case 1: return "Vodafone";
    case 2: return "O2";
    case 3: return "T-Mobile";
    case 4: return W("Placená SMS");
    case 5: return W(kontext_.homeServiceLabel);
    default: return TNString();
  }
}

TNString TNGlobal::TextPredvolby(int32_t predvolba) { return predvolba == 0 ? "+420" : ""; }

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
  if (z.Aktivni.load()) return;  // one send at a time

  ZmenaTextu();
  ZmenaBrany();

  if (w.Brana() == 1 && s.GetText("VodafoneSender").Length() != 12) {
    w.Show("Bezplatná SMS brána do Vodafone vyžaduje nastavení čísla odesílatele.\n"
           "Toto nastavíte v menu Nastavení - Uživatelský účet...",
           "Nastavte číslo odesílatele.", TNMsgIcon::None, TNMsgButtons::Ok);
    UzivatelskyUcet();
    return;
  }
  const bool fallback = BranaMimoProvoz();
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
    w.SetBrana(4);
  }
  if (w.Brana() == 4 && s.GetText("SmsUcet_Username").Length() < 3) {
    w.Show("Placenou SMS zprávu nelze odeslat, protože nemáte osud nastaven žádný Uživatelský "
           "účet!\nNastavení i vytvoření Uživatelského účtu můžete provést v menu \"Nastavení - "
           "Uživatelský účet.\"",
           "Placená SMS", TNMsgIcon::Error, TNMsgButtons::Ok);
    return;
  }
  TNString heslo;
  if (w.Brana() == 4) {
    if (s.GetBool("SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav") || PoRestartu.load()) {
      heslo = s.GetText("SmsUcet_Pass");
    } else {
      TNDialogAnswer a = w.DialogPage("ZadatHesloSmsUctu");
      if (!a.confirmed) return;
      heslo = W(a.text);
    }
  }
  if ((w.Brana() == 5 || w.Brana() == 6) &&
      (s.GetText("SMSmanagerLogin").IsEmpty() || s.GetText("SMSmanagerPass").IsEmpty())) {
    w.Show("Pro odeslání zpráv přes bránu SMSmanager musíte mít nastaven účet.\n"
           "Účet nastavíte v menu Nastavení - SMSmanager účet...",
           "Účet není nastaven", TNMsgIcon::Warning, TNMsgButtons::Ok);
    w.DialogPage("SMSmanager");
    return;
  }
  auto jmeno = [this](const TNString& cislo) -> TNString {
    if (!kontext_.kontakty) return TNString();
    int32_t i = kontext_.kontakty->NajdiCislo(cislo, 7, 0);
    return i >= 0 ? (*kontext_.kontakty)[i].jmeno : TNString();
  };
  if (!z.NactiZOkna(w, jmeno)) return;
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
      if (s.GetBool("SmsUcet_OdesilatelAutorizovan")) z.CisloOdesilatele = s.GetText("SmsUcet_CisloOdesilatele");
      break;
    case 2:
      if (s.GetBool("SmsUcet_Odesilatel2Autorizovan")) z.CisloOdesilatele = s.GetText("SmsUcet_CisloOdesilatele2");
      break;
    case 3:
      if (s.GetBool("SmsUcet_Odesilatel3Autorizovan")) z.CisloOdesilatele = s.GetText("SmsUcet_CisloOdesilatele3");
      break;
    default: break;
  }
  z.RozdelNaCasti(MaxJedna.load(), VelikostCasti.load());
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
      if (z.VymazatText) NovyText();
      if (z.VymazatCislo) {
        w.SetPrijemce("");
        w.SetBrana(0);
        ZmenaPrijemce();
      }
      w.PlaySound(1);
      w.SetOdeslanoProuzek(true);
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
    port_->SetSMSmanagerPanel(
        Castka(c),
        "Váš kredit pro odesílání placených SMS přes bránu SMSmanager\nKlikněte pro nastavení účtu");
}

void TNGlobal::NastavAktivitu(const std::string& text, bool ikona) {
  if (port_) port_->SetActivity(text, ikona);
}

void TNGlobal::PrihlasKServeru() {}

void TNGlobal::NactiNovinky(int32_t /*typ*/) {}

void TNGlobal::ZkontrolujNarozeniny() {}

// ---------------------------------------------------------------------------------------------
// Home-server requests of the send path.

std::string TNGlobal::HttpSend(const std::string& url, bool busyCursor, TNWebData* reply) {
  return TNWeb::HttpSend(Setup(), TNString(url.c_str()), busyCursor, reply, reply != nullptr).Str();
}

std::string TNGlobal::Identita(bool sul) const {
  std::string q = "AppID=" + std::to_string(kontext_.CisloAplikace) +
                  "&AppPrefix=" + kontext_.PrefixAplikace.Str() +
                  "&InstID=" + std::to_string(InstID.load()) +
                  "&Version=" + std::to_string(CisloVerze);
  if (sul) q += "&sul=kvt";
  return q;
}

void TNGlobal::NactiVypadky() {
  TNWebData d;
  const std::string url = kontext_.ZakladniAdresa.Str() + "get-failures.php?" + Identita(true);
  if (HttpSend(url, false, &d).empty()) {
    ServerDostupny.store(false);
  } else {
    struct {
      const char* name;
      std::atomic<bool>* flag;
    } flags[] = {{"VypadekVodafone", &VypadekVodafone},
                 {"VypadekO2", &VypadekO2},
                 {"VypadekTMobile", &VypadekTMobile},
                 {"VypadekPlacene", &VypadekPlacene}};
    for (auto& f : flags) {
      int32_t i = d.Najdi(f.name, 0);
      if (i >= 0) f.flag->store(d[i].Cislo != 0);
    }
    ServerDostupny.store(true);
  }
  NaHlavnimVlakne([this] { StavovyRadek(); });
}

void TNGlobal::NactiUcet(bool busyCursor, bool showErrors) {
  NaHlavnimVlakne([this] { NastavAktivitu("Zjišťuji kredit...", true); });
  TNSetup& s = Setup();
  const std::string url = kontext_.ZakladniAdresa.Str() +
                          "get-user-account-info.php?Username=" +
                          s.GetTextEncoded("SmsUcet_Username").Str() +
                          "&Password=" + s.GetTextEncoded("SmsUcet_Pass").Str() +
                          "&UserID=" + s.GetTextEncoded("SmsUcet_ID").Str() +
                          "&AppPrefix=" + kontext_.PrefixAplikace.Str() +
                          "&InstID=" + std::to_string(InstID.load()) +
                          "&Version=" + std::to_string(CisloVerze) + "&sul=kvt";
  TNWebData d;
  if (!HttpSend(url, busyCursor, &d).empty()) {
    auto find = [&](const char* name) { return d.Najdi(name, 0); };
    int32_t code = find("ErrorCode");
    int32_t text = find("ErrorText");
    if (code >= 0 && text >= 0 && showErrors) {
      std::string msg = U(d[text].Hodnota) +
                        "\nPro nastavení Uživatelského účtu klikněte na menu Nastavení - "
                        "Uživatelský účet.";
      std::string caption = "Chyba nastavení Uživatelského účtu [" +
                            std::to_string(d[code].Cislo) + "]";
      NaHlavnimVlakne([this, msg, caption] {
        if (port_) port_->Show(msg, caption, TNMsgIcon::Warning, TNMsgButtons::Ok);
      });
    }
    int32_t i = find("UserID");
    s.SetInt("SmsUcet_ID", i >= 0 ? d[i].Cislo : -1, kSetupInt32);
    i = find("Credit");
    s.SetInt("Kredit", i >= 0 ? d[i].Cislo : -1, kSetupInt32);
    s.SetBool("CreditOK", i >= 0);
    static const char* const kPhone[] = {"PhoneNo1", "PhoneNo2", "PhoneNo3"};
    static const char* const kNumber[] = {"SmsUcet_CisloOdesilatele", "SmsUcet_CisloOdesilatele2",
                                          "SmsUcet_CisloOdesilatele3"};
    static const char* const kAuth[] = {"SmsUcet_OdesilatelAutorizovan",
                                        "SmsUcet_Odesilatel2Autorizovan",
                                        "SmsUcet_Odesilatel3Autorizovan"};
    for (int n = 0; n < 3; ++n) {
      i = find(kPhone[n]);
      if (i >= 0) s.SetText(kNumber[n], d[i].Hodnota, kSetupText8);
      s.SetBool(kAuth[n], i >= 0);
    }
    i = find("Email");
    s.SetText("SmsUcet_Email", i >= 0 ? d[i].Hodnota : TNString(), kSetupText16);
  }
  NaHlavnimVlakne([this] {
    NastavAktivitu("", false);
    ZobrazKredit();
    NaplnOdesilatele();
  });
}
