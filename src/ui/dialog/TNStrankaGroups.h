// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Groups": the contact groups (TNSkupiny). The left list holds the groups in their order; the
// selected one's name and note are edited in place, its members are the ticked contacts. Every
// change goes to the groups at once and is written when the page closes (additions, deletions,
// moves and members at once as well).
#include <memory>

#include "ui/dialog/TNStranka.h"

namespace Ui {
class TNStrankaGroups;
}

class TNStrankaGroups : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaGroups(TfrmUnidlg& dialog);
  ~TNStrankaGroups() override;

  void Aktivuj() override;
  TNUlozeni Uloz() override;
  void Zavreno() override;

  // Fills the list, selects the first group and shows it.
  void ShowActiveGroups();
  void SetListButtons();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The list of group names again, with row selected (clamped; -1 for none).
  void UpdateList(int row);
  // The selected group into the fields and the contact list.
  void list8GroupsClick();
  void edit8NameChange();
  void edit8NoteChange();
  // Leaving the name field: an empty or taken name is refused there.
  bool edit8NameExit();
  void btn8NewClick();
  void btn8DeleteClick();
  void Posun(int smer);
  void ClenZmenen(class QListWidgetItem* item);
  void Zapis();

  std::unique_ptr<Ui::TNStrankaGroups> m_ui;
  bool pozastaveno_ = false;  // the page itself is filling the fields
  bool hlasi_ = false;        // a message about the name is up
};
