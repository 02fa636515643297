// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A real main window on the offscreen platform, started on prepared settings, with every
// address pointing at an in-process stand-in and every message box answered from a queue.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "StandinHarness.h"
#include "common/TestEnv.h"
#include "core/TNDirs.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "platform/TNRegistry.h"
#include "stores/TNSetup.h"
#include "stores/TNUsers.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/main/TNMessageBox.h"
#include "ui/main/TfrmMain.h"

namespace kurk3uitest {

kurk3standin::InProcessStandin& Standin();

// Runs the event loop until cond holds; false when it still does not after timeoutMs.
bool WaitFor(const std::function<bool()>& cond, int timeoutMs = 10000);

// How wide a text the closed drop-down box shows without cutting it.
int ComboTextRoom(const QComboBox* box);

class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Writes the settings file the next start reads: the defaults, then what change sets.
  static void Prepare(const std::function<void(TNSetup&)>& change = {});
  // Writes the profiles file the next start reads: by default the one profile that logs in by
  // itself, so that no test meets the login page unless it asks for it here.
  static void PrepareProfiles(const std::function<void(TNUsers&)>& change = {});
  // The settings file as it is on disk now.
  static std::unique_ptr<TNSetup> Stored();
  void Start();
  void Stop();

  std::vector<int> Sounds();
  // The window's control or menu item of that object name. A missing one fails the test and
  // ends its body (by an exception, which the test runner reports).
  template <typename T>
  T* Child(const char* name) {
    T* c = w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!c) {
      ADD_FAILURE() << "the window has no " << T::staticMetaObject.className() << " named " << name;
      throw std::runtime_error(std::string("no control ") + name);
    }
    return c;
  }
  QAction* Menu(const char* name) { return Child<QAction>(name); }
  // Runs act on the universal dialog of that page as soon as it is the active modal window
  // (it may open later, from a command that waits for it, or at start when called before
  // Start), once its window is active as the user sees it. Each call handles one opening;
  // calls queue up in order. A failure inside act (a missing control) closes the dialog so
  // that the test goes on.
  void WhenDialog(const std::string& page, std::function<void(TfrmUnidlg*)> act);
  // A control of a dialog by object name; a missing one fails the test.
  template <typename T>
  static T* Ctl(QWidget* dialog, const char* name) {
    T* c = dialog ? dialog->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!c) {
      ADD_FAILURE() << "the dialog has no " << name;
      throw std::runtime_error(std::string("no control ") + name);
    }
    return c;
  }
  std::vector<std::string> ProgressLines();
  std::string StatusText();

  std::unique_ptr<TNRegistry> registry;
  std::unique_ptr<TNKontext> kontext;
  std::unique_ptr<TfrmMain> w;

 private:
  // Every test has data folders of its own, removed after it whatever its result.
  std::unique_ptr<kurk3test::FreshHome> home_;
  std::mutex soundLock_;
  std::vector<int> sounds_;
};

}  // namespace kurk3uitest
