// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page "SMSmanager": the account at the SMSmanager service (login, password, sender number).
#include <memory>

#include "ui/dialog/TNStranka.h"

namespace Ui {
class TNStrankaSMSmanager;
}

class TNStrankaSMSmanager : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaSMSmanager(TfrmUnidlg& dialog);
  ~TNStrankaSMSmanager() override;

  bool Priprav() override;
  void Aktivuj() override;
  TNUlozeni Uloz() override;

 private:
  void btn31NovyUcetClick();
  void btn31SupportClick();
  // The service's web site with a path, opened without the referrer mark.
  void OtevriWeb(const char* cesta);

  std::unique_ptr<Ui::TNStrankaSMSmanager> m_ui;
};
