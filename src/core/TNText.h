// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one crossing between UTF-8 (sources, windows, terminal) and Windows-1250 (TNString,
// files, form posts). A character Windows-1250 cannot hold becomes '?'.
#include <string>
#include <string_view>

#include "core/TNString.h"

namespace TNText {
std::string Utf8ToCp1250(std::string_view utf8, bool* lossy = nullptr);
std::string Cp1250ToUtf8(std::string_view cp1250);
std::string Latin2ToCp1250(std::string_view latin2);  // ISO-8859-2
TNString FromUtf8(std::string_view utf8, bool* lossy = nullptr);
std::string ToUtf8(const TNString& text);
}  // namespace TNText
