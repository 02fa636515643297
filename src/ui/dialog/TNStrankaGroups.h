#pragma once
// "Groups": contact groups. No group table exists, so the page shows an empty list and changes
// nothing; its Save closes the window.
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
  void ShowActiveGroups();
  void SetListButtons();

 private:
  std::unique_ptr<Ui::TNStrankaGroups> m_ui;
};
