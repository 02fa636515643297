// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/TNKontext.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/TNCommon.h"
#include "core/TNDeployment.h"
#include "core/TNDirs.h"
#include "core/TNMessageSink.h"
#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNNastaveni.h"
#include "platform/TNBrowser.h"
#include "platform/TNDataFile.h"
#include "platform/TNFileSystem.h"
#include "platform/TNHttpClient.h"
#include "platform/TNInstanceLock.h"
#include "platform/TNUserFolders.h"
#include "sending/TNComposer.h"
#include "sending/TNOdesilanaZprava.h"
#include "stores/TNArchiv.h"
#include "stores/TNFronta.h"
#include "stores/TNKliceNastaveni.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"
#include "stores/TNSkupiny.h"
#include "stores/TNUsers.h"
#include "tabledb/TNAppDatabases.h"
#include "tabledb/TNMTSQL.h"

TNKontext::TNKontext() {
  common = std::make_unique<TNCommon>();
  dirs = std::make_unique<TNDirs>();
  users = std::make_unique<TNUsers>();
  mtsql = std::make_unique<TNMTSQL>();
  databases = std::make_unique<TNAppDatabases>();
  setup = std::make_unique<TNSetup>();
  kontakty = std::make_unique<TNKontakty>();
  kontakty->NastavPorovnani(common.get());
  skupiny = std::make_unique<TNSkupiny>(databases->groups);
  fronta = std::make_unique<TNFronta>();
  archiv = std::make_unique<TNArchiv>();
  zprava = std::make_unique<TNOdesilanaZprava>();
  composer = std::make_unique<TNComposer>(*setup, kontakty.get(), archiv.get());
  global = std::make_unique<TNGlobal>(*this);
  global->SpustitRestart = [] { return SpustRestart(); };
  nastaveni = std::make_unique<TNNastaveni>(*this);
}

void TNKontext::PredNactiKontakty() {
  // The folders Spust settles on before it reads the contacts.
  TNDirs slozky;
  slozky.company = kMaker;
  slozky.product = kTitleToken;
  slozky.profile = kDefaultProfile;
  slozky.ReadPortable();
  TNKontakty::PredNacti(slozky);
}

bool TNKontext::ZiskejZamek(TNInstanceLock& lock, bool poRestartu) {
  // A data folder where no lock file can be made cannot be written at all: nothing to guard.
  if (lock.Acquire() || lock.Unavailable()) return true;
  // A kurk3-cli command holds the lock only while it changes the data: wait for it rather than
  // take it for another copy of the program.
  if (!poRestartu && lock.Holder() != "kurk3-cli") return false;
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (lock.Acquire()) return true;
  }
  return false;
}

bool TNKontext::SpustRestart() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return false;
  return TNBrowser::Spawn({self.string(), "restart"}) > 0;
}

TNKontext::~TNKontext() {
  DokonciUlozeniNaPozadi();
  // Reverse order; the controller stops its worker first.
  nastaveni.reset();
  global.reset();
  composer.reset();
  zprava.reset();
  archiv.reset();
  fronta.reset();
  skupiny.reset();
  kontakty.reset();
  setup.reset();
  databases.reset();
  mtsql.reset();
  users.reset();
  dirs.reset();
  common.reset();
}

void TNKontext::Spust(int argc, char** argv) {
  // The base address below is built from the deployment's home server.
  NactiNasazeni();
  // Log folder: the company folder of the all-users data, before the other names are set.
  dirs->product.clear();
  dirs->profile.clear();
  common->SetLogFolder(dirs->ToAllUsersFolder(false));
  dirs->company = kMaker;
  dirs->product = kTitleToken;
  dirs->profile = kDefaultProfile;
  CisloAplikace = kAppNumber;
  PrefixAplikace = kAppPrefix;
  const std::string program = dirs->ToProgramFolder();
  common->LoadCollation(program + "znaky.dat");
  dirs->ReadPortable();
  users->Load(*dirs);
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && std::strcmp(argv[i], "restart") == 0) global->PoRestartu.store(true);
  }
  TitulProduktu = TNText::FromUtf8("SMS Kurýrek 3");
  std::string home = homeServer;
  while (!home.empty() && home.back() == '/') home.pop_back();
  ZakladniAdresa = (home + "/products/sms-pigeon/app01/").c_str();
  databases->Prepare();
  dirs->ReadPortable();
  setup->Load(*dirs);
  Zmen(*setup, TNKlice::CreditOK, false);
  common->ReadReferrer(program);
  if (global->UlozitArchiv) archiv->NactiPozdeji(*dirs);  // read on first use
  if (global->UlozitKontakty) {
    kontakty->Nacti(*dirs);
    skupiny->Nacti(*dirs);
    fronta->Nacti(*dirs);
  }
  zprava->SetLogFile(CestaLogu());
  ShowDataFileNotices();
}

void TNKontext::NactiNasazeni() {
  TNDeployment d = TNDeployment::Current();
  homeServer = d.HomeServer();
  if (!d.SmsmanagerEndpoint().empty()) smsmanagerEndpoint = d.SmsmanagerEndpoint();
  smsmanagerWeb = d.SmsmanagerWeb();
  smsmanagerSupport = d.SmsmanagerSupport();
  homeServiceLabel = d.HomeServiceLabel();
  makerWeb = d.MakerWeb();
  vodafonePortal = d.VodafonePortal();
  o2Portal = d.O2Portal();
  tmobilePortal = d.TmobilePortal();
  if (!d.CaFile().empty()) TNHttpClient::SetDefaultCaFile(d.CaFile());
}

void TNKontext::Pripraveno() {
  global->StavAplikace.store(1);
}

void TNKontext::NactiProfil() {
  DokonciUlozeniNaPozadi();
  dirs->ReadPortable();
  setup->Reset();
  setup->Load(*dirs);
  common->ReadReferrer(dirs->ToProgramFolder());
  kontakty->Vymaz();
  skupiny->Vymaz();
  *fronta = TNFronta();
  if (global->UlozitKontakty) {
    kontakty->Nacti(*dirs);
    skupiny->Nacti(*dirs);
    fronta->Nacti(*dirs);
  }
  archiv->Vymaz();
  if (global->UlozitArchiv) archiv->Nacti(*dirs);
  ShowDataFileNotices();
}

bool TNKontext::UlozNastaveni() {
  return setup->Save(*dirs);
}

void TNKontext::UlozNastaveniNaPozadi() {
  DokonciUlozeniNaPozadi();
  const std::string cesta = dirs->ToUsersFolder(true, true) + "setup.dat";
  // The start replaces the file it read and creates none: with none, the close writes it.
  if (TNFileSystem::Size(cesta) < 0) return;
  for (const TNDataFile::Report& r : TNDataFile::Reports())
    if (r.path == cesta && r.keptAs.empty()) return;
  try {
    ulozeniNaPozadi_ =
        std::async(std::launch::async, [this, cesta] { return setup->SaveFile(cesta); });
  } catch (const std::system_error&) {
    // No thread to be had: the close writes the settings as before.
  }
}

bool TNKontext::DokonciUlozeniNaPozadi() {
  if (!ulozeniNaPozadi_.valid()) return true;
  try {
    return ulozeniNaPozadi_.get();
  } catch (const std::exception&) {
    return false;  // not written: the next save writes the settings and tells
  }
}

bool TNKontext::UlozProfily() {
  return !users || users->Save(*dirs);
}

namespace {

// A save that failed leaves the user's changes only in memory: said at once, not on the next
// start when they are gone.
bool Ohlas(bool zapsano, const char* co, std::string slozka) {
  // The folder paths end with a slash; the sentence ends with "!" right after the name.
  while (slozka.size() > 1 && slozka.back() == '/') slozka.pop_back();
  if (!zapsano)
    MessageSink().Show(std::string(co) + " se nepodařilo uložit do složky " + slozka + "!\n" +
                           WriteFailureSentence() +
                           " Dokud to nenapravíte, změny platí jen do ukončení programu.",
                       "Chyba při ukládání", TNMsgIcon::Error, TNMsgButtons::Ok);
  return zapsano;
}

}  // namespace

bool TNKontext::UlozNastaveniAProfily() {
  bool ok = Ohlas(UlozNastaveni(), "Nastavení", dirs->ToUsersFolder(true, true));
  return UlozUzivatele() && ok;
}

bool TNKontext::UlozUzivatele() {
  return Ohlas(UlozProfily(), "Seznam uživatelů", dirs->ToUsersFolder(false, false));
}

bool TNKontext::UlozKontakty() {
  if (!global->UlozitKontakty) return true;
  // One folder: a failure is told once, with the cause of the contacts' own write (the groups'
  // write after it would leave its own cause, or none when its file is already up to date).
  if (!kontakty->Uloz(*dirs)) {
    Ohlas(false, "Kontakty", dirs->ToContactsFolder());
    (void)skupiny->Uloz(*dirs);
    return false;
  }
  return Ohlas(skupiny->Uloz(*dirs), "Skupiny kontaktů", dirs->ToContactsFolder());
}

bool TNKontext::UlozSkupiny() {
  return !global->UlozitKontakty ||
         Ohlas(skupiny->Uloz(*dirs), "Skupiny kontaktů", dirs->ToContactsFolder());
}

bool TNKontext::UlozFrontu() {
  return !global->UlozitKontakty ||
         Ohlas(fronta->Uloz(*dirs), "Fronta zpráv", dirs->ToContactsFolder());
}

bool TNKontext::UlozData() {
  const bool ok = UlozKontakty();
  return Ohlas(UlozNastaveni(), "Nastavení", dirs->ToUsersFolder(true, true)) && ok;
}

bool TNKontext::UlozVse() {
  bool ok = UlozNastaveniAProfily();
  ok = UlozKontakty() && ok;
  ok = UlozFrontu() && ok;
  if (global->UlozitArchiv) ok = Ohlas(archiv->Uloz(*dirs), "Archiv", dirs->ToMailFolder()) && ok;
  return ok;
}

bool TNKontext::UlozPriUkonceni() {
  for (;;) {
    std::string chyby;
    auto zkus = [&chyby](bool zapsano, const char* co, std::string slozka) {
      if (zapsano) return;
      while (slozka.size() > 1 && slozka.back() == '/') slozka.pop_back();
      chyby += std::string(co) + " do složky " + slozka;
      const int chyba = TNFileSystem::LastWriteFailure().error;
      if (chyba != 0) chyby += ": " + TNFileSystem::WriteErrorText(chyba);
      chyby += ".\n";
    };
    zkus(UlozNastaveni(), "Nastavení", dirs->ToUsersFolder(true, true));
    zkus(UlozProfily(), "Seznam uživatelů", dirs->ToUsersFolder(false, false));
    if (global->UlozitKontakty && kontakty->Neulozeno())
      zkus(kontakty->Uloz(*dirs), "Kontakty", dirs->ToContactsFolder());
    if (global->UlozitArchiv && archiv->Neulozeno())
      zkus(archiv->Uloz(*dirs), "Archiv", dirs->ToMailFolder());
    if (chyby.empty()) return true;
    if (MessageSink().Show("Při ukončení programu se nepodařilo uložit:\n" + chyby +
                               "Neuložené změny se ukončením programu ztratí. Chcete uložení "
                               "zkusit znovu (nejprve uvolněte místo na disku nebo povolte "
                               "zápis do složky)?",
                           "Chyba při ukládání", TNMsgIcon::Error,
                           TNMsgButtons::YesNo) != TNMsgResult::Yes)
      return false;
  }
}

bool TNKontext::NastavPortable(bool zapnout) {
  dirs->Portable = zapnout;
  const bool zapsano = dirs->WritePortable(true);
  if (zapnout) dirs->Portable = zapsano;
  // kurk3-cli commands started from now on find the other mode's data folder: they must meet
  // the running window there too.
  if (zapsano) {
    auto zamek = std::make_unique<TNInstanceLock>(dirs->ToLockFile());
    if (zamek->Acquire()) zamkyRezimu_.push_back(std::move(zamek));
  }
  return zapsano;
}

std::string TNKontext::CestaLogu() {
  return dirs->ToUsersFolder(true, true) + "sms_log.txt";
}

TNOdesilaciKontext TNKontext::OdesilaciKontext() {
  // Pictures and saved pages of a send go into the temp folder of the mode and profile in force.
  TNUserFolders::SetPrivateTemp(dirs->ToTempFolder());
  TNOdesilaciKontext k;
  k.zprava = zprava.get();
  k.setup = setup.get();
  k.zakladniAdresa = ZakladniAdresa.Str();
  k.cisloAplikace = CisloAplikace;
  k.prefixAplikace = kAppPrefix;
  k.instId = global->InstID.load();
  k.smsmanagerEndpoint = smsmanagerEndpoint;
  k.smsmanagerWeb = smsmanagerWeb;
  k.smsmanagerSupport = smsmanagerSupport;
  k.vodafonePortal = vodafonePortal;
  k.o2Portal = o2Portal;
  k.tmobilePortal = tmobilePortal;
  k.ukoncit = &global->Ukoncit;
  return k;
}
