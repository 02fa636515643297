// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A panel whose children are placed by hand: it tells its owner each time it is resized.
#include <QWidget>

class TNPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TNPanel(QWidget* parent = nullptr) : QWidget(parent) {}

 signals:
  void Resized();

 protected:
  void resizeEvent(QResizeEvent*) override { emit Resized(); }
};
