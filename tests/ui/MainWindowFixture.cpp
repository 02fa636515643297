// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QThread>
#include <QTimer>

#include <cstdlib>

#include "core/TNDeployment.h"
#include "core/TNText.h"
#include "ui/main/TNStatusBar.h"
#include "ui/main/TNView.h"

namespace kurk3uitest {

// Built once by a function-local static on first call and never deleted, so the same server
// outlives every test and suite. A failed start records a non-fatal failure but still hands the
// server back, so later calls reach it and fail on their own.
kurk3standin::InProcessStandin& Standin() {
  static kurk3standin::InProcessStandin* standin = [] {
    auto* s = new kurk3standin::InProcessStandin();
    kurk3standin::Options o;
    o.caFile = kurk3test::TestRoot() + "standin-ca.pem";
    if (!s->Start(o)) ADD_FAILURE() << "the stand-in did not start";
    return s;
  }();
  return *standin;
}

// The condition is checked before the deadline, so a condition already true returns true even with
// timeoutMs 0. Between checks, pending events run for up to 20 ms, then the thread sleeps 2 ms, so
// timers and queued signals of the window keep firing while a test waits.
bool WaitFor(const std::function<bool()>& cond, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!cond()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

void MainWindowTest::SetUpTestSuite() {
  const std::string deployment = kurk3test::TestRoot() + "deployment.conf";
  // The deployment file is written from the running Standin() and exported through
  // KURK3_DEPLOYMENT before it is loaded as the current deployment. Message boxes are switched to
  // unattended so they take queued answers instead of blocking a test.
  ASSERT_TRUE(kurk3standin::WriteDeploymentFile(Standin(), deployment));
  ::setenv("KURK3_DEPLOYMENT", deployment.c_str(), 1);
  TNDeployment d;
  ASSERT_TRUE(d.LoadFile(deployment));
  TNDeployment::SetCurrent(d);
  TNMessageBox::Install();
  TNMessageBox::SetUnattended(true);
}

// The fresh home comes first because Prepare and the window write into it. Clearing queued
// answers, the box history and the server's scripts keeps one test's leftovers from reaching the
// next.
void MainWindowTest::SetUp() {
  home_ = std::make_unique<kurk3test::FreshHome>();
  TNMessageBox::ClearAnswers();
  TNMessageBox::ClearHistory();
  Standin().Reset();
}

// The window is stopped while its data folders still exist; the folders go only afterwards.
void MainWindowTest::TearDown() {
  Stop();
  home_.reset();
}

// The profiles file is also rewritten here with the default single profile, so a test that wants
// other profiles must call PrepareProfiles after Prepare, not before.
void MainWindowTest::Prepare(const std::function<void(TNSetup&)>& change) {
  TNDirs dirs;
  dirs.company = "Quenlor";
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  TNSetup s;
  // Nothing in these tests logs in or looks for news.
  if (change) change(s);
  ASSERT_TRUE(s.Save(dirs));
  PrepareProfiles();
}

void MainWindowTest::PrepareProfiles(const std::function<void(TNUsers&)>& change) {
  TNDirs dirs;
  dirs.company = "Quenlor";
  TNUsers u;
  u.SetCount(0);
  // SetCount(0) empties the list first, so exactly one profile exists and current is the index
  // that Add returned.
  u.current = u.Add(TNString("Admin"), TNString("Admin"), true, true, TNString(), TNString());
  if (change) change(u);
  ASSERT_TRUE(u.Save(dirs));
}

// EXPECT rather than ASSERT: a failed load still returns an object, which then holds whatever Load
// left in it.
std::unique_ptr<TNSetup> MainWindowTest::Stored() {
  TNDirs dirs;
  dirs.company = "Quenlor";
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  auto s = std::make_unique<TNSetup>();
  EXPECT_TRUE(s->Load(dirs));
  return s;
}

void MainWindowTest::Start() {
  // Static so that the pointers handed to the window stay valid after Start returns.
  static int argc = 1;
  static char name[] = "kurk3";
  static char* argv[] = {name, nullptr};
  registry = std::make_unique<TNRegistry>("Quenlor", "SMS Kurýrek");
  kontext = std::make_unique<TNKontext>();
  w = std::make_unique<TfrmMain>(*kontext, argc, argv, registry.get());
  // The lock is needed because Sounds() copies the list from the test thread.
  w->SetSoundPlayer([this](int slot, const std::string&) {
    std::lock_guard<std::mutex> g(soundLock_);
    sounds_.push_back(slot);
  });
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  // The start timer has created the sound thread and the worker (unless the start-up login
  // already ended the program).
  ASSERT_TRUE(WaitFor([&] { return w->Zvuk() != nullptr || !w->isVisible(); }));
}

// The window goes before kontext and registry, since it was built on both.
void MainWindowTest::Stop() {
  if (w) w->close();
  w.reset();
  kontext.reset();
  registry.reset();
}

void MainWindowTest::WhenDialog(const std::string& page, std::function<void(TfrmUnidlg*)> act) {
  // Before Start there is no window yet: the poll then belongs to the application.
  QObject* owner = w ? static_cast<QObject*>(w.get()) : QCoreApplication::instance();
  // One timer per call, ticking every 10 ms. Each tick ignores any modal widget that is not a
  // visible TfrmUnidlg of that object name.
  auto* poll = new QTimer(owner);
  auto waited = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, owner, [poll, page, act, waited] {
    auto* d = qobject_cast<TfrmUnidlg*>(QApplication::activeModalWidget());
    if (!d || d->objectName() != QString::fromStdString(page) || !d->isVisible()) return;
    // Up to 99 ticks (about a second) are spent asking the dialog to activate; after that act runs
    // even if it never became active.
    if (!d->isActiveWindow() && ++*waited < 100) {
      d->activateWindow();
      return;
    }
    // Stopped before act runs, so a tick cannot enter twice while act closes the dialog.
    // deleteLater keeps the timer, and the captured act, alive until act has returned.
    poll->stop();
    poll->deleteLater();
    try {
      act(d);
    } catch (const std::exception&) {
      d->close();
    }
  });
  poll->start(10);
}

std::vector<int> MainWindowTest::Sounds() {
  std::lock_guard<std::mutex> g(soundLock_);
  return sounds_;
}

std::vector<std::string> MainWindowTest::ProgressLines() {
  std::vector<std::string> lines;
  // Child throws when the list is missing, so the loop never sees a null list.
  QListWidget* list = Child<QListWidget>("list1Stav");
  for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
  return lines;
}

// The box's current state and text are put into a style option, and the style is asked for the
// rectangle of the edit field; its width is the room.
int ComboTextRoom(const QComboBox* box) {
  QStyleOptionComboBox opt;
  opt.initFrom(box);
  opt.currentText = box->currentText();
  return box->style()
      ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box)
      .width();
}

// Requires Start to have run, since w is used without a check.
std::string MainWindowTest::StatusText() {
  return w->View()->PanelAt(TNView::StatusText)->Label()->text().toStdString();
}

}  // namespace kurk3uitest
