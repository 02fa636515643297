// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Three small pages of the universal dialog: "OProgramu" (what runs, which version),
// "UvitaciDialog" (the welcome) and "Podpis" (the signature of every new message).
#include <memory>
#include <string>

#include "ui/dialog/TNStranka.h"

namespace Ui {
class TNStrankaOProgramu;
class TNStrankaUvitani;
class TNStrankaPodpis;
}  // namespace Ui

class TNStrankaOProgramu : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaOProgramu(TfrmUnidlg& dialog);
  ~TNStrankaOProgramu() override;
  static const char* const kPravniDolozka;  // the header's subtitle

  void UpravNadpis(std::string& caption, std::string& title, std::string& subtitle) override;
  bool Priprav() override;

 private:
  std::unique_ptr<Ui::TNStrankaOProgramu> m_ui;
};

class TNStrankaUvitani : public TNStranka {
  Q_OBJECT

 public:
  explicit TNStrankaUvitani(TfrmUnidlg& dialog);
  ~TNStrankaUvitani() override;

 private:
  std::unique_ptr<Ui::TNStrankaUvitani> m_ui;
};

class TNStrankaPodpis : public TNStranka {
  Q_OBJECT

 public:
  static constexpr int kNejdelsiPodpis = 2048;

  explicit TNStrankaPodpis(TfrmUnidlg& dialog);
  ~TNStrankaPodpis() override;

  bool Priprav() override;
  void Aktivuj() override;
  TNUlozeni Uloz() override;

 private:
  std::unique_ptr<Ui::TNStrankaPodpis> m_ui;
};
