// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNOdkaz.h"

#include <QMouseEvent>

TNOdkaz::TNOdkaz(QWidget* parent) : QLabel(parent) {
  setCursor(Qt::PointingHandCursor);
  Vzhled(false);
}

// Changes copies of the palette and font and sets them back; over gives red without underline,
// otherwise blue underlined.
void TNOdkaz::Vzhled(bool over) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, over ? QColor(Qt::red) : QColor(Qt::blue));
  setPalette(p);
  QFont f = font();
  f.setUnderline(!over);
  setFont(f);
}

void TNOdkaz::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  Vzhled(true);
}

void TNOdkaz::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  Vzhled(false);
}

void TNOdkaz::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Clicked fires only on a left release inside the label, so pressing and moving off before the
  // release emits nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit Clicked();
}
