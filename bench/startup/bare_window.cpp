// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick: a Qt program that shows one empty main window and leaves once its first frame
// has been drawn.
#include <QApplication>

#include "FirstFrameWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FirstFrameWindow w;
  w.resize(760, 560);
  w.show();
  return app.exec();
}
