#pragma once
// A scripted window for the controller: controls are plain fields, every box, page, dialog
// and sound is recorded, answers come from queues, and calls posted to the main thread wait in
// a queue that the test's thread runs (it plays the main thread).
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sending/TNWindowPort.h"

struct ShownBox {
  std::string text;
  std::string caption;
  TNMsgIcon icon;
  TNMsgButtons buttons;
};

class FakePort : public TNWindowPort {
 public:
  // Controls.
  std::string prijemce;
  int brana = 0;
  std::string text;
  int maxLength = 0;
  bool archivovat = false, vymazatText = false, vymazatCislo = false;
  std::vector<std::string> odesilatele;
  int odesilatelIndex = -1;
  bool odesilateleEnabled = true;
  std::string jmenoCaption, jmenoHint;
  int jmenoTag = 0;
  bool upravitEnabled = false;
  std::string nadpis;
  bool odeslaniPovoleno = false;
  bool odeslanoProuzek = false;
  std::string page = "Message";
  std::vector<std::string> pages;
  std::string prubehPrijemce;
  std::vector<std::string> progress;
  bool failureButtons = false;
  std::string okCaption;
  int timerInterval = 0;  // 0: stopped
  std::string status;
  std::string activity;
  std::string credit, creditHint, smsmanagerPanel, smsmanagerHint;
  std::vector<int> sounds;
  std::vector<bool> cursor;  // busy cursor on/off, in order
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
  std::string Prijemce() override { return prijemce; }
  void SetPrijemce(const std::string& n) override { prijemce = n; }
  int Brana() override { return brana; }
  void SetBrana(int i) override { brana = i; }
  std::string Text() override { return text; }
  void SetText(const std::string& t) override { text = t; }
  void SetTextMaxLength(int c) override { maxLength = c; }
  int TextMaxLength() override { return maxLength; }
  bool Archivovat() override { return archivovat; }
  bool VymazatText() override { return vymazatText; }
  bool VymazatCislo() override { return vymazatCislo; }
  void SetPoOdeslani(bool a, bool t, bool c) override {
    archivovat = a;
    vymazatText = t;
    vymazatCislo = c;
  }
  void SetOdesilatele(const std::vector<std::string>& items, int sel, bool en) override {
    odesilatele = items;
    odesilatelIndex = sel;
    odesilateleEnabled = en;
  }
  int OdesilatelIndex() override { return odesilatelIndex; }
  void SetJmenoPrijemce(const std::string& c, const std::string& h, int tag) override {
    jmenoCaption = c;
    jmenoHint = h;
    jmenoTag = tag;
  }
  void SetUpravitPrijemceEnabled(bool e) override { upravitEnabled = e; }
  void SetNadpisZpravy(const std::string& t) override { nadpis = t; }
  void SetOdeslaniPovoleno(bool e) override { odeslaniPovoleno = e; }
  void SetOdeslanoProuzek(bool s) override { odeslanoProuzek = s; }
  void ShowPage(const std::string& p) override {
    page = p;
    pages.push_back(p);
    if (p == "PrubehOdesilani") failureButtons = false;
  }
  std::string ActivePage() override { return page; }
  void SetPrubehPrijemce(const std::string& c) override { prubehPrijemce = c; }
  void ClearProgress() override { progress.clear(); }
  void AddProgressLine(const std::string& l) override { progress.push_back(l); }
  void ShowFailureButtons() override { failureButtons = true; }
  void SetOkCaption(const std::string& c) override { okCaption = c; }
  void StartOdeslanoTimer(int ms) override { timerInterval = ms; }
  void StopOdeslanoTimer() override { timerInterval = 0; }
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
  void SetStatusText(const std::string& t) override { status = t; }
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

  void PostToMain(std::function<void()> fn) override {
    {
      std::lock_guard<std::mutex> g(lock_);
      posted_.push_back(std::move(fn));
    }
    cv_.notify_all();
  }
  // Runs posted calls until pred holds; false when it did not within the limit (a hang guard,
  // not a measurement).
  bool RunUntil(const std::function<bool()>& pred,
                std::chrono::milliseconds limit = std::chrono::milliseconds(20000)) {
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      RunPosted();
      if (pred()) return true;
      std::unique_lock<std::mutex> g(lock_);
      if (!cv_.wait_until(g, end, [&] { return !posted_.empty(); })) {
        g.unlock();
        RunPosted();
        return pred();
      }
    }
  }
  void RunPosted() {
    for (;;) {
      std::function<void()> fn;
      {
        std::lock_guard<std::mutex> g(lock_);
        if (posted_.empty()) return;
        fn = std::move(posted_.front());
        posted_.pop_front();
      }
      fn();
    }
  }

 private:
  std::mutex lock_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> posted_;
};
