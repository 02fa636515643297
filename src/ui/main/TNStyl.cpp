// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TNStyl.h"

#include <QApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>

TNStyl::TNStyl() = default;

// Only the toolbar's horizontal extension arrow is handled here; every other standard icon comes
// from the base style unchanged.
QIcon TNStyl::standardIcon(StandardPixmap icon, const QStyleOption* option,
                           const QWidget* widget) const {
  if (icon != SP_ToolBarHorizontalExtensionButton)
    return QProxyStyle::standardIcon(icon, option, widget);
  // Without a style option, the application's layout direction picks the mirrored image set.
  const bool rtl = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
  const QString base =
      rtl ? QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-rtl-")
          : QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-");
  QIcon result;
  // Each size that reads adds one pixmap, so the icon holds up to three sizes.
  for (const char* size : {"8", "16", "32"}) {
    // The format named and no other asked: no plugin is opened.
    QImageReader reader(base + QLatin1String(size) + QStringLiteral(".png"), "png");
    // With detection off, the reader stays on the named format whatever the file's bytes suggest.
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) result.addPixmap(QPixmap::fromImage(image));
  }
  // If no size could be read, the base style's own icon is returned rather than an empty one.
  return result.isNull() ? QProxyStyle::standardIcon(icon, option, widget) : result;
}

void TNStyl::Install() {
  auto* styl = new TNStyl;
  // The proxy's base style is the application's default; the name is matched against fusion and
  // windows, ignoring case.
  const QString name = styl->baseStyle()->name();
  if (name.compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0 &&
      name.compare(QStringLiteral("windows"), Qt::CaseInsensitive) != 0) {
    delete styl;
    return;
  }
  // QApplication takes ownership of the style.
  QApplication::setStyle(styl);
}
