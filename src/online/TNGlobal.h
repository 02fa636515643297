#pragma once
// The application controller: the state several subsystems share and the operations the main
// window (or the terminal of kurk3-cli) calls. It never touches a window directly; everything
// visible goes through TNWindowPort, on the main thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/TNString.h"
#include "sending/TOnline.h"

class TNKontext;
class TNWindowPort;
class TNSetup;
class TNDomovskyServer;
class TNOdesilanaZprava;
class TNComposer;
struct TNComposerState;

class TNGlobal : public TOnlineHost {
 public:
  explicit TNGlobal(TNKontext& kontext);
  ~TNGlobal() override;
  TNGlobal(const TNGlobal&) = delete;
  TNGlobal& operator=(const TNGlobal&) = delete;

  // The window that answers the controller. Set before the window's first call, on the main
  // thread (that thread becomes "the main thread"); nullptr detaches it. portComposes: the
  // port holds the composer's controls itself, and the handlers below take the message from
  // it into the composer model and draw the model back; a port without a composer (the
  // terminal of kurk3-cli) leaves the message to the model alone.
  void SetPort(TNWindowPort* port, bool portComposes = true);
  TNWindowPort* Port() const { return port_; }

  // --- version record ---------------------------------------------------------------
  TNString NazevProduktu;    // "SMS Kurýrek"
  int32_t CisloVerze = 315;  // major * 100 + minor
  int32_t Major = 3;
  int32_t Minor = 15;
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

  // --- composition limits of the chosen gateway -------------------------------------
  std::atomic<int32_t> VelikostCasti{152};  // P: text characters per numbered part
  std::atomic<int32_t> MaxJedna{152};       // S: longest text sent as one unnumbered message
  bool PrvniZmenaPrijemce = true;           // the first recipient change after start-up

  // --- window handlers (main thread) ------------------------------------------------
  void TimerStart();       // timerStart: sound request wiring is the window's; starts the
                           // worker, resends the kept message after a restart
  void OdeslatZpravu();    // "Odeslat!" and its buttons
  void ZrusitOdesilani();  // btn1ZrusitOdesilaniSMSClick
  void Zpet();             // btn1ZpetClick
  void TimerHodiny();      // timerHodiny, every 1000 ms: the watchdog
  void TimerOdeslano();    // each tick of timerOdeslano
  void Btn2OK();           // btn2OKClick

  void ZmenaTextu();           // memo00TextChange
  void ZmenaBrany() override;  // combo0BranaChange
  void ObnovBranu() override;
  void ZmenaPrijemce();         // combo0PrijemceChange
  void ZmenaOdesilatele();      // combo0CisloOdesilateleChange
  void KlikCisloOdesilatele();  // label0CisloOdesilateleClick
  void UzivatelskyUcet();       // mnuUzivatelskyUcetClick: page "SmsUcet", then the account
  void SMSmanagerUcet();        // mnuSMSmanagerUcetClick: page "SMSmanager", then the check

  // --- composition rules (the composer model's; these hand them the window's controls) ---
  void StavovyRadek();
  // Summary line for a text of `delka` characters (line breaks counting two) on gateway g.
  std::string TextStavovehoRadku(int32_t delka, int brana);
  void VyberOperatora(const std::string& prijemce);
  void NaplnOdesilatele();
  void NovyText();
  void PovolOdeslani();
  void PouzijArchivovanou(int32_t index);
  TNString NazevBrany(int32_t brana) const;
  static TNString TextPredvolby(int32_t predvolba);
  bool BranaMimoProvoz();
  // Limits of a gateway: part size P, single maximum S (-1: keep), text box maximum M.
  static void Limity(int brana, int32_t& p, int32_t& s, int32_t& m);

  // --- results, status panels, home-server requests of the send path ------------------
  void ZpracujVysledek(int32_t kod) override;
  // The requests that follow a result (outages, news after a delivery, the home credit after a
  // paid message); the worker runs them after the result handling.
  void PoVysledku(int32_t kod) override;
  // Called at the end of every result handling, on the main thread (kurk3-cli ends there).
  std::function<void(int32_t)> NaVysledek;
  void ZobrazKredit();
  void NastavAktivitu(const std::string& text, bool ikona);
  // The home-server client (outages, account, login, news); its requests run on the worker.
  TNDomovskyServer& Domov();
  void NactiVypadky();                                        // "get-failures.php"
  void NactiUcet(bool busyCursor, bool showErrors) override;  // "get-user-account-info.php"
  // The account request with the busy cursor, served by the worker (the window never waits).
  void PozadejUcet();
  void PrihlasKServeru() override;  // "login.php" and its chain (worker)
  void NactiNovinky(int32_t typ);   // "get-news.php" (worker)
  void DomovskeUlohy() override;    // the worker's retry of a failed login
  // timerLogin fired (main thread): the worker logs in again.
  void TimerLogin();
  // The "Kredit..." command: the account page first when no account is known, the shop in
  // the browser, then the account request on the worker.
  void Kredit();
  // Birthday check of the contacts; comes with the status panels work, today it does nothing.
  void ZkontrolujNarozeniny() override;

  // --- worker ---------------------------------------------------------------------------
  bool ZjistiUcetSMSmanager() override;
  int32_t OdesliZpravu(int brana) override;
  TNOdesilanaZprava& Zprava() override;
  void NaHlavnimVlakne(const std::function<void()>& fn) override;
  // Posts fn to the main thread without waiting (progress lines keep their order this way).
  void PoslatNaHlavni(std::function<void()> fn);
  // Runs what the worker posted; the port calls it on the main thread.
  void VyridFrontu();
  void SpustPracovnika();  // creates TOnline when there is none
  // Stop sequence's part: Ukoncit, then wait for the worker while still serving its calls.
  void Zastav();
  bool PracovnikBezi() const;
  void PracovnikSkoncil() override;

  // Restart by the watchdog: how our own executable is started with "restart". Tests replace it.
  std::function<bool()> SpustitRestart;

  TNKontext& Kontext() { return kontext_; }

 private:
  struct Volani {
    std::function<void()> fn;
    bool waited = false;
    bool done = false;
  };
  bool NaHlavnim() const;
  TNSetup& Setup();
  TNComposer& Composer();
  // The window's composer controls (when the port holds them) and the outage flags into the
  // model; returns the model's state as taken over.
  TNComposerState ZOkna();
  // Draws the parts `co` of the model's state on the window; entries only where the model
  // changed them since `predtim`.
  void DoOkna(unsigned co, const TNComposerState& predtim);

  TNKontext& kontext_;
  TNWindowPort* port_ = nullptr;
  bool portSklada_ = true;
  std::thread::id mainThread_;
  std::mutex queueLock_;
  std::condition_variable queueDone_;
  std::condition_variable queuePosted_;
  std::deque<std::shared_ptr<Volani>> queue_;
  std::unique_ptr<TNDomovskyServer> domov_;
  std::unique_ptr<TOnline> worker_;
  bool obnovaBrany_ = false;      // ZmenaBrany as a refresh: the "sent" strip stays
  int32_t odeslanoTag_ = 0;       // timerOdeslano's tag: seconds left on "OK (n)"
  int32_t odeslanoInterval_ = 0;  // its interval: 1 for the first tick, then 1000
};
