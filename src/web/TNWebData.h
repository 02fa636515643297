// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The home server's tagged reply: "[Name:value:]" items found anywhere in a text, kept as a
// flat list of name/value pairs in reply order and looked up by exact name.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/TNString.h"

class TNWebDataItem {
 public:
  TNString Nazev;
  TNString Hodnota;   // escapes removed
  int32_t Cislo = 0;  // value of an all-digit Hodnota (empty gives 0), otherwise 0
};

class TNWebData {
 public:
  TNWebData() = default;
  TNWebData(const TNWebData&) = delete;
  TNWebData& operator=(const TNWebData&) = delete;

  // Resizes to n items; new items are empty. False for a negative n or when memory runs out.
  bool NastavPocet(int32_t n);
  // Appends one item (both texts copied). False when memory runs out.
  bool Pridej(const TNString& nazev, const TNString& hodnota, int32_t cislo);
  // Appends the items found in the reply and returns the new count; a reply of 4 bytes or
  // fewer holds none. Linear in the reply's length; stops early (keeping the items found so
  // far) once zruseno is set.
  int32_t Parsuj(const TNString& odpoved, const std::atomic<bool>* zruseno = nullptr);
  // Index of the first item at or after start named exactly nazev, or -1.
  int32_t Najdi(const char* nazev, int32_t start = 0) const;
  // Makes this list a copy of the other; false when the resize fails.
  bool Kopiruj(const TNWebData& other);

  int32_t Pocet() const { return static_cast<int32_t>(Polozky.size()); }
  const TNWebDataItem& operator[](int32_t i) const { return Polozky[static_cast<size_t>(i)]; }
  TNWebDataItem& operator[](int32_t i) { return Polozky[static_cast<size_t>(i)]; }

  // The items by value: a reply of many small items costs two allocations per item, not four.
  std::vector<TNWebDataItem> Polozky;
};
