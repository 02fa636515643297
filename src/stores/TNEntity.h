// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entities of the tagged-text files (groups.xml, queue.xml). A '<' never reaches a file as
// such, so no text can look like a tag; a line break is written as "&br;". The queue's own
// reader also takes "&cr;" (so that no editor's line-end handling can change a message); the
// table reader of groups.xml does not, and gets carriage returns as they are.
#include <string>
#include <string_view>

inline std::string ZakodujEntity(std::string_view text, bool navratVozuJakoEntitu) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\n':
        out += "&br;";
        break;
      case '\r':
        if (navratVozuJakoEntitu) {
          out += "&cr;";
          break;
        }
        [[fallthrough]];
      default:
        out += c;
    }
  }
  return out;
}
