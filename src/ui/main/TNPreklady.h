// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts (standard buttons, the text fields' context menu, the date picker) in Czech,
// whatever the user's locale: the rest of the program speaks only Czech.
#include <QString>

class QTranslator;

namespace TNPreklady {
// Makes Czech the default locale and installs Qt's Czech catalogues (qt6-translations-l10n)
// from folder, by default Qt's own translations folder; they are read when Qt first asks for
// one of its texts. Returns the installed translator (owned by the application), or nullptr
// when the catalogues are missing: Qt's texts then stay English.
QTranslator* Install(const QString& folder = QString());
// The first window is drawn: Qt's key names (a menu's shortcuts) are Czech from now on; until
// then a shortcut read from text (a form's) uses the English names, and no catalogue is read.
void PrvniSnimek();
}  // namespace TNPreklady
