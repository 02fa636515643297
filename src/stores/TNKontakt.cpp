// SPDX-License-Identifier: GPL-3.0-or-later
#include "stores/TNKontakt.h"

#include "core/TNCommon.h"
#include "core/TNRecord.h"

void TNKontakt::Vymaz() {
  // The mark is cleared too, whereas KopirujZ leaves it as it was.
  oznaceni = 0;
  cislo = -1;
  jmeno.Clear();
  pohlavi = 0;
  narozeni = TNTime();
  upozornovat = 0;
  rezerva.Clear();
  predvolba = 0;
  mobil.Clear();
  brana = 0;
  email.Clear();
  poznamka.Clear();
}

void TNKontakt::KopirujZ(const TNKontakt& other) {
  if (&other == this) return;
  cislo = other.cislo;
  jmeno = other.jmeno;
  pohlavi = other.pohlavi;
  narozeni = other.narozeni;
  upozornovat = other.upozornovat;
  rezerva = other.rezerva;
  predvolba = other.predvolba;
  mobil = other.mobil;
  brana = other.brana;
  email = other.email;
  poznamka = other.poznamka;
}

// Reads the fields in exactly the order and byte widths that Zapis writes them (number 4, sex 1,
// prefix 2, gateway 2). Changing one side without the other misreads every later field.
bool TNKontakt::Cti(TNRecordReader& in) {
  cislo = TNCommon::ReadInt(4, in);
  if (!jmeno.ReadFrom(in, true, 8, true)) return false;
  pohlavi = TNCommon::ReadInt(1, in);
  if (!narozeni.ReadDate(in)) return false;
  upozornovat = in.ReadBool() ? 1 : 0;
  if (!rezerva.ReadFrom(in, true, 32, true)) return false;
  predvolba = TNCommon::ReadInt(2, in);
  if (!mobil.ReadFrom(in, true, 8, true)) return false;
  brana = TNCommon::ReadInt(2, in);
  if (!email.ReadFrom(in, true, 8, true)) return false;
  if (!poznamka.ReadFrom(in, true, 16, true)) return false;
  // The integer reads return no status of their own, so a short read among them is caught only by
  // the reader's failed state here.
  return !in.Failed();
}

void TNKontakt::Zapis(TNRecordWriter& out) const {
  TNCommon::WriteInt(cislo, 4, out);
  jmeno.WriteTo(out, true, 8, true);
  TNCommon::WriteInt(pohlavi, 1, out);
  narozeni.WriteDate(out);
  // Any nonzero value is written as true, so it reads back as 1.
  out.WriteBool(upozornovat != 0);
  rezerva.WriteTo(out, true, 32, true);
  TNCommon::WriteInt(predvolba, 2, out);
  mobil.WriteTo(out, true, 8, true);
  TNCommon::WriteInt(brana, 2, out);
  email.WriteTo(out, true, 8, true);
  poznamka.WriteTo(out, true, 16, true);
}
