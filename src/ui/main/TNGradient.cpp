// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TNGradient.h"

#include <QLinearGradient>
#include <QPainter>

TNGradient::TNGradient(QWidget* parent) : QWidget(parent), start_(Qt::white), end_(Qt::gray) {
  // Safe to mark opaque, since paintEvent fills the whole rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TNGradient::SetColours(const QColor& start, const QColor& end) {
  start_ = start;
  end_ = end;
  update();
}

QColor TNGradient::FromBgr(unsigned int value) {
  // The low byte is red: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void TNGradient::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // From y 0 to the height, so the gradient is vertical whatever the width.
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, start_);
  g.setColorAt(1, end_);
  p.fillRect(rect(), g);
}
