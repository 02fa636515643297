// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The address book: contacts in contacts.dat of the contacts folder, the contact being edited,
// the display order the windows list by, and the list positions they keep. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stores/TNKontakt.h"

class TNCommon;
class TNDirs;

class TNKontakty {
 public:
  TNKontakty() = default;
  TNKontakty(const TNKontakty&) = delete;
  TNKontakty& operator=(const TNKontakty&) = delete;

  // The collation table names sort by; without one every name byte ranks as missing.
  void NastavPorovnani(const TNCommon* common) { common_ = common; }

  int32_t Pocet() const { return static_cast<int32_t>(kontakty_.size()); }
  TNKontakt& operator[](int32_t i) { return *kontakty_[static_cast<size_t>(i)]; }
  const TNKontakt& operator[](int32_t i) const { return *kontakty_[static_cast<size_t>(i)]; }

  bool Velikost(int32_t n);  // false for n < 0 or lack of memory
  void Vymaz();
  // The new contact's index, kNedostatekPameti, or kCislaVycerpana when a contact already has
  // the largest number there is. The new number is above every contact's, whatever the file's
  // header says.
  int32_t Pridej(const TNString& jmeno);
  static constexpr int32_t kNedostatekPameti = -1;
  static constexpr int32_t kCislaVycerpana = -2;
  static constexpr const char* kCislaVycerpanaText =
      "Kontakt nelze přidat: adresář už vydal nejvyšší možné číslo kontaktu (2147483647).";
  void OznacVse(uint8_t oznaceni);
  int32_t PosledniNeoznaceny() const;
  void Prohod(int32_t i, int32_t j);
  // Removes the marked contacts (the last unmarked one takes a removed one's place), then
  // sorts with the requested order.
  void OdstranOznacene();
  bool VelikostPoradi(int32_t n);
  // Mode 0 sorts the contacts themselves by name (stable: equal names keep their order),
  // mode 1 keeps them as stored; both reset the display order to 0..n-1.
  void Serad(int32_t mode, bool sestupne);
  // Field 7 (mobile number) only; the first contact at or after `od` with that number, or -1.
  int32_t NajdiCislo(const TNString& cislo, int32_t pole, int32_t od) const;

  // contacts.dat in dirs.ToContactsFolder(). Nacti leaves the contacts as they are when the
  // file does not open or is of another kind; it keeps every complete contact of a file cut
  // short. Uloz gives false when the file could not be written.
  bool Nacti(TNDirs& dirs);
  bool Uloz(TNDirs& dirs);
  // The last Uloz failed: what is in memory has not reached the file yet.
  bool Neulozeno() const { return neulozeno_; }
  bool NactiSoubor(const std::string& path);
  // Starts reading a contacts file on a thread of its own (the start does it before the window
  // is built). The next NactiSoubor of that path takes what was read when the file is still the
  // same file, unchanged since, and reads it again otherwise.
  static void PredNactiSoubor(const std::string& path);
  static void PredNacti(TNDirs& dirs);
  // Waits for the thread of PredNactiSoubor (before the program ends).
  static void PockejNaPredNacteni();
  bool UlozSoubor(const std::string& path) const;

  TNKontakt upravovany;          // the dialog's edit buffer
  int32_t dalsiCislo = 0;        // next contact number
  std::vector<int32_t> poradi;   // display order: the windows list contacts[poradi[i]]
  int32_t pozadovaneRazeni = 0;  // requested order (0 by name)
  bool pozadovaneSestupne = false;
  int32_t pouziteRazeni = -1;  // applied order, -1 before the first sort
  bool pouziteSestupne = false;
  bool nutnoRadit = true;  // needs sorting

 private:
  std::vector<std::unique_ptr<TNKontakt>> kontakty_;
  const TNCommon* common_ = nullptr;
  bool neulozeno_ = false;
};
