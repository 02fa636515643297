// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pages of sending later: "OdeslatPozdeji" asks when the composed message is to go (it
// hands back the time as "DD.MM.YYYY HH:MM"), "Fronta" lists the waiting messages, changes a
// message's time and deletes it. Every change of the queue is written at once.
#include <QDateTime>
#include <cstdint>
#include <string>

#include "stores/TNFronta.h"
#include "ui/dialog/TNStranka.h"

class QDateTimeEdit;
class QLabel;
class QPushButton;
class QTreeWidget;

// The clock's minute as Qt's date and time, and back.
QDateTime QtTermin(const TNTermin& termin);
TNTermin TerminZQt(const QDateTime& dt);
// The next full hour after now (TNClock).
TNTermin PristiCelaHodina();

class TNStrankaOdeslatPozdeji : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaOdeslatPozdeji(TfrmUnidlg& dialog);

  bool Priprav() override;
  void Aktivuj() override;
  TNUlozeni Uloz() override;
  std::string Text() const override { return termin_.Text(); }

 private:
  QDateTimeEdit* dt10Termin_ = nullptr;
  TNTermin termin_;
};

class TNStrankaFronta : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaFronta(TfrmUnidlg& dialog);

  void Aktivuj() override;

 private:
  // The list again; the message with that queue number stays selected.
  void Napln(int32_t vybrana);
  int32_t Vybrana() const;
  void VyberZmenen();
  void btn9ZmenitCasClick();
  void btn9VymazatClick();
  // The queue written and the window told (it sends what falls due).
  void Zapis(int32_t cislo);

  QTreeWidget* list9Fronta_ = nullptr;
  QDateTimeEdit* dt9Termin_ = nullptr;
  QPushButton* btn9ZmenitCas_ = nullptr;
  QPushButton* btn9Vymazat_ = nullptr;
  QLabel* label9Prazdna_ = nullptr;
};
