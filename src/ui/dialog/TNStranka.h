// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One page of the universal dialog: the frame (TfrmUnidlg) owns the header, the buttons and the
// menus; the page owns its controls and says what preparing, activating and saving mean.
#include <QWidget>
#include <string>

class QMenu;
class TfrmUnidlg;
class TfrmMain;
class TNKontext;
class TNNastaveni;

// What the page's Save did: whether the dialog may close, and what the frame writes afterwards.
struct TNUlozeni {
  bool prijato = true;     // false: the dialog stays open
  bool nastaveni = false;  // settings and profile files
  bool kontakty = false;   // contacts file
};

class TNStranka : public QWidget {
  Q_OBJECT

 public:
  explicit TNStranka(TfrmUnidlg& dialog);
  ~TNStranka() override;

  // The page's step of the preparation (lists, fields); false when it cannot be prepared.
  virtual bool Priprav() { return true; }
  // The caption and the header the page table gives, for a page whose texts depend on what it
  // shows (an existing contact, the product title).
  virtual void UpravNadpis(std::string& /*caption*/, std::string& /*title*/,
                           std::string& /*subtitle*/) {}
  // Each time the dialog becomes active: loading and the focus.
  virtual void Aktivuj() {}
  // The Save button's action.
  virtual TNUlozeni Uloz() { return {}; }
  // The dialog closes without an accepted Save.
  virtual void Zavreno() {}
  // The page's own menu of the dialog's menu bar ("Kontakty", "Archív"), or none.
  virtual QMenu* Menu() { return nullptr; }
  // What the page hands back to whoever opened it (a typed password or code).
  virtual std::string Text() const { return std::string(); }

 protected:
  TfrmUnidlg& Dialog() const { return dialog_; }
  TfrmMain& Main() const;
  TNKontext& Kontext() const;
  // Settings, profiles and folders.
  TNNastaveni& Nastaveni() const;
  // The two integers of the opener.
  int Item() const;
  int Value() const;

 private:
  TfrmUnidlg& dialog_;
};
