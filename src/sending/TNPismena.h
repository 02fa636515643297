// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The letter table ("vodafone.crp") and the code-picture table ("o2.crp") of the program
// folder, loaded once at start-up. No flow consults them; they are kept for what reads them.
#include <cstdint>
#include <string>
#include <vector>

#include "core/TNString.h"

struct TNPismeno {
  int32_t sirka = 0;
  int32_t vyska = 0;
  uint32_t kod = 0;
  TNString popis;
  std::vector<std::vector<int32_t>> bunky;  // vyska rows of sirka cells
};

class TNPismena {
 public:
  int32_t Pocet() const { return static_cast<int32_t>(pismena_.size()); }
  const TNPismeno& operator[](int32_t i) const { return pismena_[static_cast<size_t>(i)]; }
  int32_t Aktualni = -1;  // 0 when the table is not empty

  // Reads the file; a missing or damaged file leaves the table empty (false).
  bool Nacti(const std::string& cesta);
  // Parses the bytes of a letter table; false (table empty) when they are damaged.
  bool NactiZBajtu(const std::string& data);
  void Vymaz();

 private:
  std::vector<TNPismeno> pismena_;
};

struct TNCryptogram {
  TNString text1;
  uint16_t cislo1 = 0;
  uint16_t cislo2 = 0;
  TNString text2;
};

class TNCryptograms {
 public:
  int32_t Pocet() const { return static_cast<int32_t>(zaznamy_.size()); }
  const TNCryptogram& operator[](int32_t i) const { return zaznamy_[static_cast<size_t>(i)]; }
  bool Nacti(const std::string& cesta);
  bool NactiZBajtu(const std::string& data);
  void Vymaz() { zaznamy_.clear(); }

 private:
  std::vector<TNCryptogram> zaznamy_;
};

// The process-wide tables and their start-up loaders (from the program folder).
TNPismena& GlobalniPismena();
TNCryptograms& GlobalniKryptogramy();
bool NactiPismena();
bool NactiKryptogramy();
