// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window tests of the universal dialog's pages: the real main window, a page opened through
// its command, and steps run on the page as soon as it is the active modal window.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "MainWindowFixture.h"
#include "ui/dialog/TfrmUnidlg.h"

namespace kurk3uitest {

class DialogPageTest : public MainWindowTest {
 protected:
  // With KURK3_SCREENSHOTS naming a folder, the dialog as shown goes there as NAME.png.
  static void Snimek(QWidget* d, const char* name) {
    const char* folder = std::getenv("KURK3_SCREENSHOTS");
    if (!folder || !*folder) return;
    d->repaint();
    const QString path = QString::fromLocal8Bit(folder) + QLatin1Char('/') +
                         QString::fromLatin1(name) + QStringLiteral(".png");
    if (!d->grab().save(path)) ADD_FAILURE() << "could not write " << path.toStdString();
  }
  // A control of the dialog by object name; a missing one fails the test.
  template <typename T>
  static T* In(QWidget* d, const char* name) {
    T* c = d->findChild<T*>(QString::fromLatin1(name));
    if (!c) {
      ADD_FAILURE() << "the dialog has no " << name;
      throw std::runtime_error(std::string("no control ") + name);
    }
    return c;
  }
};

}  // namespace kurk3uitest
