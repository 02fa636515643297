// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message box of the windows goes through here. Tests queue answers ahead ("next
// answer") and read what would have been shown; with no queued answer a real modal box opens.
// Safe to call from any thread: a call off the main thread waits for the main thread's answer,
// which it gets through the main-thread dispatcher the window sets.
#include <QObject>
#include <QString>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "core/TNMessageSink.h"

class QWidget;
class TNHlavniVlakno;

class TNMessageBox : public QObject, public TNMessageSink {
  Q_OBJECT

 public:
  struct Shown {
    std::string text;
    std::string caption;
    TNMsgIcon icon;
    TNMsgButtons buttons;
  };

  static TNMessageBox& Instance();
  // Installs the wrapper as the process-wide message sink of the core.
  static void Install();

  TNMsgResult Show(const std::string& text, const std::string& caption, TNMsgIcon icon,
                   TNMsgButtons buttons) override;
  // Shorthand for the windows' own boxes.
  static TNMsgResult Box(const std::string& text, const std::string& caption,
                         TNMsgIcon icon = TNMsgIcon::None, TNMsgButtons buttons = TNMsgButtons::Ok);

  static void SetParentWindow(QWidget* parent);
  // The dispatcher that brings a box asked off the main thread to it; without one such a box
  // is not shown and gets the default answer (OK / No / Cancel).
  static void SetDispatcher(TNHlavniVlakno* hlavni);

  // Test hooks.
  static void PushAnswer(TNMsgResult answer);
  static void ClearAnswers();
  static std::vector<Shown> History();
  static void ClearHistory();
  // When set, a box without a queued answer is not opened but answered with the default
  // button (OK / No), so an unattended run never hangs on a forgotten answer.
  static void SetUnattended(bool on);
  // The width a box needs so that the window manager's title bar shows the whole caption.
  static int SirkaTitulku(const QString& caption);

 private:
  TNMessageBox();
  // open false: recorded and answered (queued answer or default) without opening a box.
  TNMsgResult ShowOnMainThread(const std::string& text, const std::string& caption, TNMsgIcon icon,
                               TNMsgButtons buttons, bool open = true);
  static TNMsgResult DefaultAnswer(TNMsgButtons buttons);

  std::mutex lock_;
  std::deque<TNMsgResult> answers_;
  std::vector<Shown> history_;
  bool unattended_ = false;
  QWidget* parent_ = nullptr;
  TNHlavniVlakno* hlavni_ = nullptr;
};
