// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM and SIGINT (a logout, a shutdown, Ctrl+C in a terminal) end the program the way its
// own "Konec" does, so the unsent text is kept. The signal only wakes the event loop; the end
// itself runs there.
#include <QObject>
#include <functional>

class QSocketNotifier;

class TNUkonceni : public QObject {
 public:
  explicit TNUkonceni(std::function<void()> ukonci, QObject* parent = nullptr);
  ~TNUkonceni() override;  // the default handling is back

 private:
  std::function<void()> ukonci_;
  QSocketNotifier* notifier_ = nullptr;
};
