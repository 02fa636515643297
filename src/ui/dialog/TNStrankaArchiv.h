// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page "Archiv": the sent messages newest first, a preview of the chosen one, reuse as a
// new message and the two deletions (each asked first).
#include <memory>
#include <string>

#include "ui/TNListSelection.h"
#include "ui/dialog/TNStranka.h"

class QAction;
class QMenu;
namespace Ui {
class TNStrankaArchiv;
}

class TNStrankaArchiv : public TNStranka {
  Q_OBJECT

 public:
  static constexpr int kVyskaPolozky = 49;

  explicit TNStrankaArchiv(TfrmUnidlg& dialog);
  ~TNStrankaArchiv() override;

  bool Priprav() override;
  void Aktivuj() override;
  TNUlozeni Uloz() override;
  QMenu* Menu() override { return mnuArchiv_; }

  void NactiArchiv();
  void VyberZpravu();
  void NastavPolozkyArchivu(bool enabled);
  // The recipient as the list and the preview show it: "name [prefix number]" or
  // "prefix number".
  static std::string TextPrijemce(int index, const class TNArchiv& archiv);
  // The item's third line: sent date and time, then the text in one line (CR as a blank, LF
  // dropped).
  static std::string TextRadku(const class TNZprava& zprava);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The list's selection, the main window's: it outlives the dialog.
  TNListSelection& Selection() const;
  void list12ArchivClick();
  void list12ArchivMouseDown(QMouseEvent* event);
  void mnuPouzitJakoNovouZpravuClick();
  void mnuVymazatZpravuZArchivuClick();
  void mnuVymazatCelyArchivClick();
  void memo12NahledFocus(bool in);

  std::unique_ptr<Ui::TNStrankaArchiv> m_ui;
  QMenu* mnuArchiv_ = nullptr;
  QMenu* popupArchiv_ = nullptr;
  QAction *mnuPouzit_ = nullptr, *mnuVymazat_ = nullptr;
  QAction *popupPouzit_ = nullptr, *popupVymazat_ = nullptr;
  bool nacita_ = false;  // the list is being filled: no selection handling
};
