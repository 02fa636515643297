// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fontconfig reads its configuration and font caches on first use: several milliseconds of XML
// and cache files before the first text can be measured. Begun on a thread of its own at start,
// that is done by the time Qt builds its font database. Fontconfig's start is safe from any
// thread (at worst it is done twice), and nothing happens where the library is not loaded.
class TNFontconfig {
 public:
  static void NactiPredem();
  // Waits for the thread; must come before the program ends, and before the window's first
  // text for the thread to have been of use.
  static void Pockej();
};
