// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page "Login": the choice of the local profile, its password and its two switches. Saving logs
// in; closing it any other way ends the program (the frame's rule).
#include <memory>

#include "ui/dialog/TNStranka.h"

namespace Ui {
class TNStrankaLogin;
}

class TNStrankaLogin : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaLogin(TfrmUnidlg& dialog);
  ~TNStrankaLogin() override;

  bool Priprav() override;
  void Aktivuj() override;
  TNUlozeni Uloz() override;

 private:
  void NactiLogin();
  void combo27UzivatelChange();
  void label27PridatUzivateleClick();
  void label27ZmenitNastaveniClick();
  bool PrihlasitUzivatele();

  std::unique_ptr<Ui::TNStrankaLogin> m_ui;
  // The password field shows the placeholder of a remembered password, not typed text.
  bool zastupce_ = false;
};
