// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TNMessageBox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include "core/TNHlavniVlakno.h"

// The function-local static is initialised once, even if several threads make the first call
// together, and it is never deleted, so a message raised while other statics are being destroyed
// still finds a live object.
TNMessageBox& TNMessageBox::Instance() {
  static TNMessageBox* box = new TNMessageBox();  // lives as long as the process
  return *box;
}

// Gives the object the main thread's affinity even when the first Instance() call comes from a
// worker; without an application object it stays on the thread that built it.
TNMessageBox::TNMessageBox() {
  if (QCoreApplication::instance()) moveToThread(QCoreApplication::instance()->thread());
}

// From here on the core's messages arrive in Show through the sink interface.
void TNMessageBox::Install() {
  SetMessageSink(&Instance());
}

// Every static setter and hook takes the singleton's lock_, because Show may read these fields
// from a worker thread at the same time.
void TNMessageBox::SetParentWindow(QWidget* parent) {
  std::lock_guard<std::mutex> g(Instance().lock_);
  Instance().parent_ = parent;
}

void TNMessageBox::SetDispatcher(TNHlavniVlakno* hlavni) {
  std::lock_guard<std::mutex> g(Instance().lock_);
  Instance().hlavni_ = hlavni;
}

void TNMessageBox::PushAnswer(TNMsgResult answer) {
  std::lock_guard<std::mutex> g(Instance().lock_);
  Instance().answers_.push_back(answer);
}

void TNMessageBox::ClearAnswers() {
  std::lock_guard<std::mutex> g(Instance().lock_);
  Instance().answers_.clear();
}

// Returns a copy taken under the lock, so the caller can read it while other threads keep
// appending.
std::vector<TNMessageBox::Shown> TNMessageBox::History() {
  std::lock_guard<std::mutex> g(Instance().lock_);
  return Instance().history_;
}

void TNMessageBox::ClearHistory() {
  std::lock_guard<std::mutex> g(Instance().lock_);
  Instance().history_.clear();
}

void TNMessageBox::SetUnattended(bool on) {
  std::lock_guard<std::mutex> g(Instance().lock_);
  Instance().unattended_ = on;
}

// Goes through Show, so the windows' own boxes follow the same thread rules, queued answers and
// history as the core's.
TNMsgResult TNMessageBox::Box(const std::string& text, const std::string& caption, TNMsgIcon icon,
                              TNMsgButtons buttons) {
  return Instance().Show(text, caption, icon, buttons);
}

// On the main thread, or with no application at all, the box is handled directly; off it, the
// dispatcher is read under the lock and the lock is released before the call is handed over.
TNMsgResult TNMessageBox::Show(const std::string& text, const std::string& caption, TNMsgIcon icon,
                               TNMsgButtons buttons) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() != app->thread()) {
    TNHlavniVlakno* hlavni = nullptr;
    {
      std::lock_guard<std::mutex> g(lock_);
      hlavni = hlavni_;
    }
    // Without a window nobody could answer it: the box is recorded and answered by default.
    if (!hlavni) return ShowOnMainThread(text, caption, icon, buttons, false);
    // result keeps the default answer unless the lambda runs and overwrites it; the lambda writes
    // into this frame's variables by reference.
    TNMsgResult result = DefaultAnswer(buttons);
    hlavni->Proved([&] { result = ShowOnMainThread(text, caption, icon, buttons); });
    return result;
  }
  return ShowOnMainThread(text, caption, icon, buttons);
}

int TNMessageBox::SirkaTitulku(const QString& caption) {
  // Window managers draw the caption bold beside their icon and three buttons; Qt's own box
  // leaves 50 px beside a caption in the window's font, and "Informace o SMS bráně" was cut.
  QFont f = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  f.setBold(true);
  // Example: a caption measuring 200 px in the bold title font asks for a 330 px wide box.
  return QFontMetrics(f).horizontalAdvance(caption) + 130;
}

// YesNo gives No, OkCancel and YesNoCancel give Cancel, and Ok gives Ok. This is also what Escape
// yields, given the escape buttons chosen below.
TNMsgResult TNMessageBox::DefaultAnswer(TNMsgButtons buttons) {
  if (buttons == TNMsgButtons::YesNo) return TNMsgResult::No;
  if (buttons == TNMsgButtons::OkCancel || buttons == TNMsgButtons::YesNoCancel)
    return TNMsgResult::Cancel;
  return TNMsgResult::Ok;
}

TNMsgResult TNMessageBox::ShowOnMainThread(const std::string& text, const std::string& caption,
                                           TNMsgIcon icon, TNMsgButtons buttons, bool open) {
  QWidget* parent = nullptr;
  bool unattended = false;
  {
    std::lock_guard<std::mutex> g(lock_);
    // The box is recorded before any answer is chosen, so History also lists boxes answered from
    // the queue or by default. A queued answer is taken first in, first out, and it is taken even
    // when open is false.
    history_.push_back({text, caption, icon, buttons});
    if (!answers_.empty()) {
      TNMsgResult r = answers_.front();
      answers_.pop_front();
      return r;
    }
    // Both values are copied so the lock is released before the modal loop. A box raised from
    // inside that loop would otherwise block on the non-recursive mutex.
    unattended = unattended_;
    parent = parent_;
  }
  const TNMsgResult fallback = DefaultAnswer(buttons);
  if (!open) return fallback;
  // Without a QApplication no widget can be created, so a core-only process always gets the
  // default answer.
  if (unattended || !qobject_cast<QApplication*>(QCoreApplication::instance())) return fallback;

  QMessageBox::Icon qicon = QMessageBox::NoIcon;
  switch (icon) {
    case TNMsgIcon::Info:
      qicon = QMessageBox::Information;
      break;
    case TNMsgIcon::Warning:
      qicon = QMessageBox::Warning;
      break;
    case TNMsgIcon::Error:
      qicon = QMessageBox::Critical;
      break;
    case TNMsgIcon::Question:
      qicon = QMessageBox::Question;
      break;
    case TNMsgIcon::None:
      break;
  }
  QPointer<QWidget> guard(parent);
  // The box is built with NoButton so that only the Czech-labelled buttons added below appear.
  QMessageBox box(qicon, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::NoButton, guard.data());
  QAbstractButton* ok = nullptr;
  QAbstractButton* yes = nullptr;
  QAbstractButton* no = nullptr;
  QAbstractButton* cancel = nullptr;
  switch (buttons) {
    case TNMsgButtons::Ok:
      ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      break;
    case TNMsgButtons::OkCancel:
      ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      cancel = box.addButton(QStringLiteral("Storno"), QMessageBox::RejectRole);
      break;
    case TNMsgButtons::YesNoCancel:
      yes = box.addButton(QStringLiteral("Ano"), QMessageBox::YesRole);
      no = box.addButton(QStringLiteral("Ne"), QMessageBox::NoRole);
      cancel = box.addButton(QStringLiteral("Storno"), QMessageBox::RejectRole);
      break;
    case TNMsgButtons::YesNo:
      yes = box.addButton(QStringLiteral("Ano"), QMessageBox::YesRole);
      no = box.addButton(QStringLiteral("Ne"), QMessageBox::NoRole);
      break;
  }
  // When the box's layout is a grid, a spacer row across every column sets the minimum width from
  // the caption; any other layout leaves the width alone.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(SirkaTitulku(box.windowTitle()), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  // Escape presses Storno, then Ne, then OK, so it gives the same result as DefaultAnswer for each
  // button set.
  if (cancel)
    box.setEscapeButton(cancel);
  else if (no)
    box.setEscapeButton(no);
  else
    box.setEscapeButton(ok);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // Only Yes, No and OK are matched; Storno, or no click at all, returns the fallback, which is
  // Cancel wherever a Storno button exists.
  if (clicked && clicked == yes) return TNMsgResult::Yes;
  if (clicked && clicked == no) return TNMsgResult::No;
  if (clicked && clicked == ok) return TNMsgResult::Ok;
  return fallback;
}
