// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TNStatusRelay.h"

#include <utility>

#include "core/TNHlavniVlakno.h"

TNStatusRelay::TNStatusRelay(TNHlavniVlakno& hlavni) : hlavni_(hlavni) {}

void TNStatusRelay::Attach(TNStatusEvents* receiver) {
  receiver_.store(receiver);
}

void TNStatusRelay::Deliver(std::function<void(TNStatusEvents&)> event) {
  // Without a receiver, the event is dropped here and nothing is posted to the main thread.
  if (receiver_.load() == nullptr) return;
  if (hlavni_.NaHlavnim()) {
    // On the main thread the receiver gets the event at once, ahead of anything the dispatcher
    // still holds.
    if (TNStatusEvents* r = receiver_.load()) event(*r);
    return;
  }
  // The posted call reads receiver_ again when it runs, so a receiver detached in the meantime
  // gets nothing. The methods below capture the texts by value because the caller's references are
  // gone by then.
  hlavni_.Posli([this, event = std::move(event)] {
    if (TNStatusEvents* r = receiver_.load()) event(*r);
  });
}

void TNStatusRelay::SetServerPanel(bool loggedIn, const std::string& hint) {
  Deliver([loggedIn, hint](TNStatusEvents& r) { r.SetServerPanel(loggedIn, hint); });
}

void TNStatusRelay::SetActivity(const std::string& text, bool showIcon) {
  Deliver([text, showIcon](TNStatusEvents& r) { r.SetActivity(text, showIcon); });
}

void TNStatusRelay::SetCreditPanel(const std::string& text, const std::string& hint) {
  Deliver([text, hint](TNStatusEvents& r) { r.SetCreditPanel(text, hint); });
}

void TNStatusRelay::SetSMSmanagerPanel(const std::string& text, const std::string& hint) {
  Deliver([text, hint](TNStatusEvents& r) { r.SetSMSmanagerPanel(text, hint); });
}

void TNStatusRelay::SetVersionPanel(TNBarvaVerze colour, const std::string& hint) {
  Deliver([colour, hint](TNStatusEvents& r) { r.SetVersionPanel(colour, hint); });
}

void TNStatusRelay::SetBusyCursor(bool busy) {
  Deliver([busy](TNStatusEvents& r) { r.SetBusyCursor(busy); });
}

void TNStatusRelay::AddInformation(int32_t type, int32_t value, const std::string& text,
                                   const std::string& hint) {
  Deliver(
      [type, value, text, hint](TNStatusEvents& r) { r.AddInformation(type, value, text, hint); });
}

void TNStatusRelay::NewVersionNotice() {
  // The receiver is checked before the exchange, so a notice raised while nothing is attached does
  // not use up the single delivery.
  if (receiver_.load() == nullptr || noticed_.exchange(true)) return;
  Deliver([](TNStatusEvents& r) { r.NewVersionNotice(); });
}

void TNStatusRelay::AdvertisementsChanged(bool start) {
  Deliver([start](TNStatusEvents& r) { r.AdvertisementsChanged(start); });
}

void TNStatusRelay::SetAdStripHeight(int32_t height) {
  Deliver([height](TNStatusEvents& r) { r.SetAdStripHeight(height); });
}

bool TNStatusRelay::RetryLogin(int32_t ms) {
  if (receiver_.load() == nullptr) return false;
  bool taken = false;
  // taken is captured by reference and read right after Proved returns, which relies on the call
  // having run on the main thread by then.
  hlavni_.Proved([&] {
    if (TNStatusEvents* r = receiver_.load()) taken = r->RetryLogin(ms);
  });
  return taken;
}

void TNStatusRelay::BringToFront() {
  Deliver([](TNStatusEvents& r) { r.BringToFront(); });
}
