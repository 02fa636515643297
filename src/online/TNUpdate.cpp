// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/TNUpdate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/TNCommon.h"
#include "core/TNDeployment.h"
#include "core/TNDirs.h"
#include "core/TNMessageSink.h"
#include "core/TNRecord.h"
#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "platform/TNBrowser.h"
#include "platform/TNCrypto.h"
#include "platform/TNDataFile.h"
#include "platform/TNFileSystem.h"
#include "platform/TNFolder.h"
#include "stores/TNSetup.h"
#include "web/TNProxy.h"
#include "web/TNWeb.h"
#include "web/TNWebData.h"

namespace {

// Longest piece RozdelSeznam accepts between two ';'; one longer makes the whole list refused.
constexpr int32_t kMaxKus = 1023;
// A signature is 64 bytes; anything much longer is no signature of ours.
constexpr int32_t kMaxPodpis = 1024;

// Shown on the version panel while a chunk is fetched; kPripraveno is shown once a file has passed
// its signature check.
const char* const kStahuje = "Probíhá stahování dat pro automatickou aktualizaci...";
const char* const kPripraveno =
    "Aktualizace je připravena k instalaci.\nInstalaci aktualizace zahájíte ukončením SMS "
    "Kurýrku.";

std::string Cislo(int64_t n) {
  return std::to_string(n);
}

// Passes in a row that brought a well-formed answer but no byte and no end of the file.
constexpr int kMaxPrazdnych = 3;

// Characters that may stand in a query value as they are; any other name is encoded.
bool BezpecnyVDotazu(const TNString& text) {
  // Only unreserved URL characters pass; "setup.bin" goes into the query as it is, "a b.bin" fails
  // and is encoded by TNWeb::ZakodujUrl. An empty name passes.
  for (int32_t i = 0; i < text.Length(); ++i) {
    const uint8_t c = text.At(i);
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == '_' || c == '~';
    if (!ok) return false;
  }
  return true;
}

// The reply as the log gets it: the chunk's bytes themselves are left out.
std::string ProLog(const TNString& odpoved) {
  std::string text = odpoved.Str();
  // Everything from the first "[Data:" on is cut, e.g. "FileSize=10[Data:xyz]" becomes
  // "FileSize=10[Data:...]".
  const size_t data = text.find("[Data:");
  if (data != std::string::npos) {
    text = text.substr(0, data) + "[Data:...]";
  }
  // NUL bytes are removed because Loguj hands the log text.c_str(), which would end at the first
  // NUL.
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  return text;
}

}  // namespace

TNUpdateOkoli TNUpdateOkoli::ZKontextu(TNKontext& kontext) {
  TNUpdateOkoli o;
  // Without dirs both folders stay empty, and Nacti, Uloz and every download then return false at
  // once.
  if (kontext.dirs) {
    o.slozkaAktualizace = kontext.dirs->ToUpdateFolder();
    o.slozkaProgramu = kontext.dirs->ToProgramFolder();
  }
  o.zakladniAdresa = kontext.ZakladniAdresa.Str();
  o.verejnyKlic = TNDeployment::Current().UpdatePublicKey();
  o.webVyrobce = kontext.makerWeb;
  if (kontext.global) o.cisloVerze = kontext.global->CisloVerze;
  // An application number of 0 or an empty prefix leaves the defaults TNUpdateOkoli already holds.
  if (kontext.CisloAplikace != 0) o.cisloAplikace = kontext.CisloAplikace;
  if (!kontext.PrefixAplikace.IsEmpty()) o.prefixAplikace = kontext.PrefixAplikace.Str();
  // The setup and log objects are only borrowed from the context's unique_ptrs, so the context
  // must outlive this TNUpdate.
  o.nastaveni = kontext.setup.get();
  o.log = kontext.common.get();
  return o;
}

TNUpdate::TNUpdate(TNUpdateOkoli okoli) : okoli_(std::move(okoli)) {
  // A trailing '/' lets every path below be built by plain concatenation: "/x/upd" becomes
  // "/x/upd/".
  if (!okoli_.slozkaAktualizace.empty() && okoli_.slozkaAktualizace.back() != '/') {
    okoli_.slozkaAktualizace.push_back('/');
  }
  if (!okoli_.slozkaProgramu.empty() && okoli_.slozkaProgramu.back() != '/') {
    okoli_.slozkaProgramu.push_back('/');
  }
}

// --- state file ---------------------------------------------------------------------------

std::string TNUpdate::Bajty() const {
  TNRecordWriter out;
  // The field order here must match ZBajtu read for read; the header carries kind kDruhSouboru and
  // format 1.
  TNCommon::WriteHeader(kDruhSouboru, 1, out);
  out.WriteInt(NovaVerze, 4);
  out.WriteBool(Zahajeno);
  out.WriteBool(Dokonceno);
  ZakladniAdresa.WriteTo(out, true, 32, true);
  SeznamSouboru.WriteTo(out, true, 32, true);
  SeznamSlozek.WriteTo(out, true, 32, true);
  out.WriteInt(static_cast<int32_t>(Soubory.size()), 4);
  for (const TNSouborAktualizace& s : Soubory) {
    out.WriteBool(s.Stazen);
    out.WriteBool(s.Nainstalovan);
    s.Nazev.WriteTo(out, true, 16, true);
    s.Slozka.WriteTo(out, true, 16, true);
    out.WriteInt(s.Velikost, 4);
    out.WriteInt(s.Hotovo, 4);
  }
  return out.Bytes();
}

bool TNUpdate::ZBajtu(const std::string& bytes) {
  TNRecordReader in(bytes);
  // Only format 1 is read; any other header number counts as a damaged file.
  if (TNCommon::ReadHeader(kDruhSouboru, in) != 1) return false;
  // Read into a fresh object, so a failure anywhere leaves this one exactly as it was; the fields
  // are moved over only after every read has succeeded.
  TNUpdate novy;
  novy.NovaVerze = in.ReadInt(4);
  novy.Zahajeno = in.ReadBool();
  novy.Dokonceno = in.ReadBool();
  if (!novy.ZakladniAdresa.ReadFrom(in, true, 32, true) ||
      !novy.SeznamSouboru.ReadFrom(in, true, 32, true) ||
      !novy.SeznamSlozek.ReadFrom(in, true, 32, true)) {
    return false;
  }
  const int32_t pocet = in.ReadInt(4);
  // Each entry takes at least 14 bytes: a count beyond the bytes left is a damaged file.
  if (in.Failed() || pocet < 0 || static_cast<size_t>(pocet) > in.Remaining() / 14) return false;
  novy.Soubory.resize(static_cast<size_t>(pocet));
  for (TNSouborAktualizace& s : novy.Soubory) {
    s.Stazen = in.ReadBool();
    s.Nainstalovan = in.ReadBool();
    if (!s.Nazev.ReadFrom(in, true, 16, true) || !s.Slozka.ReadFrom(in, true, 16, true)) {
      return false;
    }
    s.Velikost = in.ReadInt(4);
    s.Hotovo = in.ReadInt(4);
  }
  // A shortened file is taken for no file at all.
  if (in.Failed()) return false;
  NovaVerze = novy.NovaVerze;
  Zahajeno = novy.Zahajeno;
  Dokonceno = novy.Dokonceno;
  ZakladniAdresa = std::move(novy.ZakladniAdresa);
  SeznamSouboru = std::move(novy.SeznamSouboru);
  SeznamSlozek = std::move(novy.SeznamSlozek);
  Soubory = std::move(novy.Soubory);
  return true;
}

bool TNUpdate::Nacti() {
  if (okoli_.slozkaAktualizace.empty()) return false;
  const std::string cesta = okoli_.slozkaAktualizace + kSouborStavu;
  std::string bytes, proc;
  const TNDataFile::State stav = TNDataFile::Read(cesta, bytes, &proc);
  // False on a missing file, a damaged one or no folder; the loaded fields change only when ZBajtu
  // succeeds.
  if (stav == TNDataFile::State::Missing) return false;
  // A damaged state is reported and kept aside before the next save, like every store.
  if (stav == TNDataFile::State::Unreadable) {
    TNDataFile::ReportDamaged(cesta, proc);
  } else if (!ZBajtu(bytes)) {
    // The header is read again only to pick the message: a wrong header, or a right one with a
    // short or broken body.
    TNRecordReader hlavicka(bytes);
    TNDataFile::ReportDamaged(cesta, TNCommon::ReadHeader(kDruhSouboru, hlavicka) != 1
                                         ? TNDataFile::WrongHeader()
                                         : "soubor je zkrácený nebo poškozený");
  } else {
    return true;
  }
  // The damage just reported is shown before false is returned.
  ShowDataFileNotices();
  return false;
}

bool TNUpdate::Uloz() const {
  if (okoli_.slozkaAktualizace.empty()) return false;
  // The whole state is rewritten on each save; the result is that of the write, not of the folder
  // creation.
  TNFileSystem::MakeFolders(okoli_.slozkaAktualizace);
  return TNFileSystem::WriteAtomic(okoli_.slozkaAktualizace + kSouborStavu, Bajty());
}

// --- lists ------------------------------------------------------------------------------

bool TNUpdate::RozdelSeznam(const TNString& seznam, std::vector<TNString>& kusy) {
  // Only pieces ended by ';' are taken: "a;b;c" gives "a" and "b", and the text after the last ';'
  // is dropped; "a;;" gives "a" and an empty piece. An empty list gives no pieces and true. On
  // false the vector holds the pieces read so far.
  kusy.clear();
  int32_t zacatek = 0;
  for (int32_t i = 0; i < seznam.Length(); ++i) {
    if (seznam.At(i) != ';') continue;
    if (i - zacatek > kMaxKus) return false;
    kusy.emplace_back(seznam.c_str() + zacatek, i - zacatek);
    zacatek = i + 1;
  }
  return true;
}

bool TNUpdate::PlatnyNazev(const TNString& nazev) {
  const std::string_view n = nazev.View();
  // A bare file name: 1 to 255 bytes, not "." or "..", with no '/', '\\', NUL or ':'.
  if (n.empty() || n.size() > 255 || n == "." || n == "..") return false;
  return n.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         n.find(':') == std::string_view::npos;
}

bool TNUpdate::PlatnaSlozka(const TNString& slozka) {
  const std::string_view s = slozka.View();
  // Empty or starting with '?' is accepted here; the install reads both as the program folder
  // itself.
  if (s.empty() || s[0] == '?') return true;
  // Otherwise a relative path with '\\' between its parts: "lib\\" passes (only the last part may
  // be empty), "a\\\\b", "..\\x" and "c:\\x" are refused.
  if (s[0] == '\\' || s[0] == '/' || s.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  for (;;) {
    const size_t end = s.find('\\', start);
    const std::string_view part =
        s.substr(start, end == std::string_view::npos ? s.npos : end - start);
    const bool last = end == std::string_view::npos;
    if (part.empty()) {
      if (!last) return false;  // "a\\b"
    } else if (part == "." || part == ".." || part.size() > 255 ||
               part.find_first_of(":/") != std::string_view::npos) {
      return false;
    }
    if (last) return true;
    start = end + 1;
  }
}

bool TNUpdate::PripravSoubory() {
  std::vector<TNString> nazvy;
  std::vector<TNString> slozky;
  // Names and folders are paired by position; a name without a folder gets the empty one, and
  // extra folders are ignored.
  if (!RozdelSeznam(SeznamSouboru, nazvy) || !RozdelSeznam(SeznamSlozek, slozky)) return false;
  std::vector<TNSouborAktualizace> soubory(nazvy.size());
  for (size_t i = 0; i < nazvy.size(); ++i) {
    soubory[i].Nazev = nazvy[i];
    if (i < slozky.size()) soubory[i].Slozka = slozky[i];
    // A name that climbs out of the version folder or a folder out of the program folder
    // is not ours to write.
    if (!PlatnyNazev(soubory[i].Nazev) || !PlatnaSlozka(soubory[i].Slozka)) {
      Loguj("Update error: refused file ",
            soubory[i].Nazev.Str() + " in folder " + soubory[i].Slozka.Str());
      return false;
    }
  }
  // Soubory is replaced only when every pair passed, so a refused list leaves the old entries.
  Soubory = std::move(soubory);
  return true;
}

// --- paths --------------------------------------------------------------------------------

std::string TNUpdate::SlozkaVerze() const {
  // With the update folder "/u/" and version 512: "/u/512/".
  return okoli_.slozkaAktualizace + Cislo(NovaVerze) + "/";
}

std::string TNUpdate::CestaSouboru(int32_t index) const {
  return SlozkaVerze() + Soubory[static_cast<size_t>(index)].Nazev.Str();
}

std::string TNUpdate::CestaPodpisu(int32_t index) const {
  // Beside the version folder, so that no name of the update can meet a signature's name.
  return okoli_.slozkaAktualizace + Cislo(NovaVerze) + "-sig/" +
         Soubory[static_cast<size_t>(index)].Nazev.Str() + ".sig";
}

std::string TNUpdate::PodepsanaData(int32_t verze, const TNString& slozka, const TNString& nazev,
                                    const std::string& obsah) {
  // The signed text ties the bytes to version, folder and name: version 512, folder "lib", name
  // "a.so" gives "kurk3-update\n512\nlib\na.so\n" and the file's bytes. A signed file moved to
  // another name, folder or version no longer verifies.
  std::string data =
      "kurk3-update\n" + Cislo(verze) + "\n" + slozka.Str() + "\n" + nazev.Str() + "\n";
  data += obsah;
  return data;
}

std::string TNUpdate::Url(const std::string& soubor, int32_t od) const {
  const TNString nazev(soubor.c_str(), static_cast<int32_t>(soubor.size()));
  // The base is the state's ZakladniAdresa, the one the server gave for this version, not the
  // context's.
  std::string url = ZakladniAdresa.Str() + "download.php?File=";
  url += BezpecnyVDotazu(nazev) ? soubor : TNWeb::ZakodujUrl(nazev).Str();
  // From is the byte offset to resume at, e.g. "&From=1000" once 1000 bytes are on disk; MaxLength
  // bounds one chunk.
  url += "&Version=" + Cislo(NovaVerze) + "&From=" + Cislo(od) + "&MaxLength=" + Cislo(kMaxDelka) +
         "&AppID=" + Cislo(okoli_.cisloAplikace) + "&AppPrefix=" + okoli_.prefixAplikace;
  return url;
}

// --- helpers ------------------------------------------------------------------------------

void TNUpdate::Zastav() {
  {
    // Setting the flag under the lock before notifying keeps Cekej from missing the wake-up
    // between its check of the flag and its wait.
    std::lock_guard<std::mutex> lock(stopLock_);
    Ukoncit.store(true);
  }
  stopSignal_.notify_all();
}

bool TNUpdate::Cekej(int32_t ms) {
  if (Ukoncit.load()) return false;
  // A wait supplied by the host replaces the condition variable; the flag is checked again after
  // it returns.
  if (okoli_.Cekej) return okoli_.Cekej(ms) && !Ukoncit.load();
  std::unique_lock<std::mutex> lock(stopLock_);
  stopSignal_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Ukoncit.load(); });
  // False when stopped before or during the pause, true when the whole pause passed.
  return !Ukoncit.load();
}

void TNUpdate::Hlavni(std::function<void()> fn) {
  // With no NaHlavni given, fn runs at once on the calling thread.
  if (okoli_.NaHlavni) {
    okoli_.NaHlavni(std::move(fn));
  } else {
    fn();
  }
}

void TNUpdate::Loguj(const char* zprava, const std::string& text) {
  if (okoli_.log != nullptr) okoli_.log->Log(zprava, text.c_str());
}

void TNUpdate::Upozorni() {
  // Once per TNUpdate object: later failures log but do not notify again.
  if (upozorneno_) return;
  upozorneno_ = true;
  if (okoli_.udalosti) okoli_.udalosti->NewVersionNotice();
}

TNString TNUpdate::Pozadavek(const std::string& url, TNWebData& odpoved) {
  TNWeb web;
  // A new TNWeb per request, with the proxy of the current settings and the stop flag handed to
  // it; the reply is copied only when there was one, and the result text is returned either way.
  if (okoli_.nastaveni != nullptr) web.Proxy = TNProxy::FromSettings(*okoli_.nastaveni);
  web.Preruseni = &Ukoncit;
  web.Posli(TNString(url.c_str(), static_cast<int32_t>(url.size())), "GET", true, false, false,
            false);
  if (web.Odpoved) odpoved.Kopiruj(*web.Odpoved);
  return web.Vysledek;
}

// --- download -----------------------------------------------------------------------------

bool TNUpdate::OtevriVerzi(const char* pripona, bool vytvor, TNFolder& out) const {
  if (okoli_.slozkaAktualizace.empty()) return false;
  if (vytvor) TNFileSystem::MakeFolders(okoli_.slozkaAktualizace);
  TNFolder slozka;
  // Opens "<version><suffix>" in the update folder, e.g. "512" or "512-sig", creating both when
  // vytvor is set.
  return slozka.Open(okoli_.slozkaAktualizace) &&
         slozka.OpenSub(Cislo(NovaVerze) + pripona, vytvor, out);
}

std::string TNUpdate::Odkaz() const {
  TNFolder slozka;
  if (okoli_.slozkaAktualizace.empty() || !slozka.Open(okoli_.slozkaAktualizace)) return {};
  // The first link found in the update folder itself, or an empty string.
  const std::vector<std::string> odkazy = slozka.Links(1);
  return odkazy.empty() ? std::string() : odkazy.front();
}

bool TNUpdate::ObsahujeOdkaz() {
  // A link would carry a download or an installation to whatever it names.
  const std::string odkaz = Odkaz();
  if (odkaz.empty()) return false;
  // Only Chyba and the log are set here; no notice is raised.
  Chyba = "Ve složce aktualizací " + okoli_.slozkaAktualizace + " je odkaz \"" + odkaz +
          "\"; dokud jej neodstraníte, aktualizace se nestahuje ani neinstaluje.";
  Loguj("Update error: link in the update folder: ", TNText::Utf8ToCp1250(odkaz));
  return true;
}

void TNUpdate::Odmitni(const std::string& chyba, const std::string& log) {
  // Chyba for the person, the log line in English, and the one-time new-version notice.
  Chyba = chyba;
  Loguj("Update error: ", log);
  Upozorni();
}

bool TNUpdate::StahniAktualizaci(int32_t novaVerze, const TNString& zakladniAdresa,
                                 const TNString& seznamSlozek, const TNString& seznamSouboru) {
  // A link in the update folder stops everything before the state is read.
  Chyba.clear();
  if (ObsahujeOdkaz()) return false;
  Nacti();
  // A ready update of a version this program has reached already is only a leftover.
  if (Zahajeno && Dokonceno && NovaVerze > okoli_.cisloVerze) return true;
  // The saved progress is resumed only for the version the server now offers and only when it is
  // newer than this program; otherwise the state starts afresh from the server's lists and is
  // saved, unless a name or folder is refused.
  if (NovaVerze != novaVerze || NovaVerze <= okoli_.cisloVerze) {
    Soubory.clear();
    NovaVerze = novaVerze;
    ZakladniAdresa = zakladniAdresa;
    SeznamSouboru = seznamSouboru;
    SeznamSlozek = seznamSlozek;
    Zahajeno = false;
    Dokonceno = false;
    if (!PripravSoubory()) return false;
    Uloz();
  }
  Zahajeno = true;
  Dokonceno = false;
  // Files are fetched in order; the first failure ends the run, and what was saved so far is
  // resumed next time.
  for (int32_t i = 0; i < static_cast<int32_t>(Soubory.size()); ++i) {
    if (!StahniSoubor(i)) return false;
  }
  Dokonceno = true;
  Uloz();
  return true;
}

bool TNUpdate::StahniSoubor(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Soubory.size())) return false;
  TNSouborAktualizace& soubor = Soubory[static_cast<size_t>(index)];
  // A file already downloaded and verified is not fetched again.
  if (soubor.Stazen) return true;
  // update.dat may have been edited: its names are checked as the server's are.
  if (!PlatnyNazev(soubor.Nazev)) return false;
  const std::string nazev = soubor.Nazev.Str();
  const std::string jmeno = "\"" + TNText::Cp1250ToUtf8(soubor.Nazev.View()) + "\"";
  const std::string cesta = CestaSouboru(index);
  int32_t pauza = kPrvniPauza;
  int prazdnych = 0;
  for (;;) {
    if (Ukoncit.load()) return false;
    if (ObsahujeOdkaz()) return false;
    TNFolder verze;
    // Each pass reopens the version folder and takes the bytes already on disk as the resume
    // point, so an interrupted run continues where the file ends.
    const bool otevreno = OtevriVerzi("", true, verze);
    const TNFolder::Kind druh = verze.KindOf(nazev);
    if (otevreno && druh != TNFolder::Kind::Missing && druh != TNFolder::Kind::File) {
      Odmitni("Na místě souboru " + jmeno + " aktualizace je něco jiného než soubor.",
              "no file in place of " + nazev);
      return false;
    }
    soubor.Hotovo = static_cast<int32_t>(std::clamp<int64_t>(verze.Size(nazev), 0, INT32_MAX));
    if (okoli_.udalosti) okoli_.udalosti->SetVersionPanel(TNBarvaVerze::Stribrna, kStahuje);
    TNWebData data;
    const TNString odpoved = Pozadavek(Url(nazev, soubor.Hotovo), data);
    int32_t hotovo = 0;
    bool pridano = false;
    bool prijato = false;  // a well-formed answer
    bool odmitnuto = false;
    if (!odpoved.IsEmpty()) {
      Loguj("Update result: ", ProLog(odpoved));
      // An ErrorCode answer counts neither as well-formed nor as added, so it never reaches
      // kMaxPrazdnych; only the pause grows.
      if (data.Najdi("ErrorCode") >= 0) {
        Upozorni();
      } else {
        const int32_t iVelikost = data.Najdi("FileSize");
        const int32_t iDelka = iVelikost >= 0 ? data.Najdi("DataLength") : -1;
        const int32_t iKonec = iDelka >= 0 ? data.Najdi("Finished") : -1;
        // iKonec is found only when FileSize and DataLength were found first, so all three exist
        // here.
        if (iKonec >= 0 && data[iVelikost].Cislo > kNejvetsiSoubor) {
          // A larger size (or one beyond any number) would fill the disk before it ended.
          Odmitni("Soubor " + jmeno +
                      " aktualizace je podle serveru větší než 256 MiB; stahování je zastaveno.",
                  "size beyond 256 MiB for " + nazev);
          odmitnuto = true;
        } else if (iKonec >= 0) {
          prijato = true;
          // The size is taken from each answer, not only the first.
          soubor.Velikost = data[iVelikost].Cislo;
          hotovo = data[iKonec].Cislo;
          const int32_t iData = data.Najdi("Data");
          if (iData >= 0) {
            if (soubor.Hotovo < soubor.Velikost) {
              Loguj("Saving to file: ", TNText::Utf8ToCp1250(cesta));
              const TNString& bajty = data[iData].Hodnota;
              // The file never grows beyond the size the server gives.
              const int32_t delka = std::min(bajty.Length(), soubor.Velikost - soubor.Hotovo);
              if (otevreno && verze.Append(nazev, bajty.c_str(), static_cast<size_t>(delka))) {
                soubor.Hotovo =
                    static_cast<int32_t>(std::clamp<int64_t>(verze.Size(nazev), 0, INT32_MAX));
                // Finished counts only once the file has reached the announced size; a short file
                // keeps being asked for.
                if (soubor.Hotovo < soubor.Velikost) hotovo = 0;
                pridano = delka > 0;
              } else {
                Loguj("Update error: ", "cannot write " + TNText::Utf8ToCp1250(cesta));
                Upozorni();
                // A write that failed is not a well-formed pass, so it waits longer but does not
                // count toward kMaxPrazdnych.
                prijato = false;
              }
            } else if (otevreno && druh == TNFolder::Kind::Missing) {
              // An empty file of the update is a file too.
              verze.WriteWhole(nazev, std::string());
            }
          }
        }
      }
    }
    if (okoli_.udalosti) okoli_.udalosti->SetVersionPanel(TNBarvaVerze::Cerna, std::string());
    if (odmitnuto) return false;
    // Non-zero only when the server said finished and the file holds its announced size.
    if (hotovo != 0) break;
    // A server whose size is never reached (or that never says the file is finished) would be
    // asked for ever.
    prazdnych = pridano ? 0 : prazdnych + (prijato ? 1 : 0);
    if (prazdnych >= kMaxPrazdnych) {
      Odmitni("Server neposílá další data souboru " + jmeno + " aktualizace (staženo " +
                  Cislo(soubor.Hotovo) + " z ohlášených " + Cislo(soubor.Velikost) +
                  " bajtů); stahování je zastaveno.",
              "no more data for " + nazev + " at " + Cislo(soubor.Hotovo) + " of " +
                  Cislo(soubor.Velikost));
      return false;
    }
    // A pass that brought nothing (no answer, an error, a full disk) waits longer each time,
    // so a server that is down or a disk that is full is not hammered.
    if (!Cekej(pauza)) return false;
    // Back to the first pause after data was added; otherwise doubled up to kNejdelsiPauza, e.g.
    // p, 2p, 4p and so on.
    pauza = pridano ? kPrvniPauza : std::min(pauza * 2, kNejdelsiPauza);
  }
  bool podepsano = false;
  int32_t pauzaPodpisu = kPrvniPauza;
  // Retried only while StahniPodpis asks for it; whether a signature was written is found by
  // OverSoubor reading it back.
  while (!StahniPodpis(index, podepsano)) {
    if (!Cekej(pauzaPodpisu)) return false;
    pauzaPodpisu = std::min(pauzaPodpisu * 2, kNejdelsiPauza);
  }
  if (!OverSoubor(index)) {
    // A file that changed on the server between two runs was resumed into a mix of both. It
    // is fetched whole by the next run, not resumed again.
    ZahodSoubor(index);
    // The reset progress is saved, so the next run does not resume the deleted file.
    Uloz();
    Chyba = "Soubor " + jmeno +
            " aktualizace nenese platný podpis výrobce; byl smazán a příští spuštění jej stáhne "
            "celý znovu.";
    Loguj("Update error: no valid signature, deleted ", nazev);
    return false;
  }
  soubor.Stazen = true;
  // Marked downloaded only after its signature verified, and saved at once.
  Uloz();
  if (okoli_.udalosti) okoli_.udalosti->SetVersionPanel(TNBarvaVerze::Modra, kPripraveno);
  return true;
}

bool TNUpdate::StahniPodpis(int32_t index, bool& hotovo) {
  hotovo = false;
  // A signature is fetched whole from offset 0.
  const std::string nazev = Soubory[static_cast<size_t>(index)].Nazev.Str() + ".sig";
  TNFolder podpisy;
  const bool otevreno = OtevriVerzi("-sig", true, podpisy);
  TNWebData data;
  const TNString odpoved = Pozadavek(Url(nazev, 0), data);
  // False, a retry, only when there was no answer or one with no fields at all; true means the
  // server's answer is final.
  if (odpoved.IsEmpty()) return false;
  const int32_t iVelikost = data.Najdi("FileSize");
  const int32_t iData = data.Najdi("Data");
  if (data.Najdi("ErrorCode") >= 0 || iVelikost < 0 || iData < 0) {
    // No signature: the file will be refused; an old one must not stand in.
    Loguj("Update error: no signature for ", Soubory[static_cast<size_t>(index)].Nazev.Str());
    podpisy.Remove(nazev);
    return data.Pocet() > 0;
  }
  const TNString& bajty = data[iData].Hodnota;
  // A length other than the announced one, or over kMaxPodpis, removes any old signature file so
  // it cannot stand in.
  if (bajty.Length() != data[iVelikost].Cislo || bajty.Length() > kMaxPodpis) {
    podpisy.Remove(nazev);
    return true;
  }
  hotovo = otevreno && podpisy.WriteWhole(nazev, bajty.Str());
  return true;
}

// --- installation ---------------------------------------------------------------------------

bool TNUpdate::JeInstalator() const {
  // An installer update is exactly one file named kInstalator.
  return Soubory.size() == 1 && Soubory[0].Nazev.Equals(kInstalator);
}

bool TNUpdate::MuzeKopirovat() const {
  // A folder of the user's own that its owner may write: an unpacked or portable copy. A
  // folder of the system (the package manager's) is left alone, even for root.
  const std::string& p = okoli_.slozkaProgramu;
  struct stat st {};
  // The program folder must be the user's own, have the owner's write bit, and be writable and
  // enterable by this process.
  return !p.empty() && TNFileSystem::IsOwnFolder(p) && ::stat(p.c_str(), &st) == 0 &&
         (st.st_mode & S_IWUSR) != 0 && ::access(p.c_str(), W_OK | X_OK) == 0;
}

bool TNUpdate::OverSoubor(int32_t index) const {
  const TNSouborAktualizace& s = Soubory[static_cast<size_t>(index)];
  // The names are checked again, as update.dat may have been edited; at most kNejvetsiSoubor bytes
  // of the file and kMaxPodpis of the signature are read.
  if (!PlatnyNazev(s.Nazev) || !PlatnaSlozka(s.Slozka)) return false;
  // Read without following a link: only what lies in the update folder itself counts.
  TNFolder soubory;
  TNFolder podpisy;
  std::string obsah;
  std::string podpis;
  if (!OtevriVerzi("", false, soubory) || !OtevriVerzi("-sig", false, podpisy) ||
      !soubory.ReadAll(s.Nazev.Str(), static_cast<size_t>(kNejvetsiSoubor), obsah) ||
      !podpisy.ReadAll(s.Nazev.Str() + ".sig", kMaxPodpis, podpis)) {
    return false;
  }
  // Verified against the deployment's public key, over the text PodepsanaData builds from the
  // version, folder, name and bytes.
  return TNCrypto::VerifyEd25519(okoli_.verejnyKlic,
                                 PodepsanaData(NovaVerze, s.Slozka, s.Nazev, obsah), podpis);
}

bool TNUpdate::OverPodpisy(std::string* jmeno) const {
  const std::string odkaz = Odkaz();
  if (!odkaz.empty()) {
    // jmeno names what failed: the link, or the first file whose check failed; it is cleared when
    // all passed.
    if (jmeno) *jmeno = odkaz;
    return false;
  }
  for (int32_t i = 0; i < static_cast<int32_t>(Soubory.size()); ++i) {
    if (jmeno) *jmeno = TNText::Cp1250ToUtf8(Soubory[static_cast<size_t>(i)].Nazev.View());
    if (!OverSoubor(i)) return false;
  }
  if (jmeno) jmeno->clear();
  return true;
}

void TNUpdate::ZahodSoubor(int32_t index) {
  TNSouborAktualizace& s = Soubory[static_cast<size_t>(index)];
  // File and signature are removed only for a valid name; the progress is reset either way, so the
  // next run fetches the file from byte 0.
  if (PlatnyNazev(s.Nazev)) {
    TNFolder soubory;
    TNFolder podpisy;
    if (OtevriVerzi("", false, soubory)) soubory.Remove(s.Nazev.Str());
    if (OtevriVerzi("-sig", false, podpisy)) podpisy.Remove(s.Nazev.Str() + ".sig");
  }
  s.Stazen = false;
  s.Hotovo = 0;
  // Not saved here; every caller saves afterwards.
  Dokonceno = false;
}

int32_t TNUpdate::ZahodNeoverene() {
  // Without a key nothing can be verified, and nothing is the files' fault.
  if (okoli_.verejnyKlic.empty() || !Odkaz().empty()) return 0;
  int32_t pocet = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(Soubory.size()); ++i) {
    // Each file that fails is dropped, and the count of dropped files is returned; the state is
    // saved once at the end.
    if (OverSoubor(i)) continue;
    ZahodSoubor(i);
    ++pocet;
  }
  if (pocet > 0) Uloz();
  return pocet;
}

bool TNUpdate::NainstalujAktualizaci() {
  bool vysledek = true;
  bool smazatStav = true;
  Chyba.clear();
  // Nothing happens unless a download was started and finished; then only the state file is
  // removed and true is returned.
  if (Zahajeno && Dokonceno && okoli_.verejnyKlic.empty()) {
    // Nothing can be verified: nothing is run or copied, and the next close does not ask again.
    Chyba =
        "Nasazení programu nemá klíč aktualizací (update_public_key); aktualizace se "
        "neinstaluje.";
    Loguj("Update not installed: ", "no update key in the deployment");
    vysledek = false;
  } else if (Zahajeno && Dokonceno && NovaVerze <= okoli_.cisloVerze) {
    Chyba = "Aktualizace na verzi " + Cislo(NovaVerze) + " není novější než tento program (" +
            Cislo(okoli_.cisloVerze) + "); neinstaluje se.";
    Loguj("Update not installed: version not newer than this program: ", Cislo(NovaVerze));
    vysledek = false;
  } else if (Zahajeno && Dokonceno) {
    std::string titulek;
    if (okoli_.Kurzor) okoli_.Kurzor(true);
    if (okoli_.Titulek) titulek = okoli_.Titulek();
    if (okoli_.NastavTitulek) okoli_.NastavTitulek("Dokončuji automatickou aktualizaci...");
    // Restores the title and the cursor; every exit path calls it before a message is shown.
    auto obnov = [&] {
      if (okoli_.NastavTitulek) okoli_.NastavTitulek(titulek);
      if (okoli_.Kurzor) okoli_.Kurzor(false);
    };

    // update.dat may have been edited since the download: every place is checked first.
    for (const TNSouborAktualizace& s : Soubory) {
      if (PlatnyNazev(s.Nazev) && PlatnaSlozka(s.Slozka)) continue;
      Loguj("Update error: refused file ", s.Nazev.Str() + " in folder " + s.Slozka.Str());
      obnov();
      MessageSink().Show("Aktualizaci nelze nainstalovat: soubor \"" +
                             TNText::Cp1250ToUtf8(s.Nazev.View()) +
                             "\" by ležel mimo složku "
                             "programu.",
                         "Chyba Automatické aktualizace", TNMsgIcon::Error, TNMsgButtons::Ok);
      return false;
    }
    const std::string odkaz = Odkaz();
    if (!odkaz.empty()) {
      // Neither read, run nor copied through a link; the state goes, the next run looks again.
      Loguj("Update error: link in the update folder: ", TNText::Utf8ToCp1250(odkaz));
      Chyba = "Ve složce aktualizací " + okoli_.slozkaAktualizace + " je odkaz \"" + odkaz +
              "\"; aktualizace se neinstaluje.";
      // The state file goes, so the next run checks the folder and downloads again.
      TNFileSystem::Remove(okoli_.slozkaAktualizace + kSouborStavu);
      obnov();
      MessageSink().Show("Aktualizaci nelze nainstalovat: " + Chyba,
                         "Chyba Automatické aktualizace", TNMsgIcon::Error, TNMsgButtons::Ok);
      return false;
    }
    std::string chybny;
    if (!OverPodpisy(&chybny)) {
      // Neither run nor copied. What failed is dropped, so the next run fetches it afresh.
      ZahodNeoverene();
      Dokonceno = false;
      Uloz();
      Loguj("Update error: no valid signature for ", TNText::Utf8ToCp1250(chybny));
      obnov();
      MessageSink().Show("Aktualizaci nelze nainstalovat: soubor \"" + chybny +
                             "\" nenese platný podpis výrobce.\nProgram zůstává v dosavadní "
                             "verzi; soubor bude stažen znovu.",
                         "Chyba Automatické aktualizace", TNMsgIcon::Error, TNMsgButtons::Ok);
      return false;
    }

    if (JeInstalator()) {
      const std::string cesta = CestaSouboru(0);
      // A folder starting with '?' selects the silent run, with kTichyParametr added to the
      // arguments.
      const bool ticho = Soubory[0].Slozka.View().substr(0, 1) == "?";
      const std::string zaver =
          "Pokud budete dotázáni na povolení spuštění tohoto souboru (systémem Windows, "
          "antiviriovým programem, firewallem atd.), spuštění neblokujte.\nPokud se aktualizace "
          "nezdaří, stáhněte si aktuální verzi programu z " +
          okoli_.webVyrobce + ".";
      const std::string text =
          ticho ? "Nyní proběhne automatická aktualizace programu spuštěním souboru:\n\n" + cesta +
                      "\n\n" + zaver
                : "Nyní bude spuštěna instalace aktualizace programu, kterou proveďte dle "
                  "instrukcí v okně jako běžnou instalaci. Aktualizace proběhne spuštěním "
                  "souboru:\n\n" +
                      cesta + "\n\n" + zaver;
      MessageSink().Show(text, "Spuštění aktualizace", TNMsgIcon::Info, TNMsgButtons::Ok);
      TNFolder verze;
      // The installer is made executable for its owner only before it is started.
      if (OtevriVerzi("", false, verze)) verze.SetMode(kInstalator, 0700);
      std::vector<std::string> argv{cesta};
      if (ticho) argv.emplace_back(kTichyParametr);
      bool spusteno = false;
      if (okoli_.SpustProgram) {
        spusteno = okoli_.SpustProgram(argv);
      } else {
        const pid_t pid = TNBrowser::Spawn(argv);
        spusteno = pid > 0;
        // The child is waited for on a detached thread, so the close does not wait for the
        // installer to end.
        if (spusteno) std::thread([pid] { TNBrowser::Wait(pid); }).detach();
      }
      obnov();
      if (!spusteno) {
        // Kept: the next close tries again.
        Loguj("Update error: cannot start ", TNText::Utf8ToCp1250(cesta));
        return false;
      }
      // Started once; whatever it does, it is not started again at the next close.
      TNFileSystem::Remove(okoli_.slozkaAktualizace + kSouborStavu);
      return true;
    }

    if (!MuzeKopirovat()) {
      // Installed by the system: its files are the package manager's to replace. The verified
      // files stay where they are for the user.
      Loguj("Update ready but the program folder is not writable: ",
            TNText::Utf8ToCp1250(SlozkaVerze()));
      obnov();
      // The state file is still removed at the end, so the next close does not try this again.
      vysledek = false;
    } else {
      for (int32_t i = 0; i < static_cast<int32_t>(Soubory.size()); ++i) {
        TNSouborAktualizace& s = Soubory[static_cast<size_t>(i)];
        std::string cil;
        // An empty or '?' folder means the program folder itself; any other is joined to it by
        // MakePath.
        const bool vProgramu = s.Slozka.IsEmpty() || s.Slozka.At(0) == '?';
        if (vProgramu) {
          cil = okoli_.slozkaProgramu;
        } else if (!TNCommon::MakePath(okoli_.slozkaProgramu, s.Slozka.c_str(), &cil)) {
          vysledek = false;
        }
        if (vysledek) {
          // The stored names are CP1250 and are turned into UTF-8 for the target path.
          cil += TNText::Cp1250ToUtf8(s.Nazev.View());
          // The copy lands under a temporary name beside the target and is renamed into
          // place: an interrupted install leaves the old file or the new one.
          vysledek = TNFileSystem::CopyFile(CestaSouboru(i), cil);
        }
        if (!vysledek) {
          Loguj("Update error: cannot install ", s.Nazev.Str());
          break;
        }
        s.Nainstalovan = true;
        // Each copied file is marked and saved at once, so the state records how far a failed
        // install got.
        Uloz();
      }
      obnov();
      if (!vysledek) {
        // A failed copy keeps the state file for the next close.
        smazatStav = false;
        MessageSink().Show(
            "Aktualizaci se nepodařilo dokončit.\nStáhněte si aktuální verzi programu z " +
                okoli_.webVyrobce + ".",
            "Chyba Automatické aktualizace", TNMsgIcon::Error, TNMsgButtons::Ok);
      }
    }
  }
  if (smazatStav) TNFileSystem::Remove(okoli_.slozkaAktualizace + kSouborStavu);
  return vysledek;
}
