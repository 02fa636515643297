// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/TNDomovskyServer.h"

#include <string_view>

#include "core/TNCommon.h"
#include "core/TNDeployment.h"
#include "core/TNText.h"
#include "online/TAktualizace.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "online/TNUpdate.h"
#include "sending/TNComposer.h"
#include "sending/TNWindowPort.h"
#include "stores/TNKliceNastaveni.h"
#include "stores/TNSetup.h"
#include "tabledb/TNAppDatabases.h"
#include "tabledb/TNTable.h"
#include "web/TNWeb.h"
#include "web/TNWebData.h"

namespace {
// Converts a Windows-1250 TNString to UTF-8 for messages, URLs and window text.
std::string U(const TNString& s) {
  return TNText::ToUtf8(s);
}
}  // namespace

// The two hooks default to this object's own update start and link opener; each is tested before
// it is called, so a caller may replace or clear them.
TNDomovskyServer::TNDomovskyServer(TNGlobal& global) : global_(global), kontext_(global.Kontext()) {
  SpustitAktualizaci = [this] { return VlastniAktualizace(); };
  OtevritOdkaz = [this](const std::string& url) { global_.OtevriOdkaz(url, false); };
}

TNDomovskyServer::~TNDomovskyServer() {
  // Stops the download before update_ is destroyed along with this object, so the home-lane task
  // holding its pointer ends its requests first.
  ZastavAktualizaci();
}

TNSetup& TNDomovskyServer::Setup() {
  return *kontext_.setup;
}

std::string TNDomovskyServer::HttpSend(const std::string& url, bool busyCursor, TNWebData* reply) {
  // The cursor is the window's: set on the main thread, before and after, in order.
  if (busyCursor) global_.Stav().SetBusyCursor(true);
  // Ukoncit is passed along so that a closing window can abort the request.
  std::string body = TNWeb::HttpSend(Setup(), TNString(url.c_str()), false, reply, reply != nullptr,
                                     &global_.Ukoncit)
                         .Str();
  if (busyCursor) global_.Stav().SetBusyCursor(false);
  // During shutdown even a received body is dropped, so callers see a failure and parse nothing.
  if (global_.Ukoncit.load()) return std::string();
  // A server that went away after the login: the server panel turns red at the first failed
  // request instead of staying green until the next start.
  if (body.empty() && prihlasen_.exchange(false)) {
    // Reached through exchange, so only the first failure after a good login repaints the panel;
    // later failures find prihlasen_ already false.
    global_.ServerDostupny.store(false);
    global_.Stav().SetServerPanel(false, HintStavu(false));
  }
  return body;
}

std::string TNDomovskyServer::Identita(bool sul) const {
  std::string q = "AppID=" + std::to_string(kontext_.CisloAplikace) +
                  "&AppPrefix=" + kontext_.PrefixAplikace.Str() +
                  "&InstID=" + std::to_string(global_.InstID.load()) +
                  "&Version=" + std::to_string(global_.CisloVerze);
  // Login leaves this off and appends its own "&sul=kvt" after GetAd; the news request goes
  // without it.
  if (sul) q += "&sul=kvt";
  return q;
}

void TNDomovskyServer::NactiVypadky() {
  TNWebData d;
  const std::string url = kontext_.ZakladniAdresa.Str() + "get-failures.php?" + Identita(true);
  // A failed request only marks the server unavailable and leaves the four outage flags as they
  // were.
  if (HttpSend(url, false, &d).empty()) {
    global_.ServerDostupny.store(false);
  } else {
    struct {
      const char* name;
      std::atomic<bool>* flag;
    } flags[] = {{"VypadekVodafone", &global_.VypadekVodafone},
                 {"VypadekO2", &global_.VypadekO2},
                 {"VypadekTMobile", &global_.VypadekTMobile},
                 {"VypadekPlacene", &global_.VypadekPlacene}};
    for (auto& f : flags) {
      int32_t i = d.Najdi(f.name, 0);
      // Only items present in the reply change a flag; any nonzero number sets it.
      if (i >= 0) f.flag->store(d[i].Cislo != 0);
    }
    global_.ServerDostupny.store(true);
  }
  // Posted in both cases, so the main thread picks up the availability change even when the
  // request failed.
  global_.NaHlavnimVlakne([this] { global_.PrevezmiVypadky(); });
}

void TNDomovskyServer::NactiUcet(bool busyCursor, bool showErrors) {
  global_.NaHlavnimVlakne([this] { global_.NastavAktivitu("Zjišťuji kredit...", true); });
  TNSetup& s = Setup();
  const std::string url = kontext_.ZakladniAdresa.Str() + "get-user-account-info.php?Username=" +
                          CtiKodovane(s, TNKlice::SmsUcet_Username).Str() +
                          "&Password=" + CtiKodovane(s, TNKlice::SmsUcet_Pass).Str() +
                          "&UserID=" + CtiJakoTextKodovane(s, TNKlice::SmsUcet_ID).Str() +
                          "&AppPrefix=" + kontext_.PrefixAplikace.Str() +
                          "&InstID=" + std::to_string(global_.InstID.load()) +
                          "&Version=" + std::to_string(global_.CisloVerze) + "&sul=kvt";
  TNWebData d;
  // On a failed request no setting changes, but the closing main-thread step still runs, clearing
  // the activity and redrawing the credit.
  if (!HttpSend(url, busyCursor, &d).empty()) {
    auto find = [&](const char* name) { return d.Najdi(name, 0); };
    int32_t code = find("ErrorCode");
    int32_t text = find("ErrorText");
    // A server error is shown only when both its code and its text are present and showErrors is
    // set; the settings below are written either way.
    if (code >= 0 && text >= 0 && showErrors) {
      std::string msg = U(d[text].Hodnota) +
                        "\nPro nastavení Uživatelského účtu klikněte na menu Nastavení - "
                        "Uživatelský účet.";
      std::string caption =
          "Chyba nastavení Uživatelského účtu [" + std::to_string(d[code].Cislo) + "]";
      global_.NaHlavnimVlakne([this, msg, caption] {
        if (global_.Port())
          global_.Port()->Show(msg, caption, TNMsgIcon::Warning, TNMsgButtons::Ok);
      });
    }
    int32_t i = find("UserID");
    // Missing items are written as -1 rather than kept, so a reply without Credit stores -1 and
    // clears CreditOK.
    Zmen(s, TNKlice::SmsUcet_ID, i >= 0 ? d[i].Cislo : -1);
    i = find("Credit");
    Zmen(s, TNKlice::Kredit, i >= 0 ? d[i].Cislo : -1);
    Zmen(s, TNKlice::CreditOK, i >= 0);
    static constexpr struct {
      const char* polozka;
      const TNKlicText& cislo;
      const TNKlicBool& autorizovan;
    } kOdesilatele[] = {
        {"PhoneNo1", TNKlice::SmsUcet_CisloOdesilatele, TNKlice::SmsUcet_OdesilatelAutorizovan},
        {"PhoneNo2", TNKlice::SmsUcet_CisloOdesilatele2, TNKlice::SmsUcet_Odesilatel2Autorizovan},
        {"PhoneNo3", TNKlice::SmsUcet_CisloOdesilatele3, TNKlice::SmsUcet_Odesilatel3Autorizovan}};
    for (const auto& o : kOdesilatele) {
      i = find(o.polozka);
      if (i >= 0) Zmen(s, o.cislo, d[i].Hodnota);
      // A missing PhoneNoN keeps the stored number but clears its authorized flag.
      Zmen(s, o.autorizovan, i >= 0);
    }
    i = find("Email");
    // A missing Email clears the stored address.
    Zmen(s, TNKlice::SmsUcet_Email, i >= 0 ? d[i].Hodnota : TNString());
  }
  global_.NaHlavnimVlakne([this] {
    global_.NastavAktivitu("", false);
    global_.ZobrazKredit();
    if (kontext_.composer) kontext_.composer->Apply(TNComposerCmd::SettingsChanged{});
  });
}

// ---------------------------------------------------------------------------------------------
// Login.

const char* TNDomovskyServer::HintStavu(bool prihlasen) {
  return prihlasen ? "Aplikace je připojena k primárnímu serveru"
                   : "Aplikace není připojena k žádnému serveru";
}

void TNDomovskyServer::PrihlasKServeru() {
  global_.NaHlavnimVlakne([this] { global_.NastavAktivitu("Přihlašuji se k serveru...", true); });
  // Reset first, so a failed request or a reply without Login == 1 leaves the client logged out.
  prihlasen_.store(false);
  const std::string url = kontext_.ZakladniAdresa.Str() + "login.php?" + Identita(false) +
                          "&GetAd=" + (pozadovatReklamy_.load() ? "1" : "0") + "&sul=kvt";
  TNWebData d;
  const std::string odpoved = HttpSend(url, false, &d);
  if (odpoved.empty()) {
    global_.ServerDostupny.store(false);
  } else {
    TNSetup& s = Setup();
    auto find = [&](const char* name) { return d.Najdi(name, 0); };
    // The whole reply is scanned for the advertisement element, before the other items are read.
    PouzijReklamy(TNString(odpoved.c_str()));
    int32_t i = find("Login");
    if (i >= 0 && d[i].Cislo == 1) {
      prihlasen_.store(true);
      // A successful login requests the birthday run and clears the pending login request, so the
      // retry below is skipped.
      global_.PozadavekNarozeniny.store(true);
      global_.PozadavekPrihlaseni.store(false);
    }
    i = find("InstID");
    if (i >= 0) global_.InstID.store(d[i].Cislo);
    i = find("CanAutoUpdate");
    if (i >= 0) aktualizacePovolena_.store(d[i].Cislo != 0);
    i = find("Version");
    // May start the update download through PouzijVerzi, before the follow-up requests below.
    if (i >= 0) PouzijVerzi(d[i].Cislo);
    static constexpr struct {
      const char* polozka;
      const TNKlicText& klic;
    } kWeby[] = {{"Homepage", TNKlice::Homepage},
                 {"UserWeb", TNKlice::UserWeb},
                 {"WebPhoneAuth", TNKlice::WebAutorizaceOdesilatele},
                 {"WebSupport", TNKlice::WebSupport},
                 {"WebShop", TNKlice::WebShop}};
    for (const auto& w : kWeby) {
      i = find(w.polozka);
      if (i >= 0) Zmen(s, w.klic, d[i].Hodnota);
    }
    i = find("SMSPayment");
    if (i >= 0) Zmen(s, TNKlice::SMSPayment, d[i].Cislo);
    // The strip height is recomputed now that PouzijReklamy has set reklamyDostupne_ for this
    // reply.
    StrihPruhu();
    struct {
      const char* name;
      std::atomic<bool>* flag;
    } flags[] = {{"VypadekVodafone", &global_.VypadekVodafone},
                 {"VypadekO2", &global_.VypadekO2},
                 {"VypadekTMobile", &global_.VypadekTMobile},
                 {"VypadekPlacene", &global_.VypadekPlacene}};
    for (auto& f : flags) {
      i = find(f.name);
      // These flags come from the login reply; NactiVypadky, called right after, overwrites them
      // with its own reply when that request succeeds.
      if (i >= 0) f.flag->store(d[i].Cislo != 0);
    }
    global_.ServerDostupny.store(true);
    // Each follow-up request is skipped once shutdown begins, and each can clear prihlasen_
    // through HttpSend if it fails.
    if (!global_.Ukoncit.load()) NactiVypadky();
    if (!global_.Ukoncit.load()) NactiUcet(false, false);
    if (!global_.Ukoncit.load()) NactiNovinky(0);
  }
  // Read after the follow-ups, so the panel shows red if one of them failed after a good login.
  const bool prihlasen = prihlasen_.load();
  global_.Stav().SetServerPanel(prihlasen, HintStavu(prihlasen));
  global_.NaHlavnimVlakne([this] { global_.NastavAktivitu("", false); });
  // A retry is scheduled only when a login request was still pending, that is, when this login did
  // not succeed; RetryLogin is tried first, and PrihlasZa with the same IntervalPrihlaseni delay
  // is the fallback.
  if (global_.PozadavekPrihlaseni.exchange(false)) {
    const int32_t ms = IntervalPrihlaseni;
    if (!global_.Stav().RetryLogin(ms)) global_.PrihlasZa(ms);
  }
  global_.NaHlavnimVlakne([this] { global_.PrevezmiVypadky(); });
}

void TNDomovskyServer::PouzijReklamy(const TNString& odpoved) {
  TNString text = odpoved;
  TNString sekce;
  // Only the first "xml" element counts; sekce_ is cleared when there is none, so SekceReklam
  // never returns an older section.
  const bool je = text.ExtractElement("xml", 0, 0, text.Length(), false, sekce);
  {
    std::lock_guard<std::mutex> g(sekceLock_);
    sekce_ = je ? sekce : TNString();
  }
  if (!je) return;
  // Once a section has arrived, later logins send GetAd=0.
  pozadovatReklamy_.store(false);
  TNAppDatabases& db = *kontext_.databases;
  // Without the table, the section is stored but no rows are loaded, and reklamyDostupne_ keeps
  // its value.
  if (db.advertisements.GetTable("Advertisement") == nullptr) return;
  // The refill takes the table's lock, which the rotation and the click take as well.
  db.RefillAdvertisements(sekce);
  int32_t radku;
  {
    TNTable* t = db.advertisements.GetTable("Advertisement");
    std::lock_guard<std::mutex> g(t->Lock());
    // Counted under the same lock as the rotation, so the count matches the refilled rows.
    radku = db.advertisementRows.Count();
  }
  reklamyDostupne_.store(radku > 0);
  global_.Stav().AdvertisementsChanged(radku > 0);
}

TNString TNDomovskyServer::SekceReklam() const {
  std::lock_guard<std::mutex> g(sekceLock_);
  // Returns a copy made under sekceLock_, since PouzijReklamy may replace sekce_ at any time.
  return sekce_;
}

void TNDomovskyServer::PouzijVerzi(int32_t verze) {
  // Equal or older versions do nothing, not even the notice.
  if (verze <= global_.CisloVerze) return;
  bool spusteno = false;
  // The download starts only when the server allowed it (CanAutoUpdate), the user setting permits
  // it and the hook is set; a false result from the hook also falls back to the notice.
  if (aktualizacePovolena_.load() && Cti(Setup(), TNKlice::PovolitAutomatickouAktualizaci) &&
      SpustitAktualizaci)
    spusteno = SpustitAktualizaci();
  // Once per run, whether from here or from the update that could not fetch it.
  if (!spusteno) global_.Stav().NewVersionNotice();
}

bool TNDomovskyServer::VlastniAktualizace() {
  // Created once per run; a second login never starts another.
  std::lock_guard<std::mutex> g(aktualizaceLock_);
  // A second call returns false, which makes PouzijVerzi show the notice instead.
  if (update_) return false;
  TNUpdateOkoli okoli = TNUpdateOkoli::ZKontextu(kontext_);
  // The update's main-thread work is posted to the main thread's queue.
  okoli.NaHlavni = [this](std::function<void()> fn) { global_.Hlavni().Posli(std::move(fn)); };
  okoli.udalosti = &global_.Stav();
  // The download's pauses let the home lane's other requests through.
  okoli.Cekej = [this](int32_t ms) { return global_.PauzaDomovskeLinky(ms); };
  update_ = std::make_unique<TNUpdate>(std::move(okoli));
  update_->Nacti();
  // The search runs on the home lane after the login that found the version, and its chain.
  TNUpdate* u = update_.get();
  // The task captures the raw pointer; update_ keeps the object alive, because it is reset only
  // when queuing fails. The search result itself is not used here.
  if (global_.PridejDomovskouUlohu([u] { TAktualizace::HledejAktualizaci(*u); })) return true;
  // A refused task frees the update, so a later login can try again.
  update_.reset();
  return false;
}

void TNDomovskyServer::ZastavAktualizaci() {
  std::lock_guard<std::mutex> g(aktualizaceLock_);
  // Stops the update but keeps the object, so Update() still returns it afterwards.
  if (update_) update_->Zastav();
}

TNUpdate* TNDomovskyServer::Update() {
  std::lock_guard<std::mutex> g(aktualizaceLock_);
  // The lock guards only the read; callers use the returned pointer without it.
  return update_.get();
}

// ---------------------------------------------------------------------------------------------
// News.

void TNDomovskyServer::NactiNovinky(int32_t typ) {
  TNSetup& s = Setup();
  const std::string uzivatel = CtiKodovane(s, TNKlice::SmsUcet_Username).Str();
  // The confirmed id and time are sent, not the pending ones held in the second keys.
  const std::string url =
      kontext_.ZakladniAdresa.Str() + "get-news.php?" + Identita(false) + "&username=" + uzivatel +
      "&cas=" + std::to_string(Cti(s, TNKlice::Novinky_Cas)) +
      "&id=" + std::to_string(Cti(s, TNKlice::Novinky_ID)) + "&Type=" + std::to_string(typ) +
      "&Username=" + uzivatel + "&UserID=" + CtiJakoTextKodovane(s, TNKlice::SmsUcet_ID).Str() +
      "&ShowType=0&ShowAds=" + (Cti(s, TNKlice::ShowInfoPanelAds) ? "1" : "0");
  TNWebData d;
  if (HttpSend(url, false, &d).empty()) return;
  int pocet = 0;
  // The new item's id and time wait in their second keys until it is confirmed (PotvrdNovinku).
  static constexpr struct {
    const char* polozka;
    const TNKlicCislo& klic;
  } kCisla[] = {{"Novinky_ID", TNKlice::Novinky_ID2},
                {"Novinky_Cas", TNKlice::Novinky_Cas2},
                {"Novinky_Typ", TNKlice::Novinky_Typ}};
  for (const auto& c : kCisla) {
    const int32_t i = d.Najdi(c.polozka, 0);
    // Missing items are skipped and keep their stored values.
    if (i < 0) continue;
    Zmen(s, c.klic, d[i].Cislo);
    ++pocet;
  }
  static constexpr struct {
    const char* polozka;
    const TNKlicText& klic;
  } kTexty[] = {{"Novinky_Nadpis", TNKlice::Novinky_Nadpis},
                {"Novinky_Text", TNKlice::Novinky_Text},
                {"Novinky_Odkaz", TNKlice::Novinky_Odkaz}};
  for (const auto& t : kTexty) {
    const int32_t i = d.Najdi(t.polozka, 0);
    if (i < 0) continue;
    Zmen(s, t.klic, d[i].Hodnota);
    ++pocet;
  }
  // Up to six items can arrive; five or more show the item. For example, a reply without
  // Novinky_Odkaz still shows it, with the link stored earlier.
  if (pocet >= 5) ZobrazNovinku();
}

void TNDomovskyServer::PotvrdNovinku() {
  TNSetup& s = Setup();
  // Confirming moves the pending id and time into the keys that the next get-news request sends.
  Zmen(s, TNKlice::Novinky_ID, Cti(s, TNKlice::Novinky_ID2));
  Zmen(s, TNKlice::Novinky_Cas, Cti(s, TNKlice::Novinky_Cas2));
}

void TNDomovskyServer::ZobrazNovinku() {
  TNSetup& s = Setup();
  // Nothing is shown during the first five launches (PocetSpusteni2 up to 5).
  if (Cti(s, TNKlice::PocetSpusteni2) <= 5) return;
  const std::string nadpis = U(Cti(s, TNKlice::Novinky_Nadpis));
  const std::string text = U(Cti(s, TNKlice::Novinky_Text));
  const std::string odkaz = U(Cti(s, TNKlice::Novinky_Odkaz));
  const int32_t typ = Cti(s, TNKlice::Novinky_Typ);
  if (typ == 0) {
    // A type-0 item goes to the information panel and is not confirmed here.
    global_.Stav().AddInformation(4, -1, nadpis, text);
    return;
  }
  // Types other than 0, 1 and 2 are ignored.
  if (typ != 1 && typ != 2) return;
  if (Cti(s, TNKlice::ZakazatDialogovouReklamu)) {
    // With dialog ads disabled, types 1 and 2 are confirmed without being shown.
    PotvrdNovinku();
    return;
  }
  bool otevrit = false;
  bool potvrdit = false;
  // potvrdit and otevrit are captured by reference and read after NaHlavnimVlakne returns; without
  // a window port both stay false, so nothing is confirmed or opened.
  global_.NaHlavnimVlakne([&] {
    TNWindowPort* w = global_.Port();
    if (!w) return;
    if (typ == 1) {
      const TNMsgResult r =
          w->Show(text +
                      "\n\nTento typ reklamy můžete vypnout v menu Nastavení - Zakázat dialogovou "
                      "reklamu.\n\nKliknutím na \"Storno\" odložíte dotaz na příště.",
                  nadpis, TNMsgIcon::Warning, TNMsgButtons::YesNoCancel);
      // Yes confirms and opens the link, No only confirms, and Cancel leaves the item unconfirmed
      // so it is offered again next time.
      potvrdit = r == TNMsgResult::Yes || r == TNMsgResult::No;
      otevrit = r == TNMsgResult::Yes;
    } else {
      w->Show(text +
                  "\n\nTento typ reklamy můžete vypnout v menu Nastavení - Zakázat dialogovou "
                  "reklamu.",
              nadpis, TNMsgIcon::None, TNMsgButtons::Ok);
      // Type 2 has only an OK button, so it always confirms and opens the link.
      potvrdit = true;
      otevrit = true;
    }
  });
  if (potvrdit) PotvrdNovinku();
  if (otevrit) {
    global_.NaHlavnimVlakne([this, odkaz] {
      if (OtevritOdkaz) OtevritOdkaz(odkaz);
      global_.Stav().BringToFront();
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Account test.

bool TNDomovskyServer::OverUcet(const TNString& uzivatel, const TNString& heslo) {
  std::string text;
  // The busy cursor shows during the test request; the result goes to the window port or, when
  // there is none, to the default message sink.
  const int32_t kod = HttpReturn(AdresaTestuUctu(uzivatel, heslo), true, &text);
  global_.NaHlavnimVlakne([&] {
    TNMessageSink& w =
        global_.Port() ? static_cast<TNMessageSink&>(*global_.Port()) : MessageSink();
    OznamVysledek(w, kod, text, std::string());
  });
  // Only ReturnCode 1 counts as a valid account; -1 means there was no usable reply.
  return kod == 1;
}

std::string TNDomovskyServer::AdresaTestuUctu(const TNString& uzivatel,
                                              const TNString& heslo) const {
  // Both credentials are URL-encoded, so characters such as & or spaces cannot split the query.
  return kontext_.ZakladniAdresa.Str() +
         "test-user-account.php?Username=" + TNWeb::ZakodujUrl(uzivatel).Str() +
         "&Password=" + TNWeb::ZakodujUrl(heslo).Str();
}

int32_t TNDomovskyServer::HttpReturn(const std::string& url, bool busyCursor, std::string* text) {
  TNWebData d;
  int32_t kod = -1;
  // The text is cleared first, so it is empty after a failed request or a reply without
  // ReturnText.
  if (text) text->clear();
  if (!HttpSend(url, busyCursor, &d).empty()) {
    const int32_t i = d.Najdi("ReturnCode", 0);
    // kod stays -1 when the request failed or ReturnCode is missing, and OznamVysledek reports
    // that as a connection failure.
    if (i >= 0) kod = d[i].Cislo;
    const int32_t t = d.Najdi("ReturnText", 0);
    if (t >= 0 && text) *text = U(d[t].Hodnota);
  }
  return kod;
}

void TNDomovskyServer::OznamVysledek(TNMessageSink& sink, int32_t kod,
                                     const std::string& textOdpovedi, const std::string& text) {
  // The server's text wins and text is the fallback; for example, kod 1 with no ReturnText shows
  // the caller's text under "Dokončeno".
  const std::string& zprava = textOdpovedi.empty() ? text : textOdpovedi;
  if (kod == -1)
    sink.Show(
        "Spojení se serverem se nepodařilo navázat!\nZkontrolujte, zda jste připojeni k "
        "internetu a opakujte akci.",
        "Chyba", TNMsgIcon::Error, TNMsgButtons::Ok);
  else if (kod == 1)
    sink.Show(zprava, "Dokončeno", TNMsgIcon::None, TNMsgButtons::Ok);
  else
    sink.Show(zprava, "Chyba", TNMsgIcon::Error, TNMsgButtons::Ok);
}

// ---------------------------------------------------------------------------------------------
// Advertisement strip and web addresses (main thread).

TNReklama TNDomovskyServer::ZobrazReklamu() {
  TNReklama r;
  TNAppDatabases& db = *kontext_.databases;
  TNTable* t = db.advertisements.GetTable("Advertisement");
  if (t == nullptr) return r;
  std::lock_guard<std::mutex> g(t->Lock());
  const int32_t n = db.advertisementRows.Count();
  // The cursor advances under the table lock and wraps to 0 at the last row; with no rows it is
  // set to 0 and the default TNReklama is returned.
  if (t->cursor >= n - 1)
    t->cursor = 0;
  else
    ++t->cursor;
  if (n <= 0) return r;
  // The shown row is one past the cursor, with wrapping: for n = 3, cursor 0→1 shows position 2,
  // 1→2 shows 0, and 2→0 shows 1; n = 1 always shows 0. OdkazReklamy uses the same formula without
  // moving the cursor, so a click opens the link of the ad on screen.
  const int32_t pozice = t->cursor + 1 > n - 1 ? 0 : t->cursor + 1;
  const int32_t radek = db.advertisementRows.Entry(pozice);
  TNString titulek, text;
  t->GetText("Title", radek, titulek);
  t->GetText("Text", radek, text);
  r.zobrazit = true;
  r.titulek = U(titulek);
  r.text = U(text);
  return r;
}

std::string TNDomovskyServer::OdkazReklamy() {
  TNAppDatabases& db = *kontext_.databases;
  TNTable* t = db.advertisements.GetTable("Advertisement");
  if (t != nullptr) {
    std::lock_guard<std::mutex> g(t->Lock());
    const int32_t n = db.advertisementRows.Count();
    if (n > 0) {
      const int32_t pozice = t->cursor + 1 > n - 1 ? 0 : t->cursor + 1;
      TNString odkaz;
      t->GetText("Link", db.advertisementRows.Entry(pozice), odkaz);
      return U(odkaz);
    }
  }
  // With no table or no rows, the link falls back to the producer web from the settings, then to
  // the deployment's maker web, with "adver/" appended.
  std::string web = U(Cti(Setup(), TNKlice::ProducerWeb));
  if (web.empty()) web = TNDeployment::Current().MakerWeb();
  return web + "adver/";
}

int32_t TNDomovskyServer::VyskaReklamnihoPruhu() {
  // The strip is hidden (height 0) when the user closed it or no advertisement rows were loaded;
  // otherwise it is kVyskaPruhu high.
  return Cti(Setup(), TNKlice::ZavritHorniReklamniPruh) || !reklamyDostupne_.load() ? 0
                                                                                    : kVyskaPruhu;
}

void TNDomovskyServer::StrihPruhu() {
  global_.Stav().SetAdStripHeight(VyskaReklamnihoPruhu());
}

bool TNDomovskyServer::PrepniZavritPruh() {
  // Each toggle here and below reapplies the strip height and returns what Prepni returns.
  const bool v = Prepni(Setup(), TNKlice::ZavritHorniReklamniPruh);
  global_.Stav().SetAdStripHeight(VyskaReklamnihoPruhu());
  return v;
}

bool TNDomovskyServer::PrepniDialogovouReklamu() {
  const bool v = Prepni(Setup(), TNKlice::ZakazatDialogovouReklamu);
  global_.Stav().SetAdStripHeight(VyskaReklamnihoPruhu());
  return v;
}

bool TNDomovskyServer::PrepniReklamuVInformacich() {
  const bool v = Prepni(Setup(), TNKlice::ShowInfoPanelAds);
  global_.Stav().SetAdStripHeight(VyskaReklamnihoPruhu());
  return v;
}

std::string TNDomovskyServer::AdresaWebu(const TNKlicText& klic) {
  const std::string adresa = U(Cti(Setup(), klic));
  // An address stored from a login wins.
  if (!adresa.empty()) return adresa;
  // Before a login has named them: the support page is the one the support panel opens.
  const std::string produkt = TNDeployment::Current().ProductPage();
  // Keys are compared by name, not by object; only WebSupport gets the support query on the
  // product page.
  if (std::string_view(klic.Nazev()) == TNKlice::WebSupport.Nazev() && !produkt.empty())
    return produkt + "?go=support";
  return produkt;
}

std::string TNDomovskyServer::AdresaKreditu() {
  // The credit query is appended to whichever shop address AdresaWebu picked, the stored one or
  // the product page.
  return AdresaWebu(TNKlice::WebShop) + "?code=qncredit";
}
