#include "ui/dialog/TNStrankaGroups.h"

#include "ui_TNStrankaGroups.h"

TNStrankaGroups::TNStrankaGroups(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaGroups>()) {
  m_ui->setupUi(this);
  connect(m_ui->list8Groups, &QListWidget::currentRowChanged, this, [this] { SetListButtons(); });
}

TNStrankaGroups::~TNStrankaGroups() = default;

void TNStrankaGroups::Aktivuj() {
  ShowActiveGroups();
  m_ui->edit8Name->setFocus();
}

void TNStrankaGroups::ShowActiveGroups() {
  // There is no group table: nothing to list.
  m_ui->list8Groups->clear();
  SetListButtons();
}

void TNStrankaGroups::SetListButtons() {
  const int row = m_ui->list8Groups->currentRow();
  const int n = m_ui->list8Groups->count();
  m_ui->btn8Delete->setEnabled(row >= 0);
  m_ui->btn8Up->setEnabled(row > 0);
  m_ui->btn8Down->setEnabled(row >= 0 && row < n - 1);
}
