// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The selection of a list the window shows: the entry chosen (its index in the store) and the
// row it stands in. The main window keeps one per list, so a selection outlives the page that
// shows it (the address book opens again on the row pressed last); the stores know nothing of it.
#include <cstdint>

struct TNListSelection {
  int32_t item = -1;  // index in the store, -1 none
  int32_t row = -1;   // row of the list, -1 none
};
