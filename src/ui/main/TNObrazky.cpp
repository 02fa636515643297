// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TNObrazky.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <future>
#include <map>
#include <mutex>
#include <system_error>

namespace TNObrazky {
namespace {

// These are fixed colours shared by every picture; the shades below come from lighter() and
// darker() of these.
const QColor kModra(0x2f, 0x6d, 0xb5);
const QColor kTmava(0x3a, 0x3a, 0x3a);
const QColor kZelena(0x2e, 0x9d, 0x48);
const QColor kZluta(0xe8, 0xb3, 0x2c);
const QColor kCervena(0xc8, 0x3c, 0x32);
const QColor kPapir(0xfb, 0xfb, 0xf7);

// Everything is drawn on a 16 × 16 grid and scaled to the size asked for.
void Kresli(QPainter& p, Druh druh) {
  // Coordinates ending in .5 put a 1-unit stroke in the middle of a grid cell, so at size 16 an
  // antialiased line covers one pixel row instead of blurring over two.
  QPen obrys(kTmava, 1.0);
  p.setPen(obrys);
  switch (druh) {
    // Both kinds share the sheet and differ only in the colour of the lines.
    case Druh::Zprava:
    case Druh::Seznam: {
      p.setBrush(kPapir);
      p.drawRect(QRectF(3.5, 1.5, 9, 13));
      p.setPen(QPen(druh == Druh::Zprava ? kModra : kTmava, 1.0));
      // Draws five lines, at y 4.5, 6.5, 8.5, 10.5 and 12.5.
      for (int y = 4; y <= 12; y += 2) p.drawLine(QPointF(5.5, y + 0.5), QPointF(10.5, y + 0.5));
      break;
    }
    case Druh::Guma: {
      QPainterPath guma;
      guma.moveTo(2.5, 10.5);
      guma.lineTo(8.5, 3.5);
      guma.lineTo(13.5, 7.5);
      guma.lineTo(8.5, 13.5);
      guma.lineTo(5.5, 13.5);
      guma.closeSubpath();
      // The shade is 140 % lighter than kCervena; the line drawn after it splits the shape in two.
      p.setBrush(kCervena.lighter(140));
      p.drawPath(guma);
      p.drawLine(QPointF(5.5, 7.5), QPointF(10.5, 11.5));
      break;
    }
    case Druh::Odeslat: {
      QPainterPath sipka;
      sipka.moveTo(2.5, 6.5);
      sipka.lineTo(8.5, 6.5);
      // The shaft runs from x 2.5 to 8.5; the head widens to y 3.0 to 13.0 and ends in the tip at
      // (14, 8).
      sipka.lineTo(8.5, 3.0);
      sipka.lineTo(14.0, 8.0);
      sipka.lineTo(8.5, 13.0);
      sipka.lineTo(8.5, 9.5);
      sipka.lineTo(2.5, 9.5);
      sipka.closeSubpath();
      p.setBrush(kZelena);
      p.drawPath(sipka);
      break;
    }
    case Druh::Doporucit:
    case Druh::Pomoc:
    case Druh::Info: {
      p.setBrush(druh == Druh::Doporucit ? kZelena : kModra);
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      // The pen turns white, 2 units wide with round caps, so that each drawPoint below becomes a
      // round dot.
      p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      if (druh == Druh::Doporucit) {
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.0), QPointF(7.0, 10.5), QPointF(11.5, 5.5)}));
      } else if (druh == Druh::Info) {
        p.drawPoint(QPointF(8.0, 4.8));
        p.drawLine(QPointF(8.0, 7.5), QPointF(8.0, 11.5));
      } else {
        QPainterPath otaznik;
        otaznik.moveTo(5.8, 6.0);
        otaznik.cubicTo(5.8, 3.2, 10.4, 3.2, 10.4, 6.0);
        otaznik.cubicTo(10.4, 7.6, 8.0, 7.6, 8.0, 9.6);
        // The brush is cleared so that the open curve of the question mark is stroked but not
        // filled.
        p.setBrush(Qt::NoBrush);
        p.drawPath(otaznik);
        p.drawPoint(QPointF(8.0, 12.0));
      }
      break;
    }
    case Druh::Slozka: {
      p.setBrush(kZluta.darker(115));
      p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6.0, 3.5), QPointF(7.5, 5.0),
                               QPointF(13.5, 5.0), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
      // The darker back flap is drawn first, and the lighter front slanting over it is drawn
      // second.
      p.setBrush(kZluta);
      p.drawPolygon(QPolygonF(
          {QPointF(3.5, 7.5), QPointF(15.0, 7.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
      break;
    }
    case Druh::Adresar: {
      p.setBrush(kPapir);
      p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
      // Head and body are drawn without an outline.
      p.setPen(Qt::NoPen);
      p.setBrush(kModra);
      p.drawEllipse(QRectF(3.5, 4.5, 4, 4));
      // Angles are in 1/16 degree: a start of 0 and a span of 180 * 16 give the upper half circle,
      // used as shoulders under the head.
      p.drawChord(QRectF(2.5, 8.5, 6, 6), 0, 180 * 16);
      p.setPen(QPen(kTmava, 1.0));
      p.drawLine(QPointF(9.5, 6.5), QPointF(12.5, 6.5));
      p.drawLine(QPointF(9.5, 9.5), QPointF(12.5, 9.5));
      break;
    }
    case Druh::Domu: {
      p.setBrush(kCervena);
      p.drawPolygon(QPolygonF({QPointF(8.0, 1.5), QPointF(15.0, 8.0), QPointF(1.0, 8.0)}));
      p.setBrush(kPapir);
      p.drawRect(QRectF(3.5, 8.0, 9, 6.5));
      p.setBrush(kModra);
      p.drawRect(QRectF(6.5, 10.5, 3, 4));
      break;
    }
    case Druh::Pocitac: {
      p.setBrush(kModra.lighter(150));
      p.drawRect(QRectF(1.5, 2.5, 13, 9));
      p.setBrush(kTmava);
      p.drawRect(QRectF(5.5, 12.5, 5, 2));
      break;
    }
    case Druh::Obnovit: {
      p.setPen(QPen(kZelena, 2.0, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // The arc starts at 60° and runs for 270°, which leaves a 90° gap at the upper right where
      // the arrowhead polygon is drawn.
      p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 270 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(kZelena);
      p.drawPolygon(QPolygonF({QPointF(9.0, 0.5), QPointF(13.5, 3.0), QPointF(9.0, 6.5)}));
      break;
    }
    case Druh::Sit: {
      p.setPen(QPen(kTmava, 1.5));
      p.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
      p.setPen(obrys);
      p.setBrush(kModra);
      p.drawEllipse(QRectF(1.5, 8.5, 6, 6));
      p.drawEllipse(QRectF(8.5, 1.5, 6, 6));
      break;
    }
    case Druh::Ulozit: {
      p.setBrush(kModra);
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(kPapir);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.drawRect(QRectF(3.5, 9.5, 9, 5));
      break;
    }
    case Druh::Kredit: {
      p.setBrush(kZluta);
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setPen(QPen(kTmava.lighter(130), 1.5));
      p.drawLine(QPointF(8.0, 4.5), QPointF(8.0, 11.5));
      p.drawLine(QPointF(5.5, 6.5), QPointF(10.5, 6.5));
      break;
    }
    case Druh::Program: {
      QPainterPath bublina;
      bublina.addRoundedRect(QRectF(1.5, 1.5, 13, 10), 3, 3);
      bublina.moveTo(4.0, 11.5);
      bublina.lineTo(3.5, 15.0);
      bublina.lineTo(8.0, 11.5);
      p.setBrush(kModra);
      // simplified() merges the rounded rectangle and the tail triangle into one outline, so no
      // seam is stroked between them.
      p.drawPath(bublina.simplified());
      p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
      // With a round-cap pen 1.5 units wide, each point becomes a small dot.
      for (double x : {5.0, 8.0, 11.0}) p.drawPoint(QPointF(x, 6.5));
      break;
    }
  }
}

// A QImage rather than a QPixmap: drawn on any thread.
QImage Nakresli(Druh druh, int size) {
  // Premultiplied ARGB starts fully transparent, so everything outside the shapes stays clear. A
  // size of 32 gives a scale of 2, which maps the 16-unit grid onto 32 px.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner scope ends the QPainter before the image is returned.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    Kresli(p, druh);
  }
  return image;
}

using Klic = std::pair<Druh, int>;

// The future is valid only from a successful Predkresli until the first collection, because get()
// leaves it invalid, so the results are merged into hotove once. The lock guards both members.
struct Predkreslene {
  std::mutex lock;
  std::future<std::map<Klic, QImage>> kresleni;
  std::map<Klic, QImage> hotove;
};

Predkreslene& Sklad() {
  static Predkreslene sklad;
  return sklad;
}

}  // namespace

// A call returns at once while an earlier batch has not yet been collected. A repeated (kind,
// size) in the list is drawn only once. When std::async cannot start a thread, the future stays
// invalid and nothing is prepared.
void Predkresli(std::vector<std::pair<Druh, int>> obrazky, std::function<void()> nejdriv) {
  Predkreslene& s = Sklad();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.kresleni.valid()) return;
  try {
    s.kresleni = std::async(std::launch::async, [obrazky = std::move(obrazky), nejdriv] {
      if (nejdriv) nejdriv();
      std::map<Klic, QImage> hotove;
      for (const Klic& k : obrazky)
        if (!hotove.count(k)) hotove.emplace(k, Nakresli(k.first, k.second));
      return hotove;
    });
  } catch (const std::system_error&) {
    // No thread to be had: each picture is drawn when it is asked for.
  }
}

void PockejNaKresleni() {
  Predkreslene& s = Sklad();
  std::lock_guard<std::mutex> g(s.lock);
  // get() blocks until the thread ends. merge keeps any entry already in hotove and drops the new
  // duplicate.
  if (s.kresleni.valid()) s.hotove.merge(s.kresleni.get());
}

// The lock is held while waiting, so concurrent callers wait too. A (kind, size) that was never
// prepared is drawn anew on each call and is not kept.
QPixmap Obrazek(Druh druh, int size) {
  {
    Predkreslene& s = Sklad();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.kresleni.valid()) s.hotove.merge(s.kresleni.get());
    const auto it = s.hotove.find({druh, size});
    if (it != s.hotove.end()) return QPixmap::fromImage(it->second);
  }
  return QPixmap::fromImage(Nakresli(druh, size));
}

QIcon Ikona(Druh druh) {
  QIcon icon;
  // Only a 16 px pixmap is added, so a prepared 16 px picture is used whenever one exists.
  icon.addPixmap(Obrazek(druh, 16));
  return icon;
}

}  // namespace TNObrazky
