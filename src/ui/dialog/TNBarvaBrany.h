// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colour of a gateway's name in the address book's and the archive's rows.
#include <QColor>

#include "sending/TNBrana.h"

namespace kurk3ui {

// Free gateways to a Czech number in their own colours; white only on the dark (focused)
// highlight, since on white or on the light highlight it could not be read.
inline QColor BarvaBrany(int predvolba, int brana, bool vybrany, bool fokus) {
  if (vybrany) return fokus ? QColor(Qt::white) : QColor(Qt::black);
  if (predvolba == 0) {
    switch (BranaId(brana)) {
      case TNBranaId::Vodafone:
        return Qt::red;
      case TNBranaId::O2:
        return Qt::blue;
      case TNBranaId::TMobile:
        return QColor(128, 0, 128);
      default:
        break;
    }
  }
  return Qt::black;
}

}  // namespace kurk3ui
