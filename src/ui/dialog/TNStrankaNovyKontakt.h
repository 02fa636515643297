// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "NovyKontakt": edits one contact of the address book, or makes a new one.
#include <memory>

#include "ui/dialog/TNStranka.h"

namespace Ui {
class TNStrankaNovyKontakt;
}

class TNStrankaNovyKontakt : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaNovyKontakt(TfrmUnidlg& dialog);
  ~TNStrankaNovyKontakt() override;

  bool Priprav() override;
  void UpravNadpis(std::string& caption, std::string& title, std::string& subtitle) override;
  void Aktivuj() override;
  TNUlozeni Uloz() override;

  void ZobrazAktivniKontakt();
  void UlozAktivniKontakt();
  // The page's Save: false leaves the dialog open.
  bool UlozitNovyKontakt();

 private:
  // The item names an existing contact.
  bool Existujici() const;
  void edit7MobilniTelefonChange();

  std::unique_ptr<Ui::TNStrankaNovyKontakt> m_ui;
  bool nacteno_ = false;    // the edit buffer was prepared and shown once
  bool zobrazuje_ = false;  // the controls are being filled: no change handling
};
