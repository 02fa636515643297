// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Narozeniny": a contact of the address book has a birthday today.
#include <memory>

#include "ui/dialog/TNStranka.h"

namespace Ui {
class TNStrankaNarozeniny;
}

class TNStrankaNarozeniny : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaNarozeniny(TfrmUnidlg& dialog);
  ~TNStrankaNarozeniny() override;

  bool Priprav() override;
  void Aktivuj() override;

  void btn10PoslatSMSClick();
  void btn10UpravitKontaktClick();

 private:
  void Zobraz();

  std::unique_ptr<Ui::TNStrankaNarozeniny> m_ui;
};
