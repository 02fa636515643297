// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page "SmsUcet": the home account that pays for paid messages, the Vodafone sender number,
// the account's web pages and the test of the typed user name and password.
#include <memory>

#include "ui/dialog/TNStranka.h"

namespace Ui {
class TNStrankaSmsUcet;
}

class TNStrankaSmsUcet : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaSmsUcet(TfrmUnidlg& dialog);
  ~TNStrankaSmsUcet() override;

  void Aktivuj() override;
  TNUlozeni Uloz() override;

 private:
  void NactiSmsUcet();
  bool UlozSmsUcet();
  void btn6Vysvetlit16UsernameClick();
  void btn16Vysvetlit16VodafoneSenderClick();
  void btn16TestNastaveniClick();
  // "UserWeb" + page, with the user name as typed when asked.
  void OtevriUcet(const char* stranka, bool sJmenem);

  std::unique_ptr<Ui::TNStrankaSmsUcet> m_ui;
  bool nacteno_ = false;
};
