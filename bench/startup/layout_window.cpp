// The second yardstick: the main window's Designer layout alone (the same widgets, no program
// behind them, no data), shown and left once its first frame is drawn. Between this and the
// bare window lies what the layout itself costs Qt; between this and kurk3, what the program adds.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "ui_TfrmMain.h"

namespace {
class Window : public QMainWindow {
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
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window w;
  Ui_TfrmMain ui;
  ui.setupUi(&w);
  w.show();
  return app.exec();
}
