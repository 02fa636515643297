// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the core shows of itself around the message: the status bar's panels, the information
// strip and the advertisement strip. The home-server client, the controller and the update
// report there through this interface and no other way. The main window implements it (so do
// the command line where it shows something and the tests' scripted window); a receiver is
// called on the main thread only, TNStatusRelay carries the calls of other threads there.
// Texts are UTF-8.
#include <cstdint>
#include <string>

// Font colour of the version panel's label.
enum class TNBarvaVerze { Cerna, Stribrna, Modra };

class TNStatusEvents {
 public:
  virtual ~TNStatusEvents() = default;

  // --- status bar ---------------------------------------------------------------------------
  // Server panel: logged in (lime to green) or not (red to maroon), with its hint.
  virtual void SetServerPanel(bool loggedIn, const std::string& hint) = 0;
  // Activity panel: text, activity icon shown or not (NastavAktivitu).
  virtual void SetActivity(const std::string& text, bool showIcon) = 0;
  // Credit panel and SMSmanager credit panel: text and hint (ZobrazKredit decides them).
  virtual void SetCreditPanel(const std::string& text, const std::string& hint) = 0;
  virtual void SetSMSmanagerPanel(const std::string& text, const std::string& hint) = 0;
  // Version panel: font colour and hint; an empty hint keeps the old one.
  virtual void SetVersionPanel(TNBarvaVerze colour, const std::string& hint) = 0;
  // Busy mouse cursor on or off (requests made "with the busy cursor"), always in pairs.
  virtual void SetBusyCursor(bool busy) = 0;

  // --- information strip --------------------------------------------------------------------
  // An entry, shown at once: type 1 a birthday (value: the contact's number; one entry per
  // contact), 4 a news item, 6 an update downloaded (of these one waits at most).
  virtual void AddInformation(int32_t type, int32_t value, const std::string& text,
                              const std::string& hint) = 0;
  // The notice of a newer version: an entry of type 0 with the window's own text.
  virtual void NewVersionNotice() = 0;

  // --- advertisement strip ------------------------------------------------------------------
  // The table was refilled: the rotation stops, the strip takes the home-server client's
  // VyskaReklamnihoPruhu(); with rows (start) the rotation starts again with one at once.
  virtual void AdvertisementsChanged(bool start) = 0;
  // The strip's height changed (0 or 30 px).
  virtual void SetAdStripHeight(int32_t height) = 0;

  // --- home server --------------------------------------------------------------------------
  // A login failed. True: the window retries by its own one-shot timer after ms (which calls
  // TNGlobal::TimerLogin); false: the home lane retries by itself.
  virtual bool RetryLogin(int32_t ms) = 0;
  // The program's window comes back to the front (a news link opened the browser).
  virtual void BringToFront() = 0;
};
