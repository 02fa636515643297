// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page "Captcha": the portal's picture at its natural size and the code the user types,
// handed back through Text(). Closing it without "Odeslat" gives the code up.
#include <memory>
#include <string>

#include "ui/dialog/TNStranka.h"

namespace Ui {
class TNStrankaCaptcha;
}

class TNStrankaCaptcha : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaCaptcha(TfrmUnidlg& dialog);
  ~TNStrankaCaptcha() override;

  void Aktivuj() override;
  TNUlozeni Uloz() override;
  std::string Text() const override;

 private:
  std::unique_ptr<Ui::TNStrankaCaptcha> m_ui;
};
