#include "ui/dialog/TNCaptchaDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TNCaptchaDialog::TNCaptchaDialog(const std::string& picturePath, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("Captcha"));
  setWindowTitle(QStringLiteral("Opište kód z obrázku"));
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Opište kód z obrázku:"), this);
  col->addWidget(title);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("imageCaptcha"));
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
  row->addWidget(send);
  row->addWidget(cancel);
  col->addLayout(row);
  connect(send, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  editKod_->setFocus();
}

std::string TNCaptchaDialog::Kod() const {
  return editKod_->text().trimmed().toStdString();
}
