// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page "NastaveniUzivatele": the chosen profile's password, hint or display name changed, or the
// profile deleted; every tab asks for the profile's present password first.
#include <memory>

#include "ui/dialog/TNStranka.h"

class QLineEdit;
namespace Ui {
class TNStrankaNastaveniUzivatele;
}

class TNStrankaNastaveniUzivatele : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaNastaveniUzivatele(TfrmUnidlg& dialog);
  ~TNStrankaNastaveniUzivatele() override;

  bool Priprav() override;
  void Aktivuj() override;
  TNUlozeni Uloz() override;

 private:
  bool UlozNastaveniUzivatele();
  // The tab's present-password field.
  QLineEdit* PoleHesla() const;
  // The typed present password is a valid one and the profile's; the messages otherwise.
  bool HesloPlati(QLineEdit* pole, const char* spatne);

  std::unique_ptr<Ui::TNStrankaNastaveniUzivatele> m_ui;
};
