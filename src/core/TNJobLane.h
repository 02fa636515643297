// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A lane of background work: one thread of its own that runs the jobs posted to it one after
// another, in the order they were posted (a timed job in the order it falls due). Work on one
// lane never waits for work on another, so what must not wait (a send) gets a lane of its own.
//
// The stop is cooperative: Cancel raises the lane's cancel flag, drops the waiting jobs and
// returns at once; the running job ends when it next looks at the flag (a request it handed
// the flag to ends at once). A job that throws ends the lane: Failed() tells, and the owner
// may replace it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TNJobLane {
 public:
  using Job = std::function<void()>;
  using Clock = std::chrono::steady_clock;

  // onEnd runs on the lane's thread as its very last step, told whether a job threw.
  explicit TNJobLane(std::function<void(bool failed)> onEnd = {});
  // Cancels and joins; never the last owner's act on the lane's own thread.
  ~TNJobLane();
  TNJobLane(const TNJobLane&) = delete;
  TNJobLane& operator=(const TNJobLane&) = delete;

  // Queues a job behind those waiting. Dropped once the lane is cancelled or has failed.
  void Post(Job job);
  // Queues a job that stands for a request of its kind (after `delay`, when given): while one
  // of that key waits, no second one is queued; the waiting one takes the new job and runs no
  // later than either post asked (a post never delays a waiting one, an earlier one brings it
  // forward). An empty key queues a plain job.
  void Post(const std::string& key, Job job, std::chrono::milliseconds delay = {});

  // Raises the cancel flag and drops every waiting job; does not wait for the running one.
  void Cancel();
  bool Cancelled() const { return cancelled_.load(); }
  // For requests and waits of a job that should end with the lane.
  const std::atomic<bool>& CancelFlag() const { return cancelled_; }
  // Waits until the thread has ended (Cancel first, or a job has failed).
  void Join();
  // The thread still runs (it ends after a cancel or a failed job).
  bool Running() const { return running_.load(); }
  // A job threw and the lane ended.
  bool Failed() const { return failed_.load(); }
  // The calling thread is this lane's.
  bool OnLane() const;

  // On the lane's own thread, inside a job: waits up to `limit`, meanwhile running the jobs
  // that are queued or fall due (a long job stays out of the lane's way this way). A job run
  // here that pauses itself only waits. False when the lane was cancelled.
  bool Pause(std::chrono::milliseconds limit);

 private:
  struct Entry {
    std::string key;
    Job job;
    Clock::time_point due;
  };
  void Run();
  // Under lock_: moves the timed jobs that are due into the queue, in due order.
  void MoveDue(Clock::time_point now);
  // Under lock_: the next due time of a timed job, or max when there is none.
  Clock::time_point NextDue() const;
  void Execute(Job& job);

  std::function<void(bool)> onEnd_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Entry> queue_;
  std::vector<Entry> timed_;  // sorted by due time; ties keep their posting order
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> running_{true};
  int depth_ = 0;  // jobs running, on the lane's thread only (two inside a Pause)
  std::atomic<std::thread::id> id_{};
  std::thread thread_;
};
