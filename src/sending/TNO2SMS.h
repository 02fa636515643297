// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gateway 2: the O2 portal for free SMS over plain HTTP. Each part is one form post protected by
// a picture code; the form's hidden field is named by a script of the page. A refused part is
// started again, three attempts per part.
#include <cstdint>
#include <string>

#include "sending/TNBrana.h"

class TNO2SMS : public TNBrana {
 public:
  static constexpr int kPokusu = 3;
  int32_t Odesli(const TNOdesilaciKontext& k, TNBranaId brana) override;
  // The name of the hidden field on the home page: empty without the script's prefix, the
  // prefix alone when the field or its id is missing.
  static std::string SkrytePole(const std::string& stranka);
};
