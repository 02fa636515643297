// SPDX-License-Identifier: GPL-3.0-or-later
#include "stores/TNKontakty.h"

#include <algorithm>
#include <future>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "core/TNCommon.h"
#include "core/TNDirs.h"
#include "core/TNRecord.h"
#include "platform/TNFileSystem.h"
#include "stores/TNCollation.h"
#include "stores/TNMarkedRemoval.h"
#include "stores/TNRecordList.h"

namespace {
constexpr const char* kFileName = "contacts.dat";
constexpr const char* kKind = "QuenlorContacts";
constexpr int32_t kVersion = 1;
constexpr size_t kSmallestRecord = 23;  // a contact with every text empty

// A file read ahead, with how it stood before and after the read: taken only when the two
// agree and the file still stands so.
struct Precteno {
  std::optional<TNFileSystem::Stamp> pred, po;
  TNRecordList::Parsed<TNKontakt> obsah;
};

struct Cekajici {
  std::mutex lock;
  std::string path;
  std::future<Precteno> vysledek;
};

Cekajici& Predem() {
  static Cekajici c;
  return c;
}

// What was read ahead of `path`, when it is still the file's content.
std::optional<TNRecordList::Parsed<TNKontakt>> VezmiPredem(const std::string& path) {
  Cekajici& p = Predem();
  std::lock_guard<std::mutex> g(p.lock);
  if (!p.vysledek.valid()) return std::nullopt;
  Precteno predem = p.vysledek.get();  // read once, whichever file is asked for
  if (p.path != path || !predem.pred || predem.pred != predem.po ||
      predem.po != TNFileSystem::StampOf(path))
    return std::nullopt;
  return std::move(predem.obsah);
}

}  // namespace

void TNKontakty::PredNactiSoubor(const std::string& path) {
  Cekajici& p = Predem();
  std::lock_guard<std::mutex> g(p.lock);
  if (p.vysledek.valid()) p.vysledek.wait();
  p.path = path;
  try {
    p.vysledek = std::async(std::launch::async, [path] {
      Precteno r;
      r.pred = TNFileSystem::StampOf(path);
      r.obsah = TNRecordList::Parse<TNKontakt>(path, kKind, kVersion, kSmallestRecord);
      r.po = TNFileSystem::StampOf(path);
      return r;
    });
  } catch (const std::system_error&) {
    p.vysledek = {};  // no thread to be had: the file is read when it is asked for
  }
}

bool TNKontakty::Velikost(int32_t n) {
  if (n < 0) return false;
  try {
    size_t target = static_cast<size_t>(n);
    if (target < kontakty_.size()) {
      kontakty_.resize(target);
    } else {
      kontakty_.reserve(target);
      while (kontakty_.size() < target) kontakty_.push_back(std::make_unique<TNKontakt>());
    }
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

void TNKontakty::Vymaz() {
  kontakty_.clear();
  poradi.clear();
}

int32_t TNKontakty::Pridej(const TNString& jmeno) {
  // A header edited by hand or written by a faulty version may name a number already taken.
  int64_t cislo = dalsiCislo;
  for (const auto& k : kontakty_) cislo = std::max<int64_t>(cislo, int64_t{k->cislo} + 1);
  if (cislo > std::numeric_limits<int32_t>::max()) return kCislaVycerpana;
  try {
    auto k = std::make_unique<TNKontakt>();
    k->cislo = static_cast<int32_t>(cislo);
    k->jmeno = jmeno;
    kontakty_.push_back(std::move(k));
  } catch (const std::bad_alloc&) {
    return kNedostatekPameti;
  }
  // At the largest number the header keeps it: the next add is refused, never wrapped.
  dalsiCislo =
      static_cast<int32_t>(std::min<int64_t>(cislo + 1, std::numeric_limits<int32_t>::max()));
  return Pocet() - 1;
}

void TNKontakty::OznacVse(uint8_t oznaceni) {
  for (auto& k : kontakty_) k->oznaceni = oznaceni;
}

int32_t TNKontakty::PosledniNeoznaceny() const {
  for (int32_t i = Pocet() - 1; i >= 0; --i)
    if (kontakty_[static_cast<size_t>(i)]->oznaceni == 0) return i;
  return -1;
}

void TNKontakty::Prohod(int32_t i, int32_t j) {
  std::swap(kontakty_[static_cast<size_t>(i)], kontakty_[static_cast<size_t>(j)]);
}

void TNKontakty::OdstranOznacene() {
  TNMarkedRemoval::Remove(kontakty_);
  // Needs-sorting is the caller's to set, so a moved contact stays in its new place until then;
  // the display order must not point past the shortened list meanwhile.
  Serad(pozadovaneRazeni, pozadovaneSestupne);
  poradi.resize(kontakty_.size());
  for (size_t i = 0; i < poradi.size(); ++i) poradi[i] = static_cast<int32_t>(i);
}

bool TNKontakty::VelikostPoradi(int32_t n) {
  if (n < 0) return false;
  try {
    poradi.resize(static_cast<size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void TNKontakty::Serad(int32_t mode, bool sestupne) {
  pozadovaneRazeni = mode;
  pozadovaneSestupne = sestupne;
  if (mode == pouziteRazeni && !nutnoRadit) return;
  if (mode == 0 || mode == 1) {
    poradi.resize(kontakty_.size());
    for (size_t i = 0; i < poradi.size(); ++i) poradi[i] = static_cast<int32_t>(i);
  }
  if (mode == 0) {
    // A stable sort under the same comparison gives the order of the neighbour-exchange sort
    // (equal names keep their order) in O(n log n).
    TNCollation c(common_ ? common_->collation : nullptr);
    if (sestupne) {
      std::stable_sort(kontakty_.begin(), kontakty_.end(), [&c](const auto& a, const auto& b) {
        return c.Compare(a->jmeno, b->jmeno) > 0;
      });
    } else {
      std::stable_sort(kontakty_.begin(), kontakty_.end(), [&c](const auto& a, const auto& b) {
        return c.Compare(a->jmeno, b->jmeno) < 0;
      });
    }
  }
  pouziteRazeni = mode;
  pouziteSestupne = sestupne;
  nutnoRadit = false;
}

int32_t TNKontakty::NajdiCislo(const TNString& cislo, int32_t pole, int32_t od) const {
  if (pole != 7) return -1;
  for (int32_t i = std::max(od, 0); i < Pocet(); ++i)
    if (kontakty_[static_cast<size_t>(i)]->mobil.View() == cislo.View()) return i;
  return -1;
}

bool TNKontakty::NactiSoubor(const std::string& path) {
  if (auto predem = VezmiPredem(path))
    return TNRecordList::Apply(path, std::move(*predem), kontakty_, dalsiCislo, nutnoRadit,
                               [this] { Vymaz(); });
  return TNRecordList::Read(path, kKind, kVersion, kSmallestRecord, kontakty_, dalsiCislo,
                            nutnoRadit, [this] { Vymaz(); });
}

bool TNKontakty::UlozSoubor(const std::string& path) const {
  return TNRecordList::Write(path, kKind, kVersion, kontakty_, dalsiCislo);
}

void TNKontakty::PockejNaPredNacteni() {
  Cekajici& p = Predem();
  std::lock_guard<std::mutex> g(p.lock);
  if (p.vysledek.valid()) p.vysledek.wait();
}

void TNKontakty::PredNacti(TNDirs& dirs) {
  PredNactiSoubor(dirs.ToContactsFolder() + kFileName);
}

bool TNKontakty::Nacti(TNDirs& dirs) {
  return NactiSoubor(dirs.ToContactsFolder() + kFileName);
}

bool TNKontakty::Uloz(TNDirs& dirs) {
  neulozeno_ = !UlozSoubor(dirs.ToContactsFolder() + kFileName);
  return !neulozeno_;
}
