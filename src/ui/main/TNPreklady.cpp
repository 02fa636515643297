// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TNPreklady.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace TNPreklady {

QTranslator* Install(const QString& folder) {
  const QLocale cesky(QLocale::Czech, QLocale::CzechRepublic);
  QLocale::setDefault(cesky);
  const QString kde =
      folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  // "qt_cs" is the meta catalogue that pulls in qtbase_cs and the other modules' files.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(cesky, QStringLiteral("qt"), QStringLiteral("_"), kde) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace TNPreklady
