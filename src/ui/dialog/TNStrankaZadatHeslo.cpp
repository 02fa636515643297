// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNStrankaZadatHeslo.h"

#include "ui/dialog/TfrmUnidlg.h"
#include "ui_TNStrankaZadatHeslo.h"

TNStrankaZadatHeslo::TNStrankaZadatHeslo(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaZadatHeslo>()) {
  m_ui->setupUi(this);
}

TNStrankaZadatHeslo::~TNStrankaZadatHeslo() {
  // The typed password is not left behind in the freed field.
  m_ui->edit18Heslo->clear();
}

bool TNStrankaZadatHeslo::Priprav() {
  // Each preparation clears both the confirmation and the box, so a password from an earlier use
  // is never returned again.
  potvrzeno_ = false;
  m_ui->edit18Heslo->clear();
  return true;
}

void TNStrankaZadatHeslo::Aktivuj() {
  m_ui->edit18Heslo->setFocus();
}

TNUlozeni TNStrankaZadatHeslo::Uloz() {
  // Only OK sets the flag that Text depends on.
  potvrzeno_ = true;
  return {true, true, false};
}

void TNStrankaZadatHeslo::Zavreno() {
  // After Zavreno, Text returns an empty string until Uloz runs again.
  potvrzeno_ = false;
}

std::string TNStrankaZadatHeslo::Text() const {
  // The password is returned only between Uloz and the next Zavreno or Priprav; at any other time
  // the result is empty.
  return potvrzeno_ ? m_ui->edit18Heslo->text().toStdString() : std::string();
}
