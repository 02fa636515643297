// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label that acts as a link: blue and underlined, red without underline while the mouse is
// over it; a left click emits Clicked.
#include <QLabel>

class TNOdkaz : public QLabel {
  Q_OBJECT

 public:
  explicit TNOdkaz(QWidget* parent = nullptr);

 signals:
  void Clicked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Vzhled(bool over);
};
