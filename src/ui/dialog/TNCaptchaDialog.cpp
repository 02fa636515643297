/*
 * Shows the portal's code picture and a field for the code. The dialog ends as accepted only
 * through "Odeslat" with a non-empty field; "Zrušit odeslání" or the close box rejects it. The
 * caller runs the dialog and, after acceptance, reads the typed code with Kod(). No other check of
 * the code is made here.
 */
#include "ui/dialog/TNCaptchaDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/main/TNMessageBox.h"

TNCaptchaDialog::TNCaptchaDialog(const std::string& picturePath, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("Captcha"));
  setWindowTitle(QStringLiteral("Opište kód z obrázku"));
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("<b>Opište kód z obrázku</b><br>"
                                          "Pro odeslání SMS je nutné opsat kód z obrázku."),
                           this);
  col->addWidget(title);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("img30Captcha"));
  // A picture that cannot be loaded leaves a notice in its place, so the dialog still opens and
  // can be cancelled.
  const QPixmap pm(QString::fromStdString(picturePath));
  if (pm.isNull())
    picture->setText(QStringLiteral("Obrázek s kódem nelze zobrazit."));
  else
    picture->setPixmap(pm);  // natural size: a scaled code is harder to read
  picture->setAlignment(Qt::AlignCenter);
  col->addWidget(picture);
  editKod_ = new QLineEdit(this);
  editKod_->setObjectName(QStringLiteral("editCaptcha"));
  col->addWidget(editKod_);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* send = new QPushButton(QStringLiteral("Odeslat"), this);
  send->setObjectName(QStringLiteral("btnCaptchaOdeslat"));
  send->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Zrušit odeslání"), this);
  cancel->setObjectName(QStringLiteral("btnCaptchaZrusit"));
  cancel->setFixedWidth(140);
  row->addWidget(send);
  row->addWidget(cancel);
  col->addLayout(row);
  connect(send, &QPushButton::clicked, this, [this] {
    // An empty field keeps the dialog open with an error and puts the focus back in the field; the
    // text is not trimmed before the test.
    if (editKod_->text().isEmpty()) {
      TNMessageBox::Box("Pro odeslání SMS opište kód z obrázku.", "Chyba", TNMsgIcon::Error);
      editKod_->setFocus();
      return;
    }
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  editKod_->setFocus();
  resize(333, 229);
}

std::string TNCaptchaDialog::Kod() const {
  return editKod_->text().toStdString();
}
