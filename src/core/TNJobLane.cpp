// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TNJobLane.h"

#include <algorithm>
#include <utility>

namespace {

// Keeps the count of running jobs right when a job throws.
struct Depth {
  // Pause compares depth_ with 1 to tell the job the lane runs from a job that Pause runs itself.
  // Copying is deleted, so each guard gives exactly one increment and one decrement.
  explicit Depth(int& d) : d_(d) { ++d_; }
  ~Depth() { --d_; }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;
  int& d_;
};

}  // namespace

TNJobLane::TNJobLane(std::function<void(bool)> onEnd) : onEnd_(std::move(onEnd)) {
  // The thread starts inside the constructor. id_ is stored only once Run begins, so until then
  // OnLane is false on every thread.
  thread_ = std::thread([this] { Run(); });
}

TNJobLane::~TNJobLane() {
  // Cancel must come first: with nothing queued, Run waits for work without end and the join would
  // never return.
  Cancel();
  Join();
}

void TNJobLane::Post(Job job) {
  Post(std::string(), std::move(job));
}

void TNJobLane::Post(const std::string& key, Job job, std::chrono::milliseconds delay) {
  {
    std::lock_guard<std::mutex> g(lock_);
    if (cancelled_.load() || failed_.load()) return;
    Entry e{key, std::move(job), Clock::now() + std::max(delay, std::chrono::milliseconds(0))};
    // A negative delay counts as zero. A keyed post merges with a waiting job of that key. If that
    // job is still queued, it takes the new job and keeps its place. If it is timed, the earlier
    // due time wins and the entry is sorted in again. Example: a job waits with 500 ms left; a new
    // post with 200 ms makes it run at 200 ms, and one with 1000 ms leaves it at 500 ms.
    if (!key.empty()) {
      auto same = [&](const Entry& x) { return x.key == key; };
      auto queued = std::find_if(queue_.begin(), queue_.end(), same);
      if (queued != queue_.end()) {
        queued->job = std::move(e.job);
        return;
      }
      auto timed = std::find_if(timed_.begin(), timed_.end(), same);
      if (timed != timed_.end()) {
        e.due = std::min(e.due, timed->due);
        timed_.erase(timed);
      }
    }
    if (delay.count() <= 0) {
      queue_.push_back(std::move(e));
    } else {
      auto at = std::upper_bound(timed_.begin(), timed_.end(), e.due,
                                 [](Clock::time_point t, const Entry& x) { return t < x.due; });
      timed_.insert(at, std::move(e));
    }
  }
  wake_.notify_all();
}

void TNJobLane::Cancel() {
  // The dropped jobs are swapped into locals and destroyed after lock_ is released. A captured
  // object whose destructor posts to the lane then does not try to take lock_ while it is held.
  std::deque<Entry> queued;
  std::vector<Entry> timed;
  {
    std::lock_guard<std::mutex> g(lock_);
    cancelled_.store(true);
    queued.swap(queue_);
    timed.swap(timed_);
  }
  wake_.notify_all();
}

void TNJobLane::Join() {
  // Joining its own thread would make std::thread::join throw. A job that ends its own lane
  // therefore returns here without waiting.
  if (OnLane()) return;
  if (thread_.joinable()) thread_.join();
}

bool TNJobLane::OnLane() const {
  return std::this_thread::get_id() == id_.load();
}

void TNJobLane::MoveDue(Clock::time_point now) {
  auto end = timed_.begin();
  while (end != timed_.end() && end->due <= now) ++end;
  for (auto it = timed_.begin(); it != end; ++it) queue_.push_back(std::move(*it));
  timed_.erase(timed_.begin(), end);
}

TNJobLane::Clock::time_point TNJobLane::NextDue() const {
  return timed_.empty() ? Clock::time_point::max() : timed_.front().due;
}

void TNJobLane::Run() {
  id_.store(std::this_thread::get_id());
  for (;;) {
    Entry e;
    bool taken = false;
    {
      std::unique_lock<std::mutex> g(lock_);
      for (;;) {
        if (cancelled_.load()) break;
        MoveDue(Clock::now());
        if (!queue_.empty()) {
          e = std::move(queue_.front());
          queue_.pop_front();
          taken = true;
          break;
        }
        const Clock::time_point next = NextDue();
        // With no timed job, only a post or a cancel can bring work, and both notify, so this wait
        // has no deadline.
        if (next == Clock::time_point::max())
          wake_.wait(g);
        else
          wake_.wait_until(g, next);
      }
    }
    if (!taken) break;  // cancelled
    try {
      Depth d(depth_);
      if (e.job) e.job();
    } catch (...) {
      // failed_ is raised before the queues are drained, so a later Post drops its job instead of
      // queuing it on a lane that no longer runs. As in Cancel, the drained jobs are destroyed
      // outside the lock.
      failed_.store(true);
      std::deque<Entry> queued;
      std::vector<Entry> timed;
      {
        std::lock_guard<std::mutex> g(lock_);
        queued.swap(queue_);
        timed.swap(timed_);
      }
      break;
    }
  }
  running_.store(false);
  if (onEnd_) onEnd_(failed_.load());
}

bool TNJobLane::Pause(std::chrono::milliseconds limit) {
  const Clock::time_point end = Clock::now() + limit;
  // Only the job the lane runs may run others here: one that runs inside a pause just waits.
  const bool nest = OnLane() && depth_ == 1;
  for (;;) {
    Entry e;
    {
      std::unique_lock<std::mutex> g(lock_);
      for (;;) {
        if (cancelled_.load()) return false;
        const Clock::time_point now = Clock::now();
        // A limit of zero or less returns at once, true unless the lane was cancelled, and runs no
        // job.
        if (now >= end) return true;
        if (nest) {
          MoveDue(now);
          if (!queue_.empty()) {
            e = std::move(queue_.front());
            queue_.pop_front();
            break;
          }
        }
        // When nesting, the wait also ends at the next due time, so a timed job that falls due
        // before end runs here.
        wake_.wait_until(g, nest ? std::min(end, NextDue()) : end);
      }
    }
    // A throw ends the job that paused, and with it the lane.
    Depth d(depth_);
    if (e.job) e.job();
  }
}
