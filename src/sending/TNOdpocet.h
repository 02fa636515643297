// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The countdown of the page "ZpravaOdeslana" after a delivery, as a window runs it with its
// timer timerOdeslano: the first tick (1 ms after the start) shows the page with "OK (2)", each
// second counts down, and after "OK (0)" the page "Message" comes back. Each step says what
// the window does.
#include <string>

class TNOdpocet {
 public:
  struct Krok {
    int interval = -1;    // the timer: > 0 started with this interval, 0 stopped, -1 as it was
    std::string stranka;  // page to show, or empty
    std::string popisek;  // btn2OK caption, or empty
  };

  // A delivery: the timer starts at 1 ms.
  Krok Spust() {
    interval_ = 1;
    return {1, {}, {}};
  }
  Krok Tik() {
    Krok k;
    if (interval_ == 1) {
      interval_ = 1000;
      k.interval = 1000;
      zbyva_ = 3;
      k.stranka = "ZpravaOdeslana";
    }
    if (zbyva_ <= 0) {
      interval_ = 0;
      k.interval = 0;
      k.stranka = "Message";
    } else {
      --zbyva_;
      k.popisek = "OK (" + std::to_string(zbyva_) + ")";
    }
    return k;
  }
  // btn2OK: back to writing at once.
  Krok Ok() {
    interval_ = 0;
    return {0, "Message", {}};
  }
  // A new send starts: a countdown still running stops where it is.
  Krok Zrus() {
    interval_ = 0;
    zbyva_ = 0;
    return {0, {}, {}};
  }
  bool Bezi() const { return interval_ != 0; }

 private:
  int interval_ = 0;
  int zbyva_ = 0;
};
