// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts between Qt's strings and the program's own: UTF-8 std::string, and TNString
// (Windows-1250, as the stores keep it).
#include <QString>
#include <string>

#include "core/TNString.h"
#include "core/TNText.h"

namespace kurk3ui {

inline QString Q(const char* utf8) {
  return QString::fromUtf8(utf8);
}
inline QString Q(const std::string& utf8) {
  return QString::fromStdString(utf8);
}
inline QString Q(const TNString& s) {
  return QString::fromStdString(TNText::ToUtf8(s));
}
inline TNString T(const QString& s) {
  return TNText::FromUtf8(s.toStdString());
}

}  // namespace kurk3ui
