// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window that closes itself once its first frame has been drawn, the same end as
// kurk3 --quit-when-shown.
#include <QMainWindow>
#include <QTimer>

class FirstFrameWindow : public QMainWindow {
 protected:
  void paintEvent(QPaintEvent* e) override {
    QMainWindow::paintEvent(e);
    if (painted_) return;
    painted_ = true;
    QTimer::singleShot(0, this, [this] { close(); });
  }

 private:
  bool painted_ = false;
};
