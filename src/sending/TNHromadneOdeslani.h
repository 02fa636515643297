// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A send to several recipients: one message each, in order, the same composed message with only
// the recipient changed. It holds the order and the outcomes; whoever drives it starts each send
// (the window or the terminal) and reports the result back. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sending/TNSlozenaZprava.h"

class TNKontakty;

struct TNAdresat {
  std::string cislo;  // as given: a number in any form TNSkladani::DevetCislic takes
  std::string popis;  // how the recipient is named in errors and in the summary (may be empty)
};

class TNHromadneOdeslani {
 public:
  static constexpr size_t kMaxPrijemcu = 100;

  // The recipient box holds several recipients: commas or semicolons separate them.
  static bool JeSeznam(std::string_view pole);
  // The recipients of such a box in the order typed, spaces around each ignored, empty ones
  // skipped. A number stays as typed (popis: the name of its contact, when there is one); a
  // contact's name becomes that contact's number with the name in popis. A name no contact has,
  // or several have, is named in chyby.
  static std::vector<TNAdresat> Rozloz(std::string_view pole, const TNKontakty* kontakty,
                                       std::vector<std::string>& chyby);
  // The box text of these recipients: a contact's name where it stands for that contact
  // alone and holds no separator, else the number. A lone recipient is its number, which the
  // box takes as one recipient does.
  static std::string Pole(const std::vector<TNAdresat>& prijemci, const TNKontakty* kontakty);

  // The messages that may not be sent at all: too many recipients, then one line per number
  // that is no mobile number. Empty when the send may start.
  static std::vector<std::string> Chyby(const std::vector<TNAdresat>& prijemci);

  // zprava.brana 0: each message keeps the gateway its recipient would get on its own (the
  // contact's, else the prefix's). Recipients are taken as checked by Chyby; a number given
  // twice gets one message.
  TNHromadneOdeslani(TNSlozenaZprava zprava, const std::vector<TNAdresat>& prijemci);

  size_t Celkem() const { return prijemci_.size(); }
  const TNSlozenaZprava& Zaklad() const { return zprava_; }
  size_t Odeslano() const;
  // True once every message had its turn or the send was cancelled.
  bool Hotovo() const { return zruseno_ || dalsi_ >= prijemci_.size(); }
  // The message of recipient i (i < Celkem()) and of the next one (only while !Hotovo()).
  TNSlozenaZprava Zprava(size_t i) const;
  TNSlozenaZprava Dalsi() const { return Zprava(dalsi_); }
  const TNAdresat& Adresat(size_t i) const { return prijemci_[i]; }
  // How many had their turn.
  size_t Poradi() const { return dalsi_; }
  // The result of the next recipient's message (kDoruceno when delivered); moves on.
  void Vysledek(int32_t kod);
  // The rest is not sent.
  void Zrus() { zruseno_ = true; }
  bool Zruseno() const { return zruseno_; }
  // Those without a delivery: failed, and after a cancel those not tried.
  std::vector<TNAdresat> Nedorucene() const;
  // "Odesláno N z M".
  std::string Souhrn() const;

 private:
  TNSlozenaZprava zprava_;
  std::vector<TNAdresat> prijemci_;  // numbers as nine digits
  std::vector<bool> doruceno_;
  size_t dalsi_ = 0;
  bool zruseno_ = false;
};
