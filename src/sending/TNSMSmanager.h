// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gateways 5 ("high") and 6 ("lowcost") of the SMSmanager service: one GET per message answered
// with "OK|..." or "ERROR|<number>", and the account request that reads the credit and the
// account's sender number. Keeps no state between requests.
#include <cstdint>
#include <string>

#include "core/TNString.h"
#include "sending/TNBrana.h"

class TNSMSmanager : public TNBrana {
 public:
  int32_t Odesli(const TNOdesilaciKontext& k, TNBranaId brana) override;
  int32_t OdesliHigh(const TNOdesilaciKontext& k) { return Odesli(k, TNBranaId::SMSmanagerHigh); }
  int32_t OdesliLowcost(const TNOdesilaciKontext& k) {
    return Odesli(k, TNBranaId::SMSmanagerLowcost);
  }
  // False when the request did not complete or the service refused it ("ERROR|..."); then
  // the stored credit and sender stay as they were.
  bool ZjistiUcet(const TNOdesilaciKontext& k);
  // Reports an "ERROR|" reply as progress lines and returns its number; 0 when the body has
  // no error marker (or no digits after it).
  int32_t ChybaSMSmanager(const TNOdesilaciKontext& k, const TNString& body);

  // The "/Send" address for either route (text already without diacritics).
  static std::string AdresaOdeslani(const TNOdesilaciKontext& k, TNBranaId brana,
                                    const TNString& text);
  static std::string AdresaUctu(const TNOdesilaciKontext& k);
  // 40 lower-case hex digits of the SHA-1 of the password's bytes (Windows-1250).
  static std::string HesloOtisk(const TNString& heslo);
  static std::string Koncovy(const std::string& endpoint);
};
