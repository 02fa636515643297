// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNStrankaCaptcha.h"

#include <QPixmap>

#include "sending/TNCaptcha.h"
#include "ui/main/TNMessageBox.h"
#include "ui_TNStrankaCaptcha.h"

TNStrankaCaptcha::TNStrankaCaptcha(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaCaptcha>()) {
  m_ui->setupUi(this);
}

TNStrankaCaptcha::~TNStrankaCaptcha() = default;

void TNStrankaCaptcha::Aktivuj() {
  // The picture is reloaded on each activation; a null pixmap, as from a file that cannot be read,
  // shows a notice instead.
  const QPixmap picture(QString::fromStdString(TNCaptcha::CestaObrazku()));
  if (picture.isNull()) {
    m_ui->img30Captcha->setText(QStringLiteral("Obrázek s kódem nelze zobrazit."));
  } else {
    m_ui->img30Captcha->setPixmap(picture);  // natural size: a scaled code is harder to read
  }
  m_ui->edit30Captcha->setFocus();
}

TNUlozeni TNStrankaCaptcha::Uloz() {
  TNUlozeni u;
  // Only an empty field is refused; the page stays open with focus back in the field, and a field
  // of blanks counts as filled.
  if (m_ui->edit30Captcha->text().isEmpty()) {
    TNMessageBox::Box("Pro odeslání SMS opište kód z obrázku.", "Chyba", TNMsgIcon::Error);
    m_ui->edit30Captcha->setFocus();
    u.prijato = false;
  }
  return u;
}

std::string TNStrankaCaptcha::Text() const {
  return m_ui->edit30Captcha->text().toStdString();  // as typed, blanks too
}
