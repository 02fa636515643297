// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message as the user composed it: what a send starts from. The composer model builds it;
// TNOdesilanaZprava::Napln checks it and takes it over. Texts are UTF-8, line breaks CR LF.
#include <string>

struct TNSlozenaZprava {
  std::string prijemce;       // the recipient box as typed (9 digits when valid)
  int brana = 0;              // gateway number, 1..6 when valid
  std::string text;           // the message text
  std::string jmenoKontaktu;  // name of the contact with that number, or empty
  bool archivovat = false;    // after a delivery: archive the message,
  bool vymazatText = false;   // renew the text,
  bool vymazatCislo = false;  // clear the recipient

  bool operator==(const TNSlozenaZprava&) const = default;
};
