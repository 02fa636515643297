// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TNUkonceni.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace {

// The process's one self-pipe: the handler writes to [1], the notifier reads [0]; -1 marks it
// closed.
int g_pipe[2] = {-1, -1};

// Runs in signal context, so it only calls write(); the byte's value is never read.
void NaSignal(int) {
  const char c = 1;
  // Async-signal-safe; a full pipe already holds a request.
  [[maybe_unused]] const ssize_t n = write(g_pipe[1], &c, 1);
}

}  // namespace

TNUkonceni::TNUkonceni(std::function<void()> ukonci, QObject* parent)
    : QObject(parent), ukonci_(std::move(ukonci)) {
  // Only the first instance arms the signals; if the pipe is already open or cannot be made, this
  // one has no notifier. O_NONBLOCK keeps both the handler and the draining loop from blocking.
  if (g_pipe[0] >= 0 || pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char buf[16];
    // Draining every byte means several signals before the loop wakes call ukonci_ once.
    while (read(g_pipe[0], buf, sizeof buf) > 0) {
    }
    if (ukonci_) ukonci_();
  });
  struct sigaction sa {};
  sa.sa_handler = &NaSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

TNUkonceni::~TNUkonceni() {
  // An instance that never made the pipe leaves the pipe and the handlers alone.
  if (!notifier_) return;
  // The handlers go back to default before the pipe closes, so a late signal writes to no closed
  // descriptor.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  delete notifier_;
  notifier_ = nullptr;
  close(g_pipe[0]);
  close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}
