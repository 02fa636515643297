// The yardstick: a Qt program that shows one empty main window and leaves once it is shown.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

namespace {
class Window : public QMainWindow {
 protected:
  void showEvent(QShowEvent* e) override {
    QMainWindow::showEvent(e);
    QTimer::singleShot(0, this, [this] { close(); });
  }
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window w;
  w.resize(760, 560);
  w.show();
  return app.exec();
}
