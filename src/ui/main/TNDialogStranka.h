// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page of the universal dialog as the main window opens it: prepared in a slot, then run
// modally. The dialog windows register a factory; a page without one is not built yet.
#include <functional>
#include <memory>
#include <string>

#include "sending/TNWindowPort.h"

class TfrmMain;

class TNDialogStranka {
 public:
  virtual ~TNDialogStranka() = default;
  // Builds the page's contents; false when the page cannot be prepared.
  virtual bool Priprav() = 0;
  // Shows the dialog modally and returns when it is closed.
  virtual void Spust() = 0;
  virtual TNDialogAnswer Odpoved() const = 0;
};

// Makes the dialog of a page in a slot (0..31), or nullptr when no such page is built.
using TNDialogTovarna = std::function<std::unique_ptr<TNDialogStranka>(
    TfrmMain& main, int slot, const std::string& page, int value, int item)>;
