// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page "ZadatHesloSmsUctu": the home account's password asked before a paid message when it is
// not remembered. OK hands the typed password to the send; Zrušit stops the send.
#include <memory>

#include "ui/dialog/TNStranka.h"

namespace Ui {
class TNStrankaZadatHeslo;
}

class TNStrankaZadatHeslo : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaZadatHeslo(TfrmUnidlg& dialog);
  ~TNStrankaZadatHeslo() override;

  bool Priprav() override;
  void Aktivuj() override;
  TNUlozeni Uloz() override;
  void Zavreno() override;
  std::string Text() const override;

 private:
  std::unique_ptr<Ui::TNStrankaZadatHeslo> m_ui;
  bool potvrzeno_ = false;
};
