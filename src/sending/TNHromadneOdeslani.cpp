// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/TNHromadneOdeslani.h"

#include <utility>

#include "sending/TNBrana.h"
#include "sending/TNComposer.h"

std::vector<std::string> TNHromadneOdeslani::Chyby(const std::vector<TNAdresat>& prijemci) {
  std::vector<std::string> chyby;
  if (prijemci.size() > kMaxPrijemcu)
    chyby.push_back("Zprávu lze najednou poslat nejvýše " + std::to_string(kMaxPrijemcu) +
                    " příjemcům, zadáno jich je " + std::to_string(prijemci.size()) + ".");
  std::string devet;
  for (const TNAdresat& a : prijemci) {
    if (TNSkladani::DevetCislic(a.cislo, devet)) continue;
    const std::string chyba = TNSkladani::ChybaCisla(a.cislo);
    chyby.push_back(a.popis.empty() ? chyba : a.popis + ": " + chyba);
  }
  return chyby;
}

TNHromadneOdeslani::TNHromadneOdeslani(TNSlozenaZprava zprava,
                                       const std::vector<TNAdresat>& prijemci)
    : zprava_(std::move(zprava)) {
  for (const TNAdresat& a : prijemci) {
    TNAdresat p = a;
    if (!TNSkladani::DevetCislic(a.cislo, p.cislo)) p.cislo = a.cislo;
    bool dvakrat = false;
    for (const TNAdresat& q : prijemci_) dvakrat = dvakrat || q.cislo == p.cislo;
    if (!dvakrat) prijemci_.push_back(std::move(p));
  }
  doruceno_.assign(prijemci_.size(), false);
}

size_t TNHromadneOdeslani::Odeslano() const {
  size_t n = 0;
  for (bool d : doruceno_) n += d ? 1 : 0;
  return n;
}

TNSlozenaZprava TNHromadneOdeslani::Zprava(size_t i) const {
  TNSlozenaZprava z = zprava_;
  z.prijemce = prijemci_[i].cislo;
  z.jmenoKontaktu.clear();  // the recipient's own, found by whoever composes it
  return z;
}

void TNHromadneOdeslani::Vysledek(int32_t kod) {
  if (dalsi_ >= prijemci_.size()) return;
  doruceno_[dalsi_] = kod == TNVysledek::kDoruceno;
  ++dalsi_;
}

std::vector<TNAdresat> TNHromadneOdeslani::Nedorucene() const {
  std::vector<TNAdresat> n;
  for (size_t i = 0; i < prijemci_.size(); ++i)
    if (!doruceno_[i]) n.push_back(prijemci_[i]);
  return n;
}

std::string TNHromadneOdeslani::Souhrn() const {
  return "Odesláno " + std::to_string(Odeslano()) + " z " + std::to_string(Celkem());
}
