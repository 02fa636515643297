// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "AdresarKontaktu": the address book with its commands; Save makes the chosen contact the
// recipient of the message.
#include <memory>

#include "ui/TNListSelection.h"
#include "ui/dialog/TNStranka.h"

class QAction;
class QListWidget;
namespace Ui {
class TNStrankaAdresar;
}

class TNStrankaAdresar : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaAdresar(TfrmUnidlg& dialog);
  ~TNStrankaAdresar() override;

  bool Priprav() override;
  void Aktivuj() override;
  TNUlozeni Uloz() override;
  QMenu* Menu() override { return mnuKontakty; }

  void NactiAdresarKontaktu(
      int32_t kontakt = -1);  // kontakt: index before the refill, kept selected
  void VyberRychlyKontakt();
  void NastavKontaktniPolozky(bool enabled);

  void mnuPridatNovyKontaktClick();
  void mnuUpravitKontaktClick();
  void mnuVymazatKontaktClick();
  void mnuNastavitJakoPrijemceClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The list's selection, the main window's: it outlives the dialog.
  TNListSelection& Selection() const;
  void list6KontaktyMouseDown(Qt::MouseButton button, const QPoint& pos);
  void list6KontaktyDblClick();
  // The selected contact, when it is one of the contacts listed.
  bool Vybrany(int32_t& index) const;

  std::unique_ptr<Ui::TNStrankaAdresar> m_ui;
  QMenu* mnuKontakty = nullptr;
  QMenu* popupAdresar = nullptr;
  QAction *mnuNastavitJakoPrijemce = nullptr, *mnuUpravitKontakt = nullptr,
          *mnuVymazatKontakt = nullptr;
  QAction *popNastavitJakoPrijemce = nullptr, *popUpravitKontakt = nullptr,
          *popVymazatKontakt = nullptr;
};
