// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TNZalozky.h"

#include <new>

int TNZalozky::Pridej(const std::string& caption, const std::string& page,
                      const std::string& frame) {
  try {
    // An allocation failure returns -1 and adds no tab.
    zalozky_.push_back({dalsiCislo_++, caption, page, frame, false});
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // The new tab is the last, so its index is the count less one.
  return Pocet() - 1;
}

void TNZalozky::Aktivuj(int index) {
  // A negative index means the first tab; one past the end changes nothing.
  if (index < 0) index = 0;
  if (index >= Pocet()) return;
  for (int i = 0; i < Pocet(); ++i) zalozky_[static_cast<size_t>(i)].aktivni = (i == index);
  if (onShowPage) onShowPage(zalozky_[static_cast<size_t>(index)].stranka);
  aktivni_ = index;
  // Only the first 16 tabs have status slots; a later tab shows no status.
  if (onShowStatus && index < 16) onShowStatus(stavy_[static_cast<size_t>(index)]);
}

void TNZalozky::NastavTextStavu(const std::string& text, int index) {
  if (index < 0 || index >= 16) return;
  stavy_[static_cast<size_t>(index)] = text;
  // Only the active tab's text shows at once; the others wait for Aktivuj.
  if (index == aktivni_ && onShowStatus) onShowStatus(text);
}
