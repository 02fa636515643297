// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page "NovyUzivatel": a new local profile (user name, display name, password twice, hint).
#include <memory>

#include "ui/dialog/TNStranka.h"

namespace Ui {
class TNStrankaNovyUzivatel;
}

class TNStrankaNovyUzivatel : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaNovyUzivatel(TfrmUnidlg& dialog);
  ~TNStrankaNovyUzivatel() override;

  bool Priprav() override;
  void Aktivuj() override;
  TNUlozeni Uloz() override;

 private:
  bool PridatNovehoUzivatele();

  std::unique_ptr<Ui::TNStrankaNovyUzivatel> m_ui;
};
