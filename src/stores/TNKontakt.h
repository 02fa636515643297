// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One contact of the address book.
#include <cstdint>

#include "core/TNString.h"
#include "core/TNTime.h"

class TNRecordReader;
class TNRecordWriter;

class TNKontakt {
 public:
  // Back to a new record: number -1, texts empty, default date, gateway and prefix 0.
  void Vymaz();
  // Every field except the mark.
  void KopirujZ(const TNKontakt& other);
  // One contact in the file form. Cti gives false when the bytes end inside the record.
  bool Cti(TNRecordReader& in);
  void Zapis(TNRecordWriter& out) const;

  uint8_t oznaceni = 0;     // to be removed; never stored
  int32_t cislo = -1;       // contact number
  TNString jmeno;           // full name
  int32_t pohlavi = 0;      // 0 not given, 1 female, 2 male; one byte in the file
  TNTime narozeni;          // date of birth (date part only)
  uint8_t upozornovat = 0;  // remind of the birthday
  TNString rezerva;         // reserved text, kept as read
  int32_t predvolba = 0;    // index of the country prefix list, 0 is "+420"; two bytes
  TNString mobil;           // mobile number without the prefix
  int32_t brana = 0;        // gateway number, 0 none; two bytes
  TNString email;
  TNString poznamka;  // note
};
