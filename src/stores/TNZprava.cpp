// SPDX-License-Identifier: GPL-3.0-or-later
#include "stores/TNZprava.h"

#include "core/TNCommon.h"
#include "core/TNRecord.h"

// Reads the fields in the order and widths Zapis writes them. The integer reads are not checked
// one by one; the final Failed() check catches a record cut inside them.
bool TNZprava::Cti(TNRecordReader& in) {
  cislo = TNCommon::ReadInt(4, in);
  if (!odeslano.ReadDateTime(in, true, false)) return false;
  odeslano.millisecond = 0;
  predvolba = TNCommon::ReadInt(2, in);
  if (!mobil.ReadFrom(in, true, 8, true)) return false;
  brana = TNCommon::ReadInt(2, in);
  if (!jmeno.ReadFrom(in, true, 8, true)) return false;
  if (!text.ReadFrom(in, true, 16, true)) return false;
  return !in.Failed();
}

// The message text is written with width 16 and the other texts with 8, and Cti must use the same
// widths. oznaceni is not written.
void TNZprava::Zapis(TNRecordWriter& out) const {
  TNCommon::WriteInt(cislo, 4, out);
  odeslano.WriteDateTime(out, true, false);
  TNCommon::WriteInt(predvolba, 2, out);
  mobil.WriteTo(out, true, 8, true);
  TNCommon::WriteInt(brana, 2, out);
  jmeno.WriteTo(out, true, 8, true);
  text.WriteTo(out, true, 16, true);
}
