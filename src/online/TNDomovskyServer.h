// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The home-server client: every request to the maker's server that is not a send (login,
// outages, the home account, news) with the identity values they carry, and the state those
// replies leave (logged in, advertisements, the stored news item). The requests run on the
// home lane (never the main thread); each one ends at once when the controller's Ukoncit is
// raised. What they change on the window reaches it as status events (TNGlobal::Stav), on
// the main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/TNString.h"
#include "stores/TNKliceNastaveni.h"

class TNGlobal;
class TNKontext;
class TNSetup;
class TNWebData;
class TNUpdate;
class TNMessageSink;

// One text advertisement of the strip.
struct TNReklama {
  bool zobrazit = false;  // false: the table has no rows, nothing to show
  std::string titulek;    // "Title", also its hint
  std::string text;       // "Text", also its hint
};

class TNDomovskyServer {
 public:
  static constexpr int32_t kPrihlaseniMs = 15000;  // timerLogin
  static constexpr int32_t kReklamaMs = 7000;      // timerReklama
  static constexpr int32_t kVyskaPruhu = 30;

  explicit TNDomovskyServer(TNGlobal& global);
  ~TNDomovskyServer();
  TNDomovskyServer(const TNDomovskyServer&) = delete;
  TNDomovskyServer& operator=(const TNDomovskyServer&) = delete;

  // Interval between failed logins; tests shorten it.
  int32_t IntervalPrihlaseni = kPrihlaseniMs;
  // Starts the update search (at most once per run); by default a job of the home lane
  // behind the login. Tests replace it.
  std::function<bool()> SpustitAktualizaci;
  // Opens a news item's link in the browser (without the referrer code), on the main thread.
  std::function<void(const std::string&)> OtevritOdkaz;

  // --- home lane -----------------------------------------------------------------------
  // "login.php" with every reply field applied, then the chain (outages, account, news).
  void PrihlasKServeru();
  // "get-failures.php": the outage flags and the server-reachable flag, then the summary line.
  void NactiVypadky();
  // "get-user-account-info.php": the account settings, the credit panels and the sender box.
  // The activity panel reads "Zjišťuji kredit..." meanwhile, and busyCursor shows the busy
  // cursor on the window.
  void NactiUcet(bool busyCursor, bool showErrors);
  // "get-news.php" of type 0 (login) or 1 (after a delivery); a reply with at least five of
  // its six fields is presented (ZobrazNovinku).
  void NactiNovinky(int32_t typ);
  // Presents the stored news item by "Novinky_Typ" (from the sixth start of the program on).
  void ZobrazNovinku();
  // "test-user-account.php": tells the user the server's answer; true when it accepted them.
  bool OverUcet(const TNString& uzivatel, const TNString& heslo);
  // A request whose reply tells ReturnCode and ReturnText: the numeric code, or -1 when the
  // request failed or the reply has no ReturnCode; text (when given) receives ReturnText,
  // empty when the reply has none. Never on the main thread.
  int32_t HttpReturn(const std::string& url, bool busyCursor, std::string* text);
  // The account test's address (both values query-encoded).
  std::string AdresaTestuUctu(const TNString& uzivatel, const TNString& heslo) const;
  // What HttpReturn's caller shows when asked to: the connection message for -1, the reply's
  // text (or the caller's text when the reply had none) as "Dokončeno" for 1, as "Chyba"
  // otherwise.
  static void OznamVysledek(TNMessageSink& sink, int32_t kod, const std::string& textOdpovedi,
                            const std::string& text);

  // --- any thread -----------------------------------------------------------------------
  // The stored news item is acknowledged (the next news request reports it seen).
  void PotvrdNovinku();
  bool Prihlasen() const { return prihlasen_.load(); }
  bool ReklamyDostupne() const { return reklamyDostupne_.load(); }
  bool PozadovatReklamy() const { return pozadovatReklamy_.load(); }
  bool AktualizacePovolena() const { return aktualizacePovolena_.load(); }
  // The advertisement section of the last login reply.
  TNString SekceReklam() const;
  // Text of the server-status panel's hint.
  static const char* HintStavu(bool prihlasen);

  // --- main thread ------------------------------------------------------------------------
  // timerReklama's tick: the rotation moves on and names the advertisement to show.
  TNReklama ZobrazReklamu();
  // Address a click on the strip opens: the shown row's "Link", or "ProducerWeb" + "adver/"
  // without rows.
  std::string OdkazReklamy();
  // 0 when "ZavritHorniReklamniPruh" is on or there are no advertisements, 30 otherwise.
  int32_t VyskaReklamnihoPruhu();
  // The address of a web page the login delivers (TNKlice::Homepage, WebSupport, UserWeb,
  // WebShop, WebAutorizaceOdesilatele); the deployment's product page while it is unknown.
  std::string AdresaWebu(const TNKlicText& klic);
  // The three switches of the "Nastavení" menu: the setting toggled, the strip's height
  // drawn anew; the new state of the setting.
  bool PrepniZavritPruh();
  bool PrepniDialogovouReklamu();
  bool PrepniReklamuVInformacich();
  // The "Kredit..." command's address: "WebShop" + "?code=qncredit" (the referrer is added
  // when it is opened).
  std::string AdresaKreditu();

  // Ends the update search's requests and pauses (the close, before an installation).
  void ZastavAktualizaci();
  // The update of this run's search; null when none was started.
  TNUpdate* Update();

  // AppID, AppPrefix, InstID, Version (and sul) of the home-server queries.
  std::string Identita(bool sul) const;

 private:
  TNSetup& Setup();
  // One GET with the proxy settings, ended by the controller's stop; the body, or the empty
  // text when the request failed. reply (when given) receives the parsed items.
  std::string HttpSend(const std::string& url, bool busyCursor, TNWebData* reply);
  void PouzijReklamy(const TNString& odpoved);
  void PouzijVerzi(int32_t verze);
  bool VlastniAktualizace();
  void StrihPruhu();

  TNGlobal& global_;
  TNKontext& kontext_;
  std::atomic<bool> prihlasen_{false};
  std::atomic<bool> pozadovatReklamy_{true};
  std::atomic<bool> reklamyDostupne_{false};
  std::atomic<bool> aktualizacePovolena_{false};
  mutable std::mutex sekceLock_;
  TNString sekce_;
  std::mutex aktualizaceLock_;  // the search starts on the home lane, the close stops it
  std::unique_ptr<TNUpdate> update_;
};
