// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines of a text held in memory, as std::getline gives them: '\n' ends a line, a last
// line without one still counts, '\r' stays. Files read at start are split this way because a
// string stream there costs the start a few hundred KiB of the C++ library's pages.
#include <string_view>

class TNLines {
 public:
  explicit TNLines(std::string_view text) : rest_(text) {}

  bool Next(std::string_view& line) {
    if (rest_.empty()) return false;
    const size_t end = rest_.find('\n');
    if (end == std::string_view::npos) {
      line = rest_;
      rest_ = {};
    } else {
      line = rest_.substr(0, end);
      rest_.remove_prefix(end + 1);
    }
    return true;
  }

 private:
  std::string_view rest_;
};
