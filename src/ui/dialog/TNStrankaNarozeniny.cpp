// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNStrankaNarozeniny.h"

#include <QDate>
#include <QPainter>
#include <QPainterPath>

#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "stores/TNKontakty.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui_TNStrankaNarozeniny.h"

namespace {

// Three balloons on their strings.
QPixmap Balonky(int w, int h) {
  // The pixmap starts transparent, and every position is a fraction of w and h; at 110×150, rx =
  // 18.7, ry = 28.5, and the first balloon's centre is (33, 45).
  QPixmap pix(w, h);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  struct Balonek {
    double x, y;
    QColor barva;
  };
  const Balonek balonky[] = {{0.30, 0.30, QColor(220, 40, 40)},
                             {0.55, 0.20, QColor(40, 110, 220)},
                             {0.75, 0.38, QColor(240, 190, 30)}};
  const double rx = w * 0.17, ry = h * 0.19;
  for (const Balonek& b : balonky) {
    const QPointF stred(w * b.x, h * b.y);
    // Each string starts at the bottom of its balloon and curves to a common point near the bottom
    // middle, (w·0.5, h·0.97).
    QPainterPath provazek(QPointF(stred.x(), stred.y() + ry));
    provazek.cubicTo(stred.x() - rx * 0.5, h * 0.7, stred.x() + rx * 0.5, h * 0.8, w * 0.5,
                     h * 0.97);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(provazek);
    // The gradient's centre is moved up and to the left to make a highlight; the string is drawn
    // first, so the balloon covers its top end.
    QRadialGradient g(stred - QPointF(rx * 0.35, ry * 0.4), rx * 1.3);
    g.setColorAt(0, b.barva.lighter(170));
    g.setColorAt(1, b.barva);
    p.setPen(QPen(b.barva.darker(140), 1));
    p.setBrush(g);
    p.drawEllipse(stred, rx, ry);
  }
  return pix;
}

}  // namespace

TNStrankaNarozeniny::TNStrankaNarozeniny(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaNarozeniny>()) {
  m_ui->setupUi(this);
  m_ui->img10Balonky->setPixmap(Balonky(110, 150));
  QFont f = m_ui->label10CeleJmeno->font();
  // The full name is shown bold and 4 points larger than the label's font.
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  m_ui->label10CeleJmeno->setFont(f);
  connect(m_ui->btn10PoslatSMS, &QPushButton::clicked, this, [this] { btn10PoslatSMSClick(); });
  connect(m_ui->btn10UpravitKontakt, &QPushButton::clicked, this,
          [this] { btn10UpravitKontaktClick(); });
}

TNStrankaNarozeniny::~TNStrankaNarozeniny() = default;

bool TNStrankaNarozeniny::Priprav() {
  // The page is refused when Item() does not name a contact.
  if (Item() < 0 || Item() >= Kontext().kontakty->Pocet()) return false;
  Zobraz();
  return true;
}

void TNStrankaNarozeniny::Zobraz() {
  TNKontakty& k = *Kontext().kontakty;
  // The range is checked again because Zobraz also runs after the contact has been edited.
  if (Item() < 0 || Item() >= k.Pocet()) return;
  m_ui->label10CeleJmeno->setText(QString::fromStdString(TNText::ToUtf8(k[Item()].jmeno)));
  m_ui->label10Datum->setText(QStringLiteral("Dnes je ") +
                              QDate::currentDate().toString(QStringLiteral("d.M.yyyy")));
}

void TNStrankaNarozeniny::Aktivuj() {
  m_ui->btn10PoslatSMS->setFocus();
}

void TNStrankaNarozeniny::btn10PoslatSMSClick() {
  // The contact is selected for sending in the main window, and the dialog closes.
  Kontext().global->VyberKontakt(Item());
  Dialog().close();
}

void TNStrankaNarozeniny::btn10UpravitKontaktClick() {
  // The contact is edited in a nested dialog, and the name is shown again afterwards, since it may
  // have changed.
  Dialog().UniDialog(TNStrankaDialogu::NovyKontakt, 0, Item());
  Zobraz();
}
