// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/TestEnv.h"
#include "core/TNHlavniVlakno.h"

namespace {

using std::chrono::milliseconds;

TEST(MainThread, PostedCallsRunOnTheMainThreadInTheirOrder) {
  TNHlavniVlakno h;
  EXPECT_TRUE(h.NaHlavnim());
  std::vector<std::string> ran;
  std::atomic<int> woken{0};
  // Each of the three posts below is expected to call this wake callback once, so it counts 3
  // before any posted call has run.
  h.NastavBudik([&] { ++woken; });
  std::thread worker([&] {
    EXPECT_FALSE(h.NaHlavnim());
    for (int i = 0; i < 3; ++i) h.Posli([&, i] { ran.push_back("w" + std::to_string(i)); });
  });
  worker.join();
  EXPECT_TRUE(ran.empty());  // nothing runs before the main thread gets to it
  EXPECT_EQ(woken.load(), 3);
  // Cekej with zero time reports whether calls are waiting: true while the three are queued, false
  // once Vyrid has run them all.
  EXPECT_TRUE(h.Cekej(milliseconds(0)));
  h.Vyrid();
  EXPECT_EQ(ran, (std::vector<std::string>{"w0", "w1", "w2"}));
  EXPECT_FALSE(h.Cekej(milliseconds(0)));
}

TEST(MainThread, ProvedWaitsForTheMainThreadAndRunsAtOnceThere) {
  TNHlavniVlakno h;
  int here = 0;
  h.Proved([&] { ++here; });
  EXPECT_EQ(here, 1);

  std::atomic<bool> returned{false};
  std::thread::id ranOn;
  std::thread worker([&] {
    h.Proved([&] { ranOn = std::this_thread::get_id(); });
    returned = true;
  });
  // The worker waits until the main thread serves it.
  ASSERT_TRUE(h.Cekej(milliseconds(20000)));
  // Still false while the call waits: Proved from another thread returns only after the main
  // thread's Vyrid has run it, and the id check shows it ran there.
  EXPECT_FALSE(returned.load());
  h.Vyrid();
  worker.join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(MainThread, ACallPostedFromACallRunsInTheSamePass) {
  TNHlavniVlakno h;
  std::vector<int> ran;
  h.Posli([&] {
    ran.push_back(1);
    // Posted during Vyrid, it joins the same pass behind the call already queued, giving 1, 2, 3.
    h.Posli([&] { ran.push_back(3); });
  });
  h.Posli([&] { ran.push_back(2); });
  h.Vyrid();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(MainThread, ProbudEndsAWaitWithoutACall) {
  TNHlavniVlakno h;
  std::thread other([&] {
    std::this_thread::sleep_for(milliseconds(50));
    h.Probud();
  });
  {
    // Only the wake can end a wait this long within the guard.
    kurk3test::HangGuard guard(std::chrono::seconds(60), "A wait woken by Probud");
    // A wake with no call queued makes Cekej return false.
    EXPECT_FALSE(h.Cekej(std::chrono::hours(2)));
  }
  other.join();
}

TEST(MainThread, AnotherThreadCanBecomeTheMainThread) {
  TNHlavniVlakno h;
  std::thread t([&] {
    h.NastavHlavni();
    EXPECT_TRUE(h.NaHlavnim());
  });
  t.join();
  // NastavHlavni moves the main thread, so the test's own thread no longer counts as main.
  EXPECT_FALSE(h.NaHlavnim());
}

}  // namespace
