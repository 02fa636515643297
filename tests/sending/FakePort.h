// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted window for the controller: what it shows lands in plain fields, every box, page,
// dialog and sound is recorded, answers come from queues, and the calls posted to the main
// thread are run by the test's thread (it plays the main thread). The message being composed
// is the composer model's, as for the real window.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/TNHlavniVlakno.h"
#include "sending/TNOdpocet.h"
#include "sending/TNWindowPort.h"

struct ShownBox {
  std::string text;
  std::string caption;
  TNMsgIcon icon;
  TNMsgButtons buttons;
};

class FakePort : public TNWindowPort {
 public:
  // What the window shows.
  std::string page = "Message";
  std::vector<std::string> pages;
  std::string prubehPrijemce;
  std::vector<std::string> progress;
  bool failureButtons = false;
  std::string okCaption;
  int timerInterval = 0;  // 0: stopped
  std::string activity;
  std::string credit, creditHint, smsmanagerPanel, smsmanagerHint;
  std::vector<int> sounds;
  std::vector<bool> cursor;       // busy cursor on/off, in order
  std::vector<bool> serverPanel;  // logged in or not, in order
  std::vector<std::string> serverHints;
  std::vector<std::pair<TNBarvaVerze, std::string>> versionPanel;
  struct Information {
    int32_t type;
    int32_t value;
    std::string text;
    std::string hint;
    bool operator==(const Information&) const = default;
  };
  std::vector<Information> information;
  int newVersionNotices = 0;
  std::vector<bool> advertisements;  // each refill: whether the rotation starts
  std::vector<int32_t> adStrip;      // heights, in order
  bool loginTimer = false;           // takes the login retries as the window's timer does
  std::vector<int32_t> loginRetries;
  int broughtToFront = 0;
  int savedWindowValues = 0;
  bool closed = false;

  // Boxes and dialogs.
  std::vector<ShownBox> boxes;
  std::deque<TNMsgResult> answers;  // next answers; empty: Ok / Yes
  std::vector<std::string> dialogs;
  std::deque<TNDialogAnswer> dialogAnswers;  // empty: opened, not confirmed
  // When set, answers every dialog page (before the queue).
  std::function<TNDialogAnswer(const std::string& page)> onDialog;

  TNMsgResult Show(const std::string& t, const std::string& c, TNMsgIcon i,
                   TNMsgButtons b) override {
    boxes.push_back({t, c, i, b});
    if (!answers.empty()) {
      TNMsgResult r = answers.front();
      answers.pop_front();
      return r;
    }
    return b == TNMsgButtons::YesNo || b == TNMsgButtons::YesNoCancel ? TNMsgResult::Yes
                                                                      : TNMsgResult::Ok;
  }
  void ShowPage(const std::string& p) override {
    page = p;
    pages.push_back(p);
    if (p == "PrubehOdesilani") failureButtons = false;
  }
  std::string ActivePage() override { return page; }
  void Udalost(const TNSendEvent& u) override {
    using D = TNSendEvent::Druh;
    switch (u.druh) {
      case D::Zacatek:
        Krok(odpocet.Zrus());
        prubehPrijemce = u.text;
        ShowPage("PrubehOdesilani");
        break;
      case D::Vymazani:
        progress.clear();
        break;
      case D::Radek:
        progress.push_back(u.text);
        break;
      case D::Selhani:
        failureButtons = true;
        break;
      case D::Doruceno:
        Krok(odpocet.Spust());
        break;
    }
  }
  // The window's countdown: a tick of its timer, its OK button.
  void TikOdpoctu() { Krok(odpocet.Tik()); }
  void StiskniOk() { Krok(odpocet.Ok()); }
  TNDialogAnswer DialogPage(const std::string& p, int, int) override {
    dialogs.push_back(p);
    if (onDialog) return onDialog(p);
    if (!dialogAnswers.empty()) {
      TNDialogAnswer a = dialogAnswers.front();
      dialogAnswers.pop_front();
      return a;
    }
    TNDialogAnswer a;
    a.opened = true;
    return a;
  }
  void SetServerPanel(bool loggedIn, const std::string& hint) override {
    serverPanel.push_back(loggedIn);
    serverHints.push_back(hint);
  }
  void SetVersionPanel(TNBarvaVerze colour, const std::string& hint) override {
    versionPanel.emplace_back(colour, hint);
  }
  void AddInformation(int32_t type, int32_t value, const std::string& text,
                      const std::string& hint) override {
    information.push_back({type, value, text, hint});
  }
  void NewVersionNotice() override { ++newVersionNotices; }
  void AdvertisementsChanged(bool start) override { advertisements.push_back(start); }
  void SetAdStripHeight(int32_t height) override { adStrip.push_back(height); }
  bool RetryLogin(int32_t ms) override {
    if (!loginTimer) return false;
    loginRetries.push_back(ms);
    return true;
  }
  void BringToFront() override { ++broughtToFront; }
  void SetActivity(const std::string& t, bool) override { activity = t; }
  void SetCreditPanel(const std::string& t, const std::string& h) override {
    credit = t;
    creditHint = h;
  }
  void SetSMSmanagerPanel(const std::string& t, const std::string& h) override {
    smsmanagerPanel = t;
    smsmanagerHint = h;
  }
  void SetBusyCursor(bool b) override { cursor.push_back(b); }
  void PlaySound(int r) override { sounds.push_back(r); }
  void UlozHodnotyNastaveni() override { ++savedWindowValues; }
  void CloseMainWindow() override { closed = true; }

  // Runs posted calls until pred holds; false when it did not within the limit (a hang guard,
  // not a measurement).
  bool RunUntil(const std::function<bool()>& pred,
                std::chrono::milliseconds limit = std::chrono::milliseconds(20000)) {
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      RunPosted();
      if (pred()) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !hlavni->Cekej(left)) {
        RunPosted();
        return pred();
      }
    }
  }
  void RunPosted() { hlavni->Vyrid(); }

  // The controller's dispatcher (TNGlobal::Hlavni); the fixture sets it.
  TNHlavniVlakno* hlavni = nullptr;
  TNOdpocet odpocet;

 private:
  void Krok(const TNOdpocet::Krok& k) {
    if (k.interval >= 0) timerInterval = k.interval;
    if (!k.stranka.empty()) ShowPage(k.stranka);
    if (!k.popisek.empty()) okCaption = k.popisek;
  }
};
