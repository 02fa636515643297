// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one-running-instance rule between two starts of the program: the first listens on a
// local socket named after its stored window handle; a second start asks it to show itself
// (message 1125) and ends.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;
class TNLocalChannel;
class TNRegistry;

class TNJedinaInstance : public QObject {
  Q_OBJECT

 public:
  static constexpr int kZobrazSe = 1125;

  // Full path of the socket for a stored window handle (in the user's runtime folder).
  static QString NazevSoketu(int32_t handle);

  // The first instance: listens for the request; onZobrazSe runs on the main thread.
  explicit TNJedinaInstance(std::function<void()> onZobrazSe, QObject* parent = nullptr);
  ~TNJedinaInstance() override;
  bool Naslouchej(int32_t handle);

  enum class Vysledek { Zobrazeno, UzBezi };
  // A second start: reads "MainHWND"; when it names a window, asks it to show itself and
  // waits for the answer; otherwise shows "Aplikace již běží". Neither changes a file.
  static Vysledek DruheSpusteni(const TNRegistry& registry);

 private:
  std::function<void()> onZobrazSe_;
  std::unique_ptr<TNLocalChannel> channel_;
  QSocketNotifier* notifier_ = nullptr;
};
