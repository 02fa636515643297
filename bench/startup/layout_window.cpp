// SPDX-License-Identifier: GPL-3.0-or-later
// The second yardstick: the main window's Designer layout alone (the same widgets, no program
// behind them, no data), shown and left once its first frame is drawn. Between this and the
// bare window lies what the layout itself costs Qt; between this and kurk3, what the program adds.
#include <QApplication>

#include "FirstFrameWindow.h"
#include "ui_TfrmMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FirstFrameWindow w;
  Ui_TfrmMain ui;
  ui.setupUi(&w);
  w.show();
  return app.exec();
}
