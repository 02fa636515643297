// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application context without the windows: the process-wide objects every subsystem
// shares, built in their fixed order and destroyed in the reverse one, and the start-up steps
// that need no window. The Qt program and kurk3-cli both build one.
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/TNString.h"
#include "sending/TNBrana.h"

class TNCommon;
class TNDirs;
class TNSetup;
class TNOdesilanaZprava;
class TNGlobal;
class TNInstanceLock;
class TNKontakty;
class TNSkupiny;
class TNFronta;
class TNUsers;
class TNMTSQL;
class TNAppDatabases;
class TNArchiv;
class TNComposer;
class TNNastaveni;

class TNKontext {
 public:
  TNKontext();
  ~TNKontext();
  TNKontext(const TNKontext&) = delete;
  TNKontext& operator=(const TNKontext&) = delete;

  // Identity values.
  static constexpr const char* kMaker = "Quenlor";
  static constexpr const char* kTitleToken = "KURK3";
  static constexpr const char* kAppPrefix = "kurk3";
  static constexpr int32_t kAppNumber = 5;
  static constexpr const char* kDefaultProfile = "Admin";

  int32_t CisloAplikace = 0;  // set by the start-up
  TNString TitulProduktu;     // "SMS Kurýrek 3"
  TNString ZakladniAdresa;    // home server + "/products/sms-pigeon/" + "app01/"
  TNString PrefixAplikace;    // "kurk3"

  // Deployment values of the send path (deployment.conf beside the program).
  std::string homeServer;
  std::string smsmanagerEndpoint = "https://http-api.smsmanager.cz";
  std::string smsmanagerWeb;
  std::string smsmanagerSupport;
  std::string homeServiceLabel;
  std::string makerWeb;
  std::string vodafonePortal;
  std::string o2Portal;
  std::string tmobilePortal;

  // Members, in their order of construction.
  std::unique_ptr<TNCommon> common;
  std::unique_ptr<TNDirs> dirs;
  std::unique_ptr<TNUsers> users;
  std::unique_ptr<TNMTSQL> mtsql;
  std::unique_ptr<TNAppDatabases> databases;  // with the advertisement row list
  std::unique_ptr<TNSetup> setup;
  std::unique_ptr<TNKontakty> kontakty;
  std::unique_ptr<TNSkupiny> skupiny;  // contact groups, in the groups database
  std::unique_ptr<TNFronta> fronta;    // messages to be sent later, beside the groups
  std::unique_ptr<TNArchiv> archiv;
  std::unique_ptr<TNOdesilanaZprava> zprava;
  std::unique_ptr<TNComposer> composer;  // the message being composed
  std::unique_ptr<TNGlobal> global;
  // What the window reads and changes of settings, profiles and folders.
  std::unique_ptr<TNNastaveni> nastaveni;

  // Deployment values (deployment.conf or $KURK3_DEPLOYMENT) into the fields above, and the
  // deployment's extra CA file for every HTTPS request.
  void NactiNasazeni();
  // The start-up steps that need no window (the deployment values first): log folder, folder names,
  // identity values, the collation table, portable mode, profiles, the "restart" parameter, base
  // address, the application tables, settings (and "CreditOK" off), referrer code, archive and
  // contacts, the log file of the message. The window runs its own steps around these (the letter
  // tables, "PocetSpusteni2" and StavAplikace belong to the window's start-up).
  void Spust(int argc, char** argv);
  // The program is ready: the worker may start its duties.
  void Pripraveno();
  // After a login: portable mode, settings, referrer code, contacts and archive read again
  // (every profile shares these files). The application tables stay as they are: the worker
  // may be refilling the advertisements, and no profile has tables of its own.
  void NactiProfil();
  // Writes the settings file; false when it could not be written.
  bool UlozNastaveni();
  // Writes the settings file as it is now on a thread of its own and returns at once (the
  // start's count of starts): the start does not wait for the disk, and a close that changed
  // nothing finds the file up to date. A failure is not told here: the settings differ from
  // the file then, so the next save writes them and tells. Only over an existing settings file,
  // and not while the one read at start is still to be set aside as damaged (the window's
  // first save does that).
  void UlozNastaveniNaPozadi();
  // Waits for a write of UlozNastaveniNaPozadi; true when there was none or it worked.
  bool DokonciUlozeniNaPozadi();
  // Writes the profile list (users.dat); false when it could not be written.
  bool UlozProfily();
  // The saves below are the window's: a file that could not be written is told through
  // MessageSink, naming its folder, and gives false. What was not written stays in memory, so
  // the next save that works writes it.
  // The settings and the profile list, as a page's Save writes them.
  bool UlozNastaveniAProfily();
  // The profile list, as the login and profile pages write it at once.
  bool UlozUzivatele();
  // The contacts and their groups, where they are kept.
  bool UlozKontakty();
  // The contact groups alone (the group page's changes).
  bool UlozSkupiny();
  // The queue of messages to be sent later (its changes are written at once).
  bool UlozFrontu();
  // The contacts (where they are kept) and the settings.
  bool UlozData();
  // Every store into the folders of the mode in force: the profile list, the settings, and the
  // contacts and archive where they are kept.
  bool UlozVse();
  // The close: the settings and the profile list, and the contacts and the archive whose last
  // save failed. A store that still cannot be written is named, with its folder and cause, in
  // one message (through MessageSink) before the program ends; the person may try again (after
  // freeing space, say) or end without it. True when everything was written.
  bool UlozPriUkonceni();
  // Portable mode on or off, with "portable.dat" written (a failure is told through
  // MessageSink). Turning it on does not happen without the file; turning it off does. True
  // when the file was written. The stores are not moved: UlozVse writes them into the new mode.
  bool NastavPortable(bool zapnout);
  // What a gateway flow needs of the context (the installation number is the controller's).
  TNOdesilaciKontext OdesilaciKontext();
  // The single-instance lock. A program started by the watchdog's restart waits up to ten
  // seconds for the old one to let go of it, since both run for a moment; so does any start
  // while a kurk3-cli command holds it.
  static bool ZiskejZamek(TNInstanceLock& lock, bool poRestartu);
  // Reads the contacts file of the start's profile ahead, on a thread of its own, while the
  // program builds its window; Spust takes what was read if the file has not changed since.
  static void PredNactiKontakty();
  // Starts this program's own executable again with the parameter "restart".
  static bool SpustRestart();
  // Path of "sms_log.txt" in the current user's product folder.
  std::string CestaLogu();

 private:
  // The locks of the data folders the window switched to (NastavPortable).
  std::vector<std::unique_ptr<TNInstanceLock>> zamkyRezimu_;
  std::future<bool> ulozeniNaPozadi_;
};
