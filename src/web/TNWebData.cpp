// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/TNWebData.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

bool TNWebData::NastavPocet(int32_t n) {
  if (n < 0) return false;
  try {
    size_t count = static_cast<size_t>(n);
    if (count < Polozky.size()) {
      Polozky.resize(count);
      return true;
    }
    Polozky.resize(count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool TNWebData::Pridej(const TNString& nazev, const TNString& hodnota, int32_t cislo) {
  try {
    TNWebDataItem item;
    if (!item.Nazev.AssignFrom(nazev) || !item.Hodnota.AssignFrom(hodnota)) return false;
    item.Cislo = cislo;
    Polozky.push_back(std::move(item));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int32_t TNWebData::Parsuj(const TNString& odpoved, const std::atomic<bool>* zruseno) {
  const int32_t len = odpoved.Length();
  if (len <= 4) return 0;
  const char* b = odpoved.c_str();
  // Both searches only move forward. The first ':' after one '[' is still the first one after
  // any later '[' before it, and likewise the first ":]"; so each byte is read a bounded number
  // of times however the brackets and colons lie. When either is missing from some point on,
  // no later item can end either.
  // Every item ends at a ":]" of its own, so their count bounds the items. The room is only
  // reserved: pages never written cost nothing, and the list is not moved while it grows.
  {
    size_t konce = 0;
    for (const char* f = b;
         (f = static_cast<const char*>(std::memchr(f, ']', static_cast<size_t>(b + len - f)))) !=
         nullptr;
         ++f) {
      if (f > b && f[-1] == ':') ++konce;
    }
    try {
      Polozky.reserve(Polozky.size() + std::min(konce, static_cast<size_t>(len) / 4));
    } catch (const std::bad_alloc&) {
      // The list grows as it goes instead.
    }
  }
  int32_t dvojtecka = -1;  // first ':' after an earlier '['; len: none
  int32_t zaver = -1;      // first e with ":]" at e-1, e at or after an earlier start; len: none
  int32_t p = 0;
  int32_t kontrola = 0;  // where the cancel flag is next looked at
  while (p < len) {
    if (zruseno != nullptr && p >= kontrola) {
      if (zruseno->load(std::memory_order_relaxed)) break;
      kontrola = p + (1 << 20);
    }
    const void* zavorka = std::memchr(b + p, '[', static_cast<size_t>(len - p));
    if (zavorka == nullptr) break;
    p = static_cast<int32_t>(static_cast<const char*>(zavorka) - b);
    if (dvojtecka <= p) {
      const void* f = std::memchr(b + p + 1, ':', static_cast<size_t>(len - p - 1));
      dvojtecka = f == nullptr ? len : static_cast<int32_t>(static_cast<const char*>(f) - b);
    }
    if (dvojtecka >= len) break;
    const int32_t colon = dvojtecka;
    const int32_t nameStart = p + 1;
    p = colon + 1;

    // The value ends before the first ":]" whose colon may be the name's own.
    if (zaver < p) {
      int32_t e = p;
      for (;;) {
        const void* f = e < len ? std::memchr(b + e, ']', static_cast<size_t>(len - e)) : nullptr;
        if (f == nullptr) {
          e = len;
          break;
        }
        e = static_cast<int32_t>(static_cast<const char*>(f) - b);
        if (b[e - 1] == ':') break;
        ++e;
      }
      zaver = e;
    }
    if (zaver >= len) break;
    const int32_t e = zaver;
    const int32_t valueEnd = e - 1 > p ? e - 1 : p;
    const int32_t delka = valueEnd - p;
    const bool escaped =
        delka > 0 && std::memchr(b + p, '\\', static_cast<size_t>(delka)) != nullptr;
    int32_t cislo = 0;
    if (!escaped) {
      // Saturate: an absurdly long digit run must not overflow.
      int64_t number = 0;
      int32_t i = p;
      for (; i < valueEnd && b[i] >= '0' && b[i] <= '9'; ++i) {
        if (number <= std::numeric_limits<int32_t>::max()) number = number * 10 + (b[i] - '0');
      }
      if (i == valueEnd) {
        cislo = number > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                             : static_cast<int32_t>(number);
      }
    }
    // The item is filled in place: no text is copied twice.
    try {
      TNWebDataItem item;
      bool ok = item.Nazev.AssignBytes(b + nameStart, colon - nameStart);
      if (escaped) {
        std::string bez;
        bez.reserve(static_cast<size_t>(delka));
        for (int32_t i = p; i < valueEnd; ++i) {
          if (b[i] == '\\') {
            if (++i >= valueEnd) break;
          }
          bez += b[i];
        }
        ok = ok && item.Hodnota.AssignBytes(bez.data(), static_cast<int32_t>(bez.size()));
      } else {
        ok = ok && item.Hodnota.AssignBytes(b + p, delka);
      }
      item.Cislo = cislo;
      if (ok) Polozky.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
      // Out of memory: the item is skipped, the parse goes on.
    }
    p = e + 1;
  }
  return Pocet();
}

int32_t TNWebData::Najdi(const char* nazev, int32_t start) const {
  if (nazev == nullptr) return -1;
  if (start < 0) start = 0;
  const size_t n = std::strlen(nazev);
  for (int32_t i = start; i < Pocet(); ++i) {
    const TNString& name = Polozky[static_cast<size_t>(i)].Nazev;
    if (static_cast<size_t>(name.Length()) == n && std::memcmp(name.c_str(), nazev, n) == 0)
      return i;
  }
  return -1;
}

bool TNWebData::Kopiruj(const TNWebData& other) {
  if (&other == this) return true;
  if (!NastavPocet(other.Pocet())) return false;
  for (int32_t i = 0; i < other.Pocet(); ++i) {
    TNWebDataItem& to = (*this)[i];
    const TNWebDataItem& from = other[i];
    to.Nazev.AssignFrom(from.Nazev);
    to.Hodnota.AssignFrom(from.Hodnota);
    to.Cislo = from.Cislo;
  }
  return true;
}
