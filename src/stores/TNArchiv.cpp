// SPDX-License-Identifier: GPL-3.0-or-later
#include "stores/TNArchiv.h"

#include <algorithm>
#include <filesystem>
#include <new>

#include "core/TNCommon.h"
#include "core/TNDirs.h"
#include "core/TNMessageSink.h"
#include "core/TNRecord.h"
#include "stores/TNMarkedRemoval.h"
#include "stores/TNRecordList.h"

namespace {
constexpr const char* kFileName = "sms-archive.dat";
constexpr const char* kImportedSuffix = ".imported";
constexpr const char* kKind = "QuenlorSMSArchive";
constexpr int32_t kVersion = 1;
constexpr size_t kSmallestRecord = 19;  // a message with every text empty
}  // namespace

void TNArchiv::Zajisti() const {
  if (!ceka_) return;
  // The waiting load is part of the archive's state, not a change seen by callers.
  auto* self = const_cast<TNArchiv*>(this);
  self->ceka_ = false;
  self->NactiCesty(cekaMail_, cekaDrivejsi_, true);
  ShowDataFileNotices();
}

bool TNArchiv::Velikost(int32_t n) {
  Zajisti();
  if (n < 0) return false;
  try {
    size_t target = static_cast<size_t>(n);
    if (target < zpravy_.size()) {
      zpravy_.resize(target);
    } else {
      zpravy_.reserve(target);
      while (zpravy_.size() < target) zpravy_.push_back(std::make_unique<TNZprava>());
    }
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

void TNArchiv::Vymaz() {
  ceka_ = false;
  zpravy_.clear();
  poradi.clear();
}

int32_t TNArchiv::Pridej(int32_t predvolba, const TNString& mobil, bool stamp, const TNString& text,
                         const TNString& jmeno, int32_t brana) {
  Zajisti();
  try {
    auto z = std::make_unique<TNZprava>();
    z->cislo = dalsiCislo_;
    z->predvolba = predvolba;
    z->mobil = mobil;
    z->text = text;
    z->jmeno = jmeno;
    z->brana = brana;
    if (stamp) {
      z->odeslano.SetNow();
      z->odeslano.millisecond = 0;  // the file keeps whole seconds
    }
    zpravy_.push_back(std::move(z));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  ++dalsiCislo_;
  nutnoRadit = true;
  return Pocet() - 1;
}

void TNArchiv::OznacVse(uint8_t oznaceni) {
  Zajisti();
  for (auto& z : zpravy_) z->oznaceni = oznaceni;
}

int32_t TNArchiv::PosledniNeoznaceny() const {
  Zajisti();
  for (int32_t i = Pocet() - 1; i >= 0; --i)
    if (zpravy_[static_cast<size_t>(i)]->oznaceni == 0) return i;
  return -1;
}

void TNArchiv::Prohod(int32_t i, int32_t j) {
  Zajisti();
  std::swap(zpravy_[static_cast<size_t>(i)], zpravy_[static_cast<size_t>(j)]);
}

void TNArchiv::OdstranOznacene() {
  Zajisti();
  TNMarkedRemoval::Remove(zpravy_);
  nutnoRadit = true;
  Serad(pozadovaneRazeni, pozadovaneOdNejstarsi);
}

bool TNArchiv::VelikostPoradi(int32_t n) {
  Zajisti();
  if (n < 0) return false;
  try {
    poradi.resize(static_cast<size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void TNArchiv::Serad(int32_t order, bool oldestFirst) {
  Zajisti();
  pozadovaneRazeni = order;
  pozadovaneOdNejstarsi = oldestFirst;
  if (order == pouziteRazeni && !nutnoRadit) return;
  if (order == 1) {
    poradi.resize(zpravy_.size());
    for (size_t i = 0; i < poradi.size(); ++i) poradi[i] = static_cast<int32_t>(i);
    // The order of the neighbour-exchange sort: by time of sending to the second, messages of
    // the same second in their present order. The times are packed into keys first so that the
    // sort runs over a compact array; the position breaks ties, which makes it stable.
    struct Key {
      uint64_t date;  // year, month, day, hour: 16 bits each, as TNTime::Compare weighs them
      uint32_t time;  // minute, second
      uint32_t position;
    };
    std::vector<Key> keys(zpravy_.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      const TNTime& t = zpravy_[i]->odeslano;
      keys[i] = {
          (uint64_t{t.year} << 48) | (uint64_t{t.month} << 32) | (uint64_t{t.day} << 16) | t.hour,
          (uint32_t{t.minute} << 16) | t.second, static_cast<uint32_t>(i)};
    }
    auto earlier = [](const Key& a, const Key& b) {
      return a.date != b.date ? a.date < b.date : a.time < b.time;
    };
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
      if (earlier(a, b)) return oldestFirst;
      if (earlier(b, a)) return !oldestFirst;
      return a.position < b.position;
    });
    std::vector<std::unique_ptr<TNZprava>> sorted(zpravy_.size());
    for (size_t i = 0; i < keys.size(); ++i) sorted[i] = std::move(zpravy_[keys[i].position]);
    zpravy_ = std::move(sorted);
  }
  pouziteRazeni = order;
  pouziteOdNejstarsi = oldestFirst;
  nutnoRadit = false;
}

bool TNArchiv::NactiSoubor(const std::string& path) {
  Zajisti();
  return TNRecordList::Read(path, kKind, kVersion, kSmallestRecord, zpravy_, dalsiCislo_,
                            nutnoRadit, [this] { Vymaz(); });
}

bool TNArchiv::UlozSoubor(const std::string& path) const {
  Zajisti();
  return TNRecordList::Write(path, kKind, kVersion, zpravy_, dalsiCislo_);
}

bool TNArchiv::Nacti(TNDirs& dirs, bool saveImport) {
  Zajisti();
  const std::string mail = dirs.ToMailFolder() + kFileName;
  return NactiCesty(mail, dirs.ToUsersFolder(true, true) + kFileName, saveImport);
}

void TNArchiv::NactiPozdeji(TNDirs& dirs) {
  Zajisti();
  cekaMail_ = dirs.ToMailFolder() + kFileName;
  cekaDrivejsi_ = dirs.ToUsersFolder(true, true) + kFileName;
  ceka_ = true;
}

bool TNArchiv::NactiCesty(const std::string& mail, const std::string& earlier, bool saveImport) {
  // Present at all, readable or not: an unreadable archive must not be replaced by the import.
  std::error_code ec;
  const bool haveMail =
      std::filesystem::symlink_status(mail, ec).type() != std::filesystem::file_type::not_found;
  bool loaded = haveMail && NactiSoubor(mail);
  // An earlier version kept the archive in the product folder. It is taken over only while the
  // mail folder has no archive, and set aside once saved there, so that it can never replace
  // messages archived since.
  if (haveMail || !TNCommon::FileExists(earlier)) return loaded;
  if (!NactiSoubor(earlier)) return loaded;
  if (!saveImport || !UlozSoubor(mail))
    return true;  // the earlier file stays for the next start to try again
  std::filesystem::rename(earlier, earlier + kImportedSuffix, ec);
  return true;
}

bool TNArchiv::Uloz(TNDirs& dirs) {
  neulozeno_ = !UlozSoubor(dirs.ToMailFolder() + kFileName);
  return !neulozeno_;
}
