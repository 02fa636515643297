// The yardstick: a Qt program that shows one empty main window and leaves once it is shown,
// that is once its first frame has been drawn, the same end as kurk3 --quit-when-shown.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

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
  w.resize(760, 560);
  w.show();
  return app.exec();
}
