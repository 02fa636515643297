// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/TNHromadneOdeslani.h"

#include <utility>

#include "core/TNText.h"

#include "sending/TNBrana.h"
#include "sending/TNComposer.h"
#include "stores/TNKontakty.h"

namespace {

bool Oddelovac(char c) {
  return c == ',' || c == ';';
}

std::string_view Orizni(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

// The contacts of exactly that name.
std::vector<int32_t> PodleJmena(const TNKontakty* kontakty, std::string_view jmeno) {
  std::vector<int32_t> nalezene;
  if (!kontakty) return nalezene;
  for (int32_t i = 0; i < kontakty->Pocet(); ++i)
    if (TNText::ToUtf8((*kontakty)[i].jmeno) == jmeno) nalezene.push_back(i);
  return nalezene;
}

}  // namespace

bool TNHromadneOdeslani::JeSeznam(std::string_view pole) {
  for (char c : pole)
    if (Oddelovac(c)) return true;
  return false;
}

std::vector<TNAdresat> TNHromadneOdeslani::Rozloz(std::string_view pole, const TNKontakty* kontakty,
                                                  std::vector<std::string>& chyby) {
  std::vector<TNAdresat> prijemci;
  size_t od = 0;
  while (od <= pole.size()) {
    size_t konec = od;
    while (konec < pole.size() && !Oddelovac(pole[konec])) ++konec;
    const std::string_view polozka = Orizni(pole.substr(od, konec - od));
    od = konec + 1;
    if (polozka.empty()) continue;
    std::string devet;
    if (TNSkladani::DevetCislic(polozka, devet)) {
      TNAdresat a{std::string(polozka), ""};
      const int32_t i = kontakty ? kontakty->NajdiCislo(TNText::FromUtf8(devet), 7, 0) : -1;
      if (i >= 0) a.popis = TNText::ToUtf8((*kontakty)[i].jmeno);
      prijemci.push_back(std::move(a));
      continue;
    }
    const std::vector<int32_t> nalezene = PodleJmena(kontakty, polozka);
    if (nalezene.size() == 1) {
      const TNKontakt& k = (*kontakty)[nalezene[0]];
      prijemci.push_back({TNText::ToUtf8(k.mobil), TNText::ToUtf8(k.jmeno)});
    } else if (nalezene.size() > 1) {
      chyby.push_back("Jméno \"" + std::string(polozka) +
                      "\" má v adresáři více kontaktů, zadejte raději jejich čísla.");
    } else if (polozka.find_first_of("0123456789") == std::string_view::npos) {
      chyby.push_back("\"" + std::string(polozka) + "\" není číslo ani jméno kontaktu z adresáře.");
    } else {
      prijemci.push_back({std::string(polozka), ""});  // named as a bad number by Chyby
    }
  }
  return prijemci;
}

std::string TNHromadneOdeslani::Pole(const std::vector<TNAdresat>& prijemci,
                                     const TNKontakty* kontakty) {
  if (prijemci.size() == 1) return prijemci[0].cislo;
  std::string pole;
  for (const TNAdresat& a : prijemci) {
    if (!pole.empty()) pole += ", ";
    const bool jmenem = !a.popis.empty() && !JeSeznam(a.popis) && Orizni(a.popis) == a.popis &&
                        PodleJmena(kontakty, a.popis).size() == 1;
    pole += jmenem ? a.popis : a.cislo;
  }
  return pole;
}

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
