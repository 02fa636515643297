// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One sent message of the archive.
#include <cstdint>

#include "core/TNString.h"
#include "core/TNTime.h"

class TNRecordReader;
class TNRecordWriter;

class TNZprava {
 public:
  // One message in the file form. Cti gives false when the bytes end inside the record.
  bool Cti(TNRecordReader& in);
  void Zapis(TNRecordWriter& out) const;

  uint8_t oznaceni = 0;   // to be removed; never stored
  int32_t cislo = -1;     // message number
  TNTime odeslano;        // time of sending, to the second
  int32_t predvolba = 0;  // index of the country prefix list, 0 is "+420"; two bytes
  TNString mobil;         // mobile number without the prefix
  int32_t brana = 0;      // gateway that sent it; two bytes
  TNString jmeno;         // recipient's contact name, empty for no contact
  TNString text;          // the whole message text
};
