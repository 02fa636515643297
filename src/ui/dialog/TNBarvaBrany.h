// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colour of a gateway's name in the address book's and the archive's rows.
#include <QColor>

namespace kurk3ui {

// Free gateways to a Czech number in their own colours; white only on the dark (focused)
// highlight, since on white or on the light highlight it could not be read.
inline QColor BarvaBrany(int predvolba, int brana, bool vybrany, bool fokus) {
  if (vybrany) return fokus ? QColor(Qt::white) : QColor(Qt::black);
  if (predvolba == 0) {
    if (brana == 1) return Qt::red;
    if (brana == 2) return Qt::blue;
    if (brana == 3) return QColor(128, 0, 128);
  }
  return Qt::black;
}

}  // namespace kurk3ui
