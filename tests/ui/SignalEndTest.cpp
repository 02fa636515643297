// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM and SIGINT end the program through the window's own close.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <csignal>

#include "ui/main/TNUkonceni.h"

namespace {

bool RunUntil(const bool& flag) {
  // A guard against a true hang only.
  QDeadlineTimer guard(30000);
  while (!flag && !guard.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return flag;
}

TEST(SignalEnd, TermAndIntRunTheEndFromTheEventLoopThenTheDefaultIsBack) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    bool ended = false;
    {
      TNUkonceni ukonceni([&] { ended = true; });
      ASSERT_EQ(std::raise(sig), 0);  // the process lives on: the handler only wakes the loop
      EXPECT_FALSE(ended);
      EXPECT_TRUE(RunUntil(ended));
    }
    struct sigaction now {};
    ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
}

}  // namespace
