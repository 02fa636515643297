// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The automatic update: its state ("update.dat"), the chunked and resumable download of a new
// version's files, the check of their signatures and the installation when the window closes.
// The window sees it only through TNUpdateOkoli: the status events and the installation's
// callbacks; texts there are UTF-8.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/TNStatusEvents.h"
#include "core/TNString.h"
#include "core/TNVersion.h"

class TNCommon;
class TNFolder;
class TNSetup;
class TNKontext;
class TNWebData;

// What the update needs of the program around it. Values are read, callbacks may be empty.
struct TNUpdateOkoli {
  std::string slozkaAktualizace;            // the update folder, ending with '/'
  std::string slozkaProgramu;               // the program folder, ending with '/'
  std::string zakladniAdresa;               // home server's base address ("…/app01/")
  std::string verejnyKlic;                  // PEM public key that signs the update files
  std::string webVyrobce;                   // maker's web address, for the installer message
  int32_t cisloVerze = TNVersion::kNumber;  // own version, major * 100 + minor
  int32_t cisloAplikace = 5;
  std::string prefixAplikace = "kurk3";
  const TNSetup* nastaveni = nullptr;  // proxy settings of the requests; none when null
  TNCommon* log = nullptr;             // the daily log; nothing is logged when null

  // Where the version panel, the entry of type 6 (update downloaded) and the notice of a newer
  // version go, called from the update's thread: the controller's relay carries them to the
  // main thread. None when null.
  TNStatusEvents* udalosti = nullptr;
  // The server's error box is handed to NaHlavni (when set) so that it runs on the main thread
  // without holding up the search.
  std::function<void(std::function<void()>)> NaHlavni;
  // Installation on the main thread: busy cursor, window caption read and replaced.
  std::function<void(bool)> Kurzor;
  std::function<std::string()> Titulek;
  std::function<void(const std::string&)> NastavTitulek;
  // Starts the downloaded installer without waiting; by default spawned without a shell.
  std::function<bool(const std::vector<std::string>& argv)> SpustProgram;
  // Pauses between chunk requests; false when the wait was cut short by the stop. The default
  // sleeps on the update's own stop signal.
  std::function<bool(int32_t ms)> Cekej;

  // The values of a built application context (folders, deployment, settings, log).
  static TNUpdateOkoli ZKontextu(TNKontext& kontext);
};

class TNSouborAktualizace {
 public:
  bool Stazen = false;        // complete on disk
  bool Nainstalovan = false;  // copied into the program folder
  TNString Nazev;             // as the server names it
  TNString Slozka;        // below the program folder, backslash-separated; "?" the folder itself
  int32_t Velikost = -1;  // the server's FileSize; -1 until known
  int32_t Hotovo = 0;     // bytes present in the local file
};

class TNUpdate {
 public:
  static constexpr const char* kSouborStavu = "update.dat";
  static constexpr const char* kDruhSouboru = "QuenlorAutoUpdate";
  static constexpr int32_t kMaxDelka = 250000;  // bytes per chunk request
  static constexpr int32_t kPrvniPauza = 50;    // ms between chunks and the first retry
  static constexpr int32_t kNejdelsiPauza = 30000;
  // No file of an update grows beyond this, whatever size the server gives.
  static constexpr int64_t kNejvetsiSoubor = int64_t{256} << 20;
  static constexpr const char* kInstalator = "update.exe";
  // Our installer's counterpart of "/SILENT".
  static constexpr const char* kTichyParametr = "--silent";

  explicit TNUpdate(TNUpdateOkoli okoli = {});
  TNUpdate(const TNUpdate&) = delete;
  TNUpdate& operator=(const TNUpdate&) = delete;

  // --- state ---------------------------------------------------------------------------
  int32_t NovaVerze = 0;
  bool Zahajeno = false;
  bool Dokonceno = false;
  TNString ZakladniAdresa;
  TNString SeznamSouboru;
  TNString SeznamSlozek;
  std::vector<TNSouborAktualizace> Soubory;
  // Why the last search, download or installation was refused (UTF-8, for the command line);
  // empty when nothing was.
  std::string Chyba;

  // "update.dat" in the update folder. Reading replaces the whole state; a missing, foreign
  // or shortened file leaves it as it was (false).
  bool Nacti();
  bool Uloz() const;
  std::string Bajty() const;              // the bytes Uloz writes
  bool ZBajtu(const std::string& bytes);  // what Nacti does with a file's bytes

  // The pieces of a list: every piece ending in ";" (at most 1023 bytes each); a rest after
  // the last ";" is dropped. False for a longer piece.
  static bool RozdelSeznam(const TNString& seznam, std::vector<TNString>& kusy);
  // Entries from the file list, their folders from the folder list. False when a list does
  // not split or a name or folder could leave its folder.
  bool PripravSoubory();

  // --- download (update thread) -------------------------------------------------------
  bool StahniAktualizaci(int32_t novaVerze, const TNString& zakladniAdresa,
                         const TNString& seznamSlozek, const TNString& seznamSouboru);
  bool StahniSoubor(int32_t index);
  // started and complete
  bool Pripraveno() const { return Zahajeno && Dokonceno; }

  // --- installation (main thread, after the update thread has ended) -----------------
  // One file "update.exe": the installer case; otherwise the files are copied.
  bool JeInstalator() const;
  // The copy case may write into the program folder.
  bool MuzeKopirovat() const;
  // Every file and its signature; on failure jmeno names the first file that failed (or the
  // first link found in the update folder).
  bool OverPodpisy(std::string* jmeno = nullptr) const;
  // Deletes every downloaded file whose signature fails, with its signature, and marks it for
  // a whole new download; "update.dat" is written. The number of files dropped.
  int32_t ZahodNeoverene();
  bool NainstalujAktualizaci();

  // --- paths --------------------------------------------------------------------------
  std::string SlozkaVerze() const;                // update folder + version + '/'
  std::string CestaSouboru(int32_t index) const;  // the downloaded file
  std::string CestaPodpisu(int32_t index) const;  // its signature
  // The bytes the signature of a file covers: a fixed prefix, version, folder and name bind
  // the file to its place in this update.
  static std::string PodepsanaData(int32_t verze, const TNString& slozka, const TNString& nazev,
                                   const std::string& obsah);
  // A plain file name (no separators, no "." or "..") and a relative folder ("?", empty or
  // backslash-separated plain levels).
  static bool PlatnyNazev(const TNString& nazev);
  static bool PlatnaSlozka(const TNString& slozka);

  // Requests and waits end at once when this is raised (the program is closing).
  std::atomic<bool> Ukoncit{false};
  // Raises Ukoncit and wakes a waiting pause.
  void Zastav();
  TNUpdateOkoli& Okoli() { return okoli_; }
  const TNUpdateOkoli& Okoli() const { return okoli_; }

  // The query of a home-server request and its parsed reply; empty text when it failed.
  TNString Pozadavek(const std::string& url, TNWebData& odpoved);
  // The notice of a newer version, at most once per run from here.
  void Upozorni();
  // Runs fn where the window's effects belong (the main thread when NaHlavni is set).
  void Hlavni(std::function<void()> fn);
  void Loguj(const char* zprava, const std::string& text);

 private:
  bool Cekej(int32_t ms);
  // The signature of an entry: "<name>.sig" of the same version, one request. False only when
  // the request did not complete (to be retried); a missing signature is no error here.
  bool StahniPodpis(int32_t index, bool& hotovo);
  std::string Url(const std::string& soubor, int32_t od) const;
  // A folder of this version inside the update folder ("" the files, "-sig" their signatures),
  // opened without following a link.
  bool OtevriVerzi(const char* pripona, bool vytvor, TNFolder& out) const;
  // The first symbolic link in the update folder or one of its folders, relative to it.
  std::string Odkaz() const;
  // True, with the refusal logged and kept in Chyba, when the update folder holds a link.
  bool ObsahujeOdkaz();
  bool OverSoubor(int32_t index) const;
  void ZahodSoubor(int32_t index);
  // Ends a file's download: the reason for the command line, a log line, the notice.
  void Odmitni(const std::string& chyba, const std::string& log);

  TNUpdateOkoli okoli_;
  bool upozorneno_ = false;
  std::mutex stopLock_;
  std::condition_variable stopSignal_;
};
