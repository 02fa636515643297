// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own small pictures, drawn rather than read from image files: nothing to
// decode at start, and they look the same under every style.
#include <QIcon>
#include <QPixmap>
#include <functional>
#include <utility>
#include <vector>

namespace TNObrazky {

enum class Druh {
  Zprava,     // a new message: a sheet with lines
  Guma,       // clearing the text
  Odeslat,    // sending: an arrow to the right
  Doporucit,  // recommending: a tick in a circle
  Slozka,     // the archive: an open folder
  Adresar,    // contacts: a card with a person
  Domu,       // the home page: a house
  Seznam,     // the message page: a list
  Pocitac,    // a screen
  Obnovit,    // a round arrow
  Sit,        // the network: two linked nodes
  Ulozit,     // a disk
  Kredit,     // credit: a coin
  Pomoc,      // support: a question mark
  Info,       // information: an "i" in a circle
  Program,    // the program itself: a speech bubble
};

QPixmap Obrazek(Druh druh, int size = 16);
QIcon Ikona(Druh druh);

// Starts drawing these pictures (kind and size) on a thread of their own while the caller goes
// on; Obrazek and Ikona then take them from there, waiting for the thread if need be, and keep
// them for later calls. Pixel for pixel the pictures Obrazek would draw.
// `nejdriv`, when given, runs on that thread before the pictures.
void Predkresli(std::vector<std::pair<Druh, int>> obrazky, std::function<void()> nejdriv = {});
// Waits for the thread of Predkresli (it paints with Qt: it must end before Qt does).
void PockejNaKresleni();

}  // namespace TNObrazky
