// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application controller: the state several subsystems share and the operations the main
// window (or the terminal of kurk3-cli) calls. It never touches a window directly; everything
// visible goes through TNWindowPort, on the main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/TNHlavniVlakno.h"
#include "core/TNStatusRelay.h"
#include "core/TNString.h"
#include "core/TNVersion.h"
#include "sending/TOnline.h"

class TNKontext;
class TNWindowPort;
class TNSetup;
class TNDomovskyServer;
class TNOdesilanaZprava;
class TNComposer;
class TNKontakty;
class TNHromadneOdeslani;
struct TNAdresat;
struct TNSlozenaZprava;
struct TNComposerState;

// An entry of the birthday check for the information queue (type 1).
struct TNNarozeniny {
  // The contact's number: its index changes when the address book is edited or sorted while
  // the entry waits in the queue.
  int32_t kontakt = -1;
  std::string text;  // "<name> má dnes narozeniny."
};

class TNGlobal : public TOnlineHost {
 public:
  explicit TNGlobal(TNKontext& kontext);
  ~TNGlobal() override;
  TNGlobal(const TNGlobal&) = delete;
  TNGlobal& operator=(const TNGlobal&) = delete;

  // The window that answers the controller, attached with its status events. Set before the
  // window's first call, on the main thread (that thread becomes "the main thread"); nullptr
  // detaches it, and status events still queued for it are dropped. The message being
  // composed is the composer model's; the port only shows and asks.
  void SetPort(TNWindowPort* port);
  TNWindowPort* Port() const { return port_; }
  // The one way to run something on the main thread (the window sets its waker).
  TNHlavniVlakno& Hlavni() { return hlavni_; }
  // The window's status bar and strips, from any thread: delivered on the main thread to the
  // port attached then.
  TNStatusEvents& Stav() { return stav_; }

  // --- version record ---------------------------------------------------------------
  TNString NazevProduktu;                   // "SMS Kurýrek"
  int32_t CisloVerze = TNVersion::kNumber;  // major * 100 + minor
  int32_t Major = TNVersion::kMajor;
  int32_t Minor = TNVersion::kMinor;
  TNString Pripona;            // version suffix, empty
  TNString TextVerze;          // "3.15"
  TNString KratkyTextVerze;    // "315"
  bool UlozitKontakty = true;  // contacts written after each change, loaded at start
  bool UlozitArchiv = true;    // the same for the archive

  // --- home server state used by the send path ----------------------------------------
  std::atomic<bool> VypadekVodafone{false};
  std::atomic<bool> VypadekO2{false};
  std::atomic<bool> VypadekTMobile{false};
  std::atomic<bool> VypadekPlacene{false};
  std::atomic<bool> ServerDostupny{false};
  std::atomic<int32_t> InstID{0};  // installation number from the login; 0 until then

  // --- window handlers (main thread) ------------------------------------------------
  void TimerStart();       // timerStart: sound request wiring is the window's; starts the
                           // worker, resends the kept message after a restart
  void OdeslatZpravu();    // "Odeslat!" and its buttons
  void ZrusitOdesilani();  // btn1ZrusitOdesilaniSMSClick
  void Zpet();             // btn1ZpetClick
  void TimerHodiny();      // timerHodiny, every 1000 ms: the watchdog

  // The sender box drawn again after the SMSmanager account check (the "sent" strip stays).
  void ObnovBranu() override;
  // Raises the SMSmanager account check and asks the home lane for it.
  void PozadejUcetSMSmanager();
  // The home server's outage flags into the composer model (its paid fallback and title).
  void PrevezmiVypadky();
  void KlikCisloOdesilatele();  // label0CisloOdesilateleClick
  void UzivatelskyUcet();       // mnuUzivatelskyUcetClick: page "SmsUcet", then the account
  void SMSmanagerUcet();        // mnuSMSmanagerUcetClick: page "SMSmanager", then the check

  // --- contacts (main thread; TNGlobalKontakty.cpp) -------------------------------------
  static constexpr int32_t kMaxKontaktu = 1000;  // the windows add no contact beyond this
  // The contact's number and gateway become the recipient; an index outside the contacts
  // empties the recipient and sets no gateway.
  void VyberKontakt(int32_t index);
  // Asks, then removes the contact and writes the contacts file; true when it was removed.
  bool VymazKontakt(int32_t index);
  // "Nelze přidat další kontakty..." when the limit is reached; true when one more may be added.
  bool MuzePridatKontakt();
  // "Poslat skupině": the group's contacts, in the address book's order, become the recipients
  // (each with its own gateway). Their number; 0 (and a box saying so) for a group without any.
  int32_t PoslatSkupine(const TNString& skupina);

  // --- a send to several recipients (TNGlobalHromadne.cpp) -----------------------------
  // True while one runs (between its messages too).
  bool HromadneBezi() const { return hromadne_ != nullptr; }

  // --- results, status panels, home-server requests of the send path ------------------
  void ZpracujVysledek(int32_t kod) override;
  // The requests that follow a result (outages, news after a delivery, the home credit after a
  // paid message); the home lane runs them after the result handling.
  void PoVysledku(int32_t kod, bool placena) override;
  // Called at the end of every result handling, on the main thread (kurk3-cli ends there).
  std::function<void(int32_t)> NaVysledek;
  void ZobrazKredit();
  void NastavAktivitu(const std::string& text, bool ikona);
  // The home-server client (outages, account, login, news); its requests run on the home lane.
  TNDomovskyServer& Domov();
  void NactiVypadky();                                        // "get-failures.php"
  void NactiUcet(bool busyCursor, bool showErrors) override;  // "get-user-account-info.php"
  // The account request with the busy cursor, served by the home lane (the window never waits).
  void PozadejUcet();
  void PrihlasKServeru() override;  // "login.php" and its chain (home lane)
  void NactiNovinky(int32_t typ);   // "get-news.php" (home lane)
  // timerLogin fired (main thread): the home lane logs in again.
  void TimerLogin();
  // A failed login without the window's timer: the home lane logs in again after ms.
  void PrihlasZa(int32_t ms);
  // Another job for the home lane, behind those asked before (the update search); false when
  // no lanes run.
  bool PridejDomovskouUlohu(std::function<void()> job);
  // On the home lane: a pause that lets the home jobs asked meanwhile run; false once the
  // program stops.
  bool PauzaDomovskeLinky(int32_t ms);
  // The "Kredit..." command: the account page first when no account is known, the shop in
  // the browser, then the account request on the worker.
  void Kredit();
  // Birthday check of the contacts (the home lane runs it once after a successful login): an
  // entry of type 1 per contact with a reminder whose birthday is today, then the request is
  // cleared. The contacts store belongs to the main thread, so it is read there.
  void ZkontrolujNarozeniny() override;
  // The contacts with the reminder on whose birthday falls on that day and month, in store order.
  static std::vector<TNNarozeniny> Narozeniny(const TNKontakty& kontakty, int den, int mesic);
  static constexpr const char* kHintNarozenin =
      "Kliknutím sem otevřete okno s informacemi o kontaktu a možností poslat SMS";
  // Opens an address in the browser (main thread); a link that cannot be opened is reported in
  // a box. False when it was not opened.
  bool OtevriOdkaz(const std::string& url, bool referrer);

  // --- archive prompts (TNGlobalArchiv.cpp) ---------------------------------------------
  // Ask before deleting one archived message (index into the archive) or all of them; on Yes
  // the archive changes and is written at once (UlozitArchiv). True when it changed.
  bool VymazZpravu(int32_t index);
  bool VymazArchiv();

  // --- the lanes (TOnline) -------------------------------------------------------------
  bool ZjistiUcetSMSmanager() override;
  int32_t OdesliZpravu(int brana) override;
  TNOdesilanaZprava& Zprava() override;
  // Runs fn on the main thread and waits (at once without a window: nobody else would run it).
  void NaHlavnimVlakne(const std::function<void()>& fn) override;
  void SpustPracovnika();  // creates TOnline (both lanes) when there is none
  // Stop sequence's part: Ukoncit, both lanes cancelled at once, then wait for them while
  // still serving their calls.
  void Zastav();
  bool PracovnikBezi() const;
  void PracovnikSkoncil() override;
  TOnline* Pracovnik() { return worker_.get(); }

  // Restart by the watchdog: how our own executable is started with "restart". Tests replace it.
  std::function<bool()> SpustitRestart;

  TNKontext& Kontext() { return kontext_; }

 private:
  TNSetup& Setup();
  TNComposer& Composer();

  // The checks and prompts of a send's start that depend on the gateway (sender number, the
  // paid fallback, the accounts, the password), once for every gateway in brany (mimoProvoz:
  // the matching one falls back to paid SMS). False when the send may not start.
  // poPrechodu runs once the fallback is accepted.
  bool PodminkyOdeslani(const std::vector<int>& brany, const std::vector<bool>& mimoProvoz,
                        TNString& heslo, const TNString* zadaneHeslo,
                        const std::function<void()>& poPrechodu);
  // The question before a text with characters SMS cannot carry, and the lines of a message
  // that falls back to paid SMS.
  static const char* const kZtratovyText;
  static void PridejRadkyPrechodu(TNOdesilanaZprava& z);
  // The sender number the home account's setting chooses (empty for none).
  TNString CisloOdesilatele();
  // Archives the delivered message when it asks for it; a failure is shown.
  void Archivuj();
  void OdeslatVice();
  void SpustVice(const TNSlozenaZprava& zaklad, const std::vector<TNAdresat>& prijemci,
                 std::vector<std::string> chyby, const TNString* zadaneHeslo);
  void DalsiZHromadneho();
  void VysledekHromadneho(int32_t kod);
  void KonecHromadneho();

  TNKontext& kontext_;
  TNWindowPort* port_ = nullptr;
  // The send to several recipients that runs, the gateway of each message (the paid one for
  // those that fall back), which fall back, and the password given for it.
  std::unique_ptr<TNHromadneOdeslani> hromadne_;
  std::vector<TNComposerState> hromadneStavy_;
  TNString hromadneHeslo_;
  // False while the next message of several starts: its lines go below those of the last.
  bool vymazatPrubeh_ = true;
  TNHlavniVlakno hlavni_;
  TNStatusRelay stav_{hlavni_};
  std::unique_ptr<TNDomovskyServer> domov_;
  std::unique_ptr<TOnline> worker_;
};
