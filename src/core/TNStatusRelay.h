// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one place a status receiver (the window) is attached, and the way every status event
// reaches it: on the main thread at once, from any other thread through the main-thread
// dispatcher, in order with everything else posted there. An event looks for the receiver
// when it runs, so one that was detached meanwhile gets nothing; without a receiver an event
// is dropped where it is raised.
#include <atomic>
#include <functional>

#include "core/TNStatusEvents.h"

class TNHlavniVlakno;

class TNStatusRelay final : public TNStatusEvents {
 public:
  explicit TNStatusRelay(TNHlavniVlakno& hlavni);
  TNStatusRelay(const TNStatusRelay&) = delete;
  TNStatusRelay& operator=(const TNStatusRelay&) = delete;

  // Main thread. nullptr detaches: what is still queued for the old receiver is dropped.
  void Attach(TNStatusEvents* receiver);
  TNStatusEvents* Receiver() const { return receiver_.load(); }

  void SetServerPanel(bool loggedIn, const std::string& hint) override;
  void SetActivity(const std::string& text, bool showIcon) override;
  void SetCreditPanel(const std::string& text, const std::string& hint) override;
  void SetSMSmanagerPanel(const std::string& text, const std::string& hint) override;
  void SetVersionPanel(TNBarvaVerze colour, const std::string& hint) override;
  void SetBusyCursor(bool busy) override;
  void AddInformation(int32_t type, int32_t value, const std::string& text,
                      const std::string& hint) override;
  // Once per relay (one per run), whoever raises it: the login that sees a newer version or
  // the update that cannot fetch it.
  void NewVersionNotice() override;
  void AdvertisementsChanged(bool start) override;
  void SetAdStripHeight(int32_t height) override;
  // Waits for the main thread's answer; false without a receiver or when it went meanwhile.
  bool RetryLogin(int32_t ms) override;
  void BringToFront() override;

 private:
  void Deliver(std::function<void(TNStatusEvents&)> event);

  TNHlavniVlakno& hlavni_;
  std::atomic<TNStatusEvents*> receiver_{nullptr};
  std::atomic<bool> noticed_{false};
};
