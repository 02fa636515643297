// SPDX-License-Identifier: GPL-3.0-or-later
// The status relay: every event reaches the receiver attached on the main thread, in order, and
// nothing reaches one that was detached.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/TNHlavniVlakno.h"
#include "core/TNStatusRelay.h"

namespace {

using std::chrono::milliseconds;

// Each event as one line, with the thread it ran on.
class Recorder : public TNStatusEvents {
 public:
  std::vector<std::string> lines;
  std::vector<std::thread::id> threads;
  bool takesRetries = true;

  void SetServerPanel(bool loggedIn, const std::string& hint) override {
    Add("server " + std::to_string(loggedIn) + " " + hint);
  }
  void SetActivity(const std::string& text, bool showIcon) override {
    Add("activity " + text + " " + std::to_string(showIcon));
  }
  void SetCreditPanel(const std::string& text, const std::string& hint) override {
    Add("credit " + text + " " + hint);
  }
  void SetSMSmanagerPanel(const std::string& text, const std::string& hint) override {
    Add("smsmanager " + text + " " + hint);
  }
  void SetVersionPanel(TNBarvaVerze colour, const std::string& hint) override {
    Add("version " + std::to_string(static_cast<int>(colour)) + " " + hint);
  }
  void SetBusyCursor(bool busy) override { Add("cursor " + std::to_string(busy)); }
  void AddInformation(int32_t type, int32_t value, const std::string& text,
                      const std::string& hint) override {
    Add("info " + std::to_string(type) + " " + std::to_string(value) + " " + text + " " + hint);
  }
  void NewVersionNotice() override { Add("notice"); }
  void AdvertisementsChanged(bool start) override { Add("ads " + std::to_string(start)); }
  void SetAdStripHeight(int32_t height) override { Add("strip " + std::to_string(height)); }
  bool RetryLogin(int32_t ms) override {
    Add("retry " + std::to_string(ms));
    return takesRetries;
  }
  void BringToFront() override { Add("front"); }

 private:
  void Add(const std::string& line) {
    lines.push_back(line);
    threads.push_back(std::this_thread::get_id());
  }
};

// Every event of the interface once, and the line the recorder makes of it.
struct Case {
  std::function<void(TNStatusEvents&)> raise;
  const char* line;
};
const std::vector<Case>& AllEvents() {
  static const std::vector<Case> cases = {
      {[](TNStatusEvents& e) { e.SetServerPanel(true, "h"); }, "server 1 h"},
      {[](TNStatusEvents& e) { e.SetActivity("Zjišťuji kredit...", true); },
       "activity Zjišťuji kredit... 1"},
      {[](TNStatusEvents& e) { e.SetCreditPanel("12,50 Kč", "k"); }, "credit 12,50 Kč k"},
      {[](TNStatusEvents& e) { e.SetSMSmanagerPanel("SMSmanager", "s"); },
       "smsmanager SMSmanager s"},
      {[](TNStatusEvents& e) { e.SetVersionPanel(TNBarvaVerze::Modra, "v"); }, "version 2 v"},
      {[](TNStatusEvents& e) { e.SetBusyCursor(true); }, "cursor 1"},
      {[](TNStatusEvents& e) { e.AddInformation(1, 7, "Eva", "h"); }, "info 1 7 Eva h"},
      {[](TNStatusEvents& e) { e.NewVersionNotice(); }, "notice"},
      {[](TNStatusEvents& e) { e.AdvertisementsChanged(true); }, "ads 1"},
      {[](TNStatusEvents& e) { e.SetAdStripHeight(30); }, "strip 30"},
      {[](TNStatusEvents& e) { e.RetryLogin(15000); }, "retry 15000"},
      {[](TNStatusEvents& e) { e.BringToFront(); }, "front"},
  };
  return cases;
}

std::vector<std::string> AllLines() {
  std::vector<std::string> lines;
  for (const Case& c : AllEvents()) lines.push_back(c.line);
  return lines;
}

// Raises every event on a thread of its own; the main thread serves the one that waits.
void RaiseFromAnotherThread(TNHlavniVlakno& h, TNStatusRelay& relay) {
  std::atomic<bool> done{false};
  std::thread t([&] {
    for (const Case& c : AllEvents()) c.raise(relay);
    done = true;
  });
  while (!done.load()) {
    if (h.Cekej(milliseconds(20))) h.Vyrid();
  }
  t.join();
}

TEST(StatusRelay, EventsOfAnotherThreadReachTheReceiverOnTheMainThreadInOrder) {
  TNHlavniVlakno h;
  TNStatusRelay relay(h);
  Recorder r;
  relay.Attach(&r);
  EXPECT_EQ(relay.Receiver(), &r);
  RaiseFromAnotherThread(h, relay);
  h.Vyrid();
  EXPECT_EQ(r.lines, AllLines());
  for (const std::thread::id& id : r.threads) EXPECT_EQ(id, std::this_thread::get_id());

  // On the main thread an event is delivered at once.
  relay.SetActivity("", false);
  ASSERT_EQ(r.lines.size(), AllLines().size() + 1);
  EXPECT_EQ(r.lines.back(), "activity  0");
}

TEST(StatusRelay, NothingReachesADetachedReceiver) {
  TNHlavniVlakno h;
  TNStatusRelay relay(h);
  auto r = std::make_unique<Recorder>();
  relay.Attach(r.get());
  // Queued while the receiver is attached, run after it has gone: dropped, not delivered to
  // a window that no longer exists (the sanitizer would see that).
  std::thread t([&] {
    for (const Case& c : AllEvents()) {
      if (std::string(c.line).rfind("retry", 0) != 0) c.raise(relay);
    }
  });
  t.join();
  ASSERT_TRUE(h.Cekej(milliseconds(0)));
  relay.Attach(nullptr);
  r.reset();
  h.Vyrid();
  // Detached: nothing is queued at all, and a login retry is the home lane's own.
  std::thread t2([&] {
    for (const Case& c : AllEvents()) c.raise(relay);
    EXPECT_FALSE(relay.RetryLogin(100));
  });
  t2.join();
  EXPECT_FALSE(h.Cekej(milliseconds(0)));

  // A receiver attached again gets what comes after.
  Recorder again;
  relay.Attach(&again);
  relay.SetServerPanel(false, "x");
  EXPECT_EQ(again.lines, std::vector<std::string>{"server 0 x"});
}

TEST(StatusRelay, ALoginRetryWaitsForTheWindowsAnswer) {
  TNHlavniVlakno h;
  TNStatusRelay relay(h);
  Recorder r;
  relay.Attach(&r);
  for (bool takes : {true, false}) {
    r.takesRetries = takes;
    std::atomic<int> answer{-1};
    std::thread t([&] { answer = relay.RetryLogin(15000) ? 1 : 0; });
    ASSERT_TRUE(h.Cekej(milliseconds(20000)));
    EXPECT_EQ(answer.load(), -1);  // waiting for the main thread
    h.Vyrid();
    t.join();
    EXPECT_EQ(answer.load(), takes ? 1 : 0);
  }
}

TEST(StatusRelay, TheNewVersionNoticeGoesOutOncePerRun) {
  TNHlavniVlakno h;
  TNStatusRelay relay(h);
  Recorder r;
  // Raised before anyone listens: not spent.
  relay.NewVersionNotice();
  relay.Attach(&r);
  std::thread t([&] {
    relay.NewVersionNotice();
    relay.NewVersionNotice();
  });
  t.join();
  relay.NewVersionNotice();
  h.Vyrid();
  EXPECT_EQ(r.lines, std::vector<std::string>{"notice"});
}

}  // namespace
