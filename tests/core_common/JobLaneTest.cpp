// SPDX-License-Identifier: GPL-3.0-or-later
// The job lane: the order of its jobs, keyed and timed jobs, the pause that lets others run,
// the cancel (also of a job that hangs) and a job that throws.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/TNJobLane.h"

namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using Lines = std::vector<std::string>;

// What the jobs did, in order.
class Log {
 public:
  void Add(const std::string& line) {
    {
      std::lock_guard<std::mutex> g(lock_);
      lines_.push_back(line);
    }
    changed_.notify_all();
  }
  bool WaitFor(size_t n) {
    std::unique_lock<std::mutex> g(lock_);
    return changed_.wait_for(g, std::chrono::seconds(20), [&] { return lines_.size() >= n; });
  }
  Lines Get() {
    std::lock_guard<std::mutex> g(lock_);
    return lines_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  Lines lines_;
};

// Holds a job until the test opens it.
class Gate {
 public:
  void Wait() {
    std::unique_lock<std::mutex> g(lock_);
    open_.wait(g, [&] { return opened_; });
  }
  void Open() {
    {
      std::lock_guard<std::mutex> g(lock_);
      opened_ = true;
    }
    open_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable open_;
  bool opened_ = false;
};

TEST(JobLane, JobsRunOneAfterAnotherInTheOrderPostedOnTheLanesThread) {
  Log log;
  Gate gate;
  std::atomic<int> elsewhere{0};
  TNJobLane lane;
  EXPECT_FALSE(lane.OnLane());
  lane.Post([&] {
    log.Add("first");
    gate.Wait();
  });
  ASSERT_TRUE(log.WaitFor(1));
  // Posted while the first one runs, from two threads one after the other.
  for (int i = 0; i < 3; ++i)
    lane.Post([&, i] {
      if (!lane.OnLane()) ++elsewhere;
      log.Add(std::to_string(i));
    });
  std::thread other([&] { lane.Post([&] { log.Add("other"); }); });
  other.join();
  EXPECT_EQ(log.Get(), Lines{"first"});
  gate.Open();
  ASSERT_TRUE(log.WaitFor(5));
  EXPECT_EQ(log.Get(), (Lines{"first", "0", "1", "2", "other"}));
  EXPECT_EQ(elsewhere.load(), 0);
  EXPECT_TRUE(lane.Running());
}

TEST(JobLane, TimedJobsRunWhenDueBehindTheJobsQueuedBefore) {
  Log log;
  Gate gate;
  TNJobLane lane;
  lane.Post([&] { gate.Wait(); });
  lane.Post(
      "late", [&] { log.Add("late"); }, milliseconds(60));
  lane.Post(
      "soon", [&] { log.Add("soon"); }, milliseconds(20));
  lane.Post([&] { log.Add("now"); });
  gate.Open();
  ASSERT_TRUE(log.WaitFor(3));
  EXPECT_EQ(log.Get(), (Lines{"now", "soon", "late"}));
}

// A keyed job stands for one request: it waits once, runs the newest job posted for it, and
// a later post never puts it off; an earlier one brings a timed one forward.
TEST(JobLane, AKeyedJobWaitsOnceAndIsNeverPutOff) {
  Log log;
  Gate gate;
  TNJobLane lane;
  lane.Post([&] { gate.Wait(); });
  lane.Post("account", [&] { log.Add("account 1"); });
  lane.Post("account", [&] { log.Add("account 2"); });
  lane.Post(
      "account", [&] { log.Add("account 3"); }, hours(1));
  lane.Post([&] { log.Add("plain"); });
  lane.Post(
      "retry", [&] { log.Add("retry later"); }, hours(1));
  lane.Post("retry", [&] { log.Add("retry now"); });
  lane.Post(
      "retry", [&] { log.Add("retry again"); }, hours(1));
  gate.Open();
  ASSERT_TRUE(log.WaitFor(3));
  lane.Post([&] { log.Add("last"); });
  ASSERT_TRUE(log.WaitFor(4));
  EXPECT_EQ(log.Get(), (Lines{"account 3", "plain", "retry again", "last"}));
}

TEST(JobLane, CancelDropsTheWaitingJobsAndEndsTheLane) {
  Log log;
  Gate gate;
  int ends = 0;
  bool failed = true;
  TNJobLane lane([&](bool f) {
    ++ends;
    failed = f;
  });
  lane.Post([&] {
    log.Add("running");
    gate.Wait();
  });
  lane.Post([&] { log.Add("queued"); });
  lane.Post(
      "timed", [&] { log.Add("timed"); }, milliseconds(1));
  ASSERT_TRUE(log.WaitFor(1));
  lane.Cancel();
  EXPECT_TRUE(lane.Cancelled());
  lane.Post([&] { log.Add("posted after the cancel"); });
  gate.Open();
  lane.Join();
  EXPECT_FALSE(lane.Running());
  EXPECT_FALSE(lane.Failed());
  EXPECT_EQ(log.Get(), Lines{"running"});
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(failed);
}

// A job that waits on something that never comes, as a request without a reply does: the
// cancel returns at once, and the job ends because it was handed the lane's flag (a request)
// or waits in the lane's pause.
TEST(JobLane, CancelEndsAJobThatHangs) {
  for (const bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "pause" : "flag");
    Log log;
    TNJobLane lane;
    lane.Post([&] {
      log.Add("hangs");
      if (pause) {
        log.Add(lane.Pause(hours(1)) ? "pause ran out" : "pause cancelled");
        return;
      }
      while (!lane.CancelFlag().load()) std::this_thread::sleep_for(milliseconds(1));
      log.Add("request cancelled");
    });
    ASSERT_TRUE(log.WaitFor(1));
    // Queued behind the hanging job (a pause would run it: it is posted for the flag only).
    if (!pause) lane.Post([&] { log.Add("never"); });
    lane.Cancel();
    lane.Join();
    EXPECT_EQ(log.Get(), (Lines{"hangs", pause ? "pause cancelled" : "request cancelled"}));
  }
}

// A long job that pauses lets the jobs queued meanwhile run inside its pause; a job run there
// that pauses itself only waits.
TEST(JobLane, APauseRunsTheJobsQueuedMeanwhile) {
  Log log;
  std::atomic<bool> cRan{false};
  TNJobLane lane;
  lane.Post([&] {
    log.Add("long starts");
    while (!cRan.load())
      if (!lane.Pause(milliseconds(5))) return;
    log.Add("long ends");
  });
  ASSERT_TRUE(log.WaitFor(1));
  lane.Post([&] {
    log.Add("b");
    lane.Post([&] {
      log.Add("c");
      cRan.store(true);
    });
    EXPECT_TRUE(lane.Pause(milliseconds(20)));
    log.Add("b paused");
  });
  ASSERT_TRUE(log.WaitFor(5));
  EXPECT_EQ(log.Get(), (Lines{"long starts", "b", "b paused", "c", "long ends"}));
}

TEST(JobLane, AThrowingJobEndsTheLaneAndIsReported) {
  Log log;
  bool failed = false;
  TNJobLane lane([&](bool f) { failed = f; });
  lane.Post([] { throw std::runtime_error("job"); });
  lane.Post([&] { log.Add("after"); });
  lane.Join();
  EXPECT_TRUE(lane.Failed());
  EXPECT_FALSE(lane.Running());
  EXPECT_TRUE(failed);
  lane.Post([&] { log.Add("posted after the end"); });
  EXPECT_TRUE(log.Get().empty());
}

}  // namespace
