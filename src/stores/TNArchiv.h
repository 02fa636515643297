// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archive of sent messages, in sms-archive.dat of the mail folder, listed newest first.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stores/TNZprava.h"

class TNDirs;

class TNArchiv {
 public:
  TNArchiv() = default;
  TNArchiv(const TNArchiv&) = delete;
  TNArchiv& operator=(const TNArchiv&) = delete;

  int32_t Pocet() const {
    Zajisti();
    return static_cast<int32_t>(zpravy_.size());
  }
  TNZprava& operator[](int32_t i) {
    Zajisti();
    return *zpravy_[static_cast<size_t>(i)];
  }
  const TNZprava& operator[](int32_t i) const {
    Zajisti();
    return *zpravy_[static_cast<size_t>(i)];
  }
  int32_t DalsiCislo() const {
    Zajisti();
    return dalsiCislo_;
  }

  bool Velikost(int32_t n);  // false for n < 0 or lack of memory
  // Also drops a load still waiting (NactiPozdeji): what it would bring is cleared anyway.
  void Vymaz();
  // A new message at the end with the next number; with stamp its time is now. Index or -1.
  int32_t Pridej(int32_t predvolba, const TNString& mobil, bool stamp, const TNString& text,
                 const TNString& jmeno, int32_t brana);
  void OznacVse(uint8_t oznaceni);
  int32_t PosledniNeoznaceny() const;
  void Prohod(int32_t i, int32_t j);
  // Removes the marked messages, then sorts with the requested order.
  void OdstranOznacene();
  bool VelikostPoradi(int32_t n);
  // Order 1 sorts by time of sending, newest first unless oldestFirst; messages of the same
  // second keep their order. Other orders leave everything as it is.
  void Serad(int32_t order, bool oldestFirst);

  // sms-archive.dat in dirs.ToMailFolder(). Nacti then imports once an archive that an earlier
  // version kept in the product folder: only while the mail folder has none, and the earlier
  // file is renamed "sms-archive.dat.imported" once its messages are saved in the mail folder.
  // saveImport false: an earlier archive is only read (for readers that must not write).
  bool Nacti(TNDirs& dirs, bool saveImport = true);
  // Nacti as the program starts: the folders are fixed now, the file is read when the archive
  // is first used (a send, the dialog, a save), so a large archive does not slow the start.
  void NactiPozdeji(TNDirs& dirs);
  bool CekaNaNacteni() const { return ceka_; }
  bool Uloz(TNDirs& dirs);
  // The last Uloz failed: what is in memory has not reached the file yet.
  bool Neulozeno() const { return neulozeno_; }
  // The file alone. Leaves the messages as they are when the file does not open or is of
  // another kind; keeps every complete message of a file cut short.
  bool NactiSoubor(const std::string& path);
  bool UlozSoubor(const std::string& path) const;

  std::vector<int32_t> poradi;   // display order: the dialog lists messages[poradi[i]]
  int32_t pozadovaneRazeni = 1;  // requested order: by time of sending
  bool pozadovaneOdNejstarsi = false;
  int32_t pouziteRazeni = -1;  // applied order, -1 before the first sort
  bool pouziteOdNejstarsi = false;
  bool nutnoRadit = true;  // needs sorting

 private:
  void Zajisti() const;
  bool NactiCesty(const std::string& mail, const std::string& earlier, bool saveImport);

  std::vector<std::unique_ptr<TNZprava>> zpravy_;
  int32_t dalsiCislo_ = 0;  // next message number
  bool ceka_ = false;       // a load is waiting for the first use
  bool neulozeno_ = false;
  std::string cekaMail_, cekaDrivejsi_;
};
