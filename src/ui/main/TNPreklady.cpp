// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TNPreklady.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

std::atomic<bool> klavesyCesky{false};

// Qt's catalogues read on the first text of Qt's own (a box's buttons, a context menu), not at
// start: the window's first frame shows none of them, and the catalogues cost as much memory as
// a large part of the window. The program's own texts (the forms' contexts) never ask for them.
class TNOdlozenyPreklad : public QTranslator {
 public:
  TNOdlozenyPreklad(QObject* parent, QLocale locale, QString folder)
      : QTranslator(parent), locale_(std::move(locale)), folder_(std::move(folder)) {}

  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    // Qt's classes, and only they, are named with a capital Q.
    if (!context || context[0] != 'Q') return {};
    // Asked on every install and language change; Czech reads left to right.
    if (qstrcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0) return QStringLiteral("LTR");
    // The forms' shortcuts are read from text as the window is built; the English key names
    // read the same. Shown (in a menu) they are Czech.
    if (!klavesyCesky.load() && qstrcmp(context, "QShortcut") == 0) return {};
    std::call_once(nacteno_, [this] {
      katalog_ = std::make_unique<QTranslator>();
      if (!katalog_->load(locale_, QStringLiteral("qt"), QStringLiteral("_"), folder_))
        katalog_.reset();
    });
    return katalog_ ? katalog_->translate(context, sourceText, disambiguation, n) : QString();
  }

  bool isEmpty() const override { return false; }

 private:
  const QLocale locale_;
  const QString folder_;
  mutable std::once_flag nacteno_;
  mutable std::unique_ptr<QTranslator> katalog_;
};

}  // namespace

namespace TNPreklady {

QTranslator* Install(const QString& folder) {
  const QLocale cesky(QLocale::Czech, QLocale::CzechRepublic);
  QLocale::setDefault(cesky);
  const QString kde =
      folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  // "qt_cs" is the meta catalogue that pulls in qtbase_cs and the other modules' files.
  if (!QFileInfo::exists(kde + QStringLiteral("/qt_cs.qm"))) return nullptr;
  auto* translator = new TNOdlozenyPreklad(QCoreApplication::instance(), cesky, kde);
  if (!QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

void PrvniSnimek() {
  klavesyCesky.store(true);
}

}  // namespace TNPreklady
