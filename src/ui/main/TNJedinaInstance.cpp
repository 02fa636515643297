// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TNJedinaInstance.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>

#include "platform/TNLocalChannel.h"
#include "platform/TNRegistry.h"
#include "platform/TNUserFolders.h"
#include "ui/main/TNMessageBox.h"

namespace {
const std::string kRequest = std::to_string(TNJedinaInstance::kZobrazSe) + '\n';
const std::string kAnswer = "ok\n";
// A peer that connects and says nothing holds the window no longer than this.
constexpr int kServeTimeoutMs = 500;
}  // namespace

QString TNJedinaInstance::NazevSoketu(int32_t handle) {
  return QString::fromStdString(TNUserFolders::RuntimeFolder()) +
         QStringLiteral("kurk3-%1.sock").arg(handle);
}

TNJedinaInstance::TNJedinaInstance(std::function<void()> onZobrazSe, QObject* parent)
    : QObject(parent), onZobrazSe_(std::move(onZobrazSe)) {}

TNJedinaInstance::~TNJedinaInstance() {
  delete notifier_;
  if (channel_) channel_->Close();
}

bool TNJedinaInstance::Naslouchej(int32_t handle) {
  // We hold the instance lock, so a socket file left there belongs to a dead instance.
  auto channel = std::make_unique<TNLocalChannel>();
  if (!channel->Listen(NazevSoketu(handle).toStdString())) return false;
  delete notifier_;
  channel_ = std::move(channel);
  notifier_ = new QSocketNotifier(channel_->Descriptor(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    channel_->ServeWaiting(kServeTimeoutMs, [this](const std::string& line) -> std::string {
      if (line != kRequest) return std::string();
      if (onZobrazSe_) onZobrazSe_();
      return kAnswer;
    });
  });
  return true;
}

TNJedinaInstance::Vysledek TNJedinaInstance::DruheSpusteni(const TNRegistry& registry) {
  // The first instance may be between storing its handle and listening: try for a moment.
  QDeadlineTimer deadline(3000);
  while (true) {
    const int32_t handle = registry.ReadInt("MainHWND");
    if (handle != 0) {
      std::string answer;
      // Wait until the window has handled it, as a sent window message would.
      const int wait = static_cast<int>(qMax<qint64>(1000, deadline.remainingTime()));
      if (TNLocalChannel::Ask(NazevSoketu(handle).toStdString(), kRequest, wait, answer) !=
          TNLocalChannel::Result::NoListener)
        return Vysledek::Zobrazeno;
    }
    if (handle == 0 || deadline.hasExpired()) break;
    QThread::msleep(50);
  }
  TNMessageBox::Box(
      "Program Quenlor SMS Kurýrek 3 již běží.\nOtevřete jej kliknutím na tlačítko na Hlavním "
      "panelu nebo na ikonu vedle hodin na Hlavním panelu.",
      "Aplikace již běží");
  return Vysledek::UzBezi;
}
