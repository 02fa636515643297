// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page "Proxy": the six proxy settings, detection from the desktop's setting and the
// connection test against the home server, run off the main thread with the page usable.
#include <atomic>
#include <memory>
#include <thread>

#include "ui/dialog/TNStranka.h"

namespace Ui {
class TNStrankaProxy;
}

class TNStrankaProxy : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaProxy(TfrmUnidlg& dialog);
  ~TNStrankaProxy() override;

  void Aktivuj() override;
  TNUlozeni Uloz() override;

  void NactiNastaveniProxy();
  void UlozNastaveniProxy();
  // Whether a connection test is running.
  bool Overuje() const { return overeni_.joinable(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void checkPouzivatProxyClick();
  void btnAutoProxyClick();
  void btnNastaveniProxyClick();
  void OvereniSkoncilo(int vysledek);

  std::unique_ptr<Ui::TNStrankaProxy> m_ui;
  std::thread overeni_;
  std::atomic<bool> zrusit_{false};
};
