// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The universal dialog: one window class for every dialog page of the program. The page named
// by the opener decides the caption, the header, the size, the menus and the two buttons.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "ui/main/TNDialogStranka.h"

class QMenu;
class QMenuBar;
class QAction;
class TfrmMain;
class TNKontext;
class TNStranka;
namespace Ui {
class TfrmUnidlg;
}

class TfrmUnidlg : public QDialog, public TNDialogStranka {
  Q_OBJECT

 public:
  // One row of the page table.
  struct Radek {
    const char* page;
    const char* caption;
    const char* title;
    const char* subtitle;
    int width, height;
    const char* saveCaption;  // nullptr: the Save button is hidden
    int saveWidth;
    const char* saveHint;  // nullptr: "Uloží provedené změny a zavře okno " + caption
    const char* closeCaption;
    int closeWidth;
    const char* closeHint;  // nullptr: "Zavře okno " + caption + " bez uložení změn"
    bool alwaysHeader;      // shown whatever the setting says
  };
  static const Radek* Radka(const std::string& page);

  // Makes the page of a built page name, or nullptr.
  using TNTvurceStranky = std::function<TNStranka*(TfrmUnidlg&)>;
  // Gives the page of that name its maker; the previous maker is returned (tests put theirs back).
  static TNTvurceStranky Registruj(const std::string& page, TNTvurceStranky tvurce);
  static bool JePostavena(const std::string& page);
  // The main window's factory: a dialog for every built page, nullptr for the others.
  static std::unique_ptr<TNDialogStranka> Vytvor(TfrmMain& main, int slot, const std::string& page,
                                                 int value, int item);

  TfrmUnidlg(TfrmMain& main, int slot, const std::string& page, int value, int item);
  ~TfrmUnidlg() override;

  // --- TNDialogStranka ----------------------------------------------------------------
  bool Priprav() override { return AktivujDialog(); }
  void Spust() override;
  TNDialogAnswer Odpoved() const override;

  bool AktivujDialog();
  void NastavNadpis(const std::string& title, const std::string& subtitle, bool show);
  void NastavTlacitka(bool showBar);
  void NastavTextovePopupMenu();
  // Opens a nested dialog on top of this one; the slot used, or -1.
  int UniDialog(const std::string& page, int value = 0, int item = 0);
  int UniDialog(TNStrankaDialogu page, int value = 0, int item = 0) {
    return UniDialog(std::string(NazevStranky(page)), value, item);
  }
  void btnUlozitClick();
  void btnZavritClick();
  void reject() override;

  const std::string& Page() const { return page_; }
  int Item() const { return item_; }
  int Value() const { return value_; }
  int Level() const { return slot_; }
  bool Saved() const { return saved_; }
  TfrmMain& Main() const { return main_; }
  TNKontext& Kontext() const;
  TNStranka* Stranka() const { return stranka_; }
  // The caption set for the page (the Save and Close hints name it).
  const std::string& Caption() const { return caption_; }
  // Enables the Save button (pages with a selection enable it with their commands).
  void PovolUlozit(bool enabled);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The program's own pages (TNStranky.cpp), once; a maker registered before is kept.
  static void RegistrujVestavene();
  void BuildMenus();
  void FormActivate();
  void pBottom0Resize();
  void EditCommand(void (*op)(QWidget*));
  // The steps of a close without Save, once.
  void ZavriBezUlozeni();

  std::unique_ptr<Ui::TfrmUnidlg> m_ui;
  TfrmMain& main_;
  int slot_;
  std::string page_;
  int value_;
  int item_;
  bool saved_ = false;
  bool closing_ = false;
  std::string caption_;
  TNStranka* stranka_ = nullptr;
  QMenuBar* JvMainMenu1 = nullptr;
  QMenu *mnuSoubor = nullptr, *mnuUpravy = nullptr, *mnuNapoveda = nullptr;
  QMenu* popupText = nullptr;
  bool activated_ = false;
};
