// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A list box that keeps "nothing chosen" when it takes the focus: Qt's list would make its first
// item current then, and a page's commands would act on an item the user never chose.
#include <QFocusEvent>
#include <QListWidget>

class TNSeznam : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    if (currentRow() >= 0 || count() == 0) {
      QListWidget::focusInEvent(event);
      return;
    }
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
  }
};
