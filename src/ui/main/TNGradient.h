// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plain widget filled with a vertical gradient from a start colour to an end colour.
#include <QColor>
#include <QWidget>

class TNGradient : public QWidget {
  Q_OBJECT

 public:
  explicit TNGradient(QWidget* parent = nullptr);
  void SetColours(const QColor& start, const QColor& end);
  QColor StartColour() const { return start_; }
  QColor EndColour() const { return end_; }
  // Colours of the window toolkit this program came from are 0x00BBGGRR integers.
  static QColor FromBgr(unsigned int value);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor start_;
  QColor end_;
};
