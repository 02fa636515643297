// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the store tests: a message sink that records and answers, and byte searches that
// see a text both as written and in the complemented form of the record files.
#include <deque>
#include <string>
#include <vector>

#include "core/TNMessageSink.h"

class RecordingSink : public TNMessageSink {
 public:
  struct Shown {
    std::string text;
    std::string caption;
    TNMsgIcon icon;
    TNMsgButtons buttons;
  };
  RecordingSink() { SetMessageSink(this); }
  ~RecordingSink() override { SetMessageSink(nullptr); }
  TNMsgResult Show(const std::string& text, const std::string& caption, TNMsgIcon icon,
                   TNMsgButtons buttons) override {
    shown.push_back({text, caption, icon, buttons});
    if (answers.empty()) return buttons == TNMsgButtons::YesNo ? TNMsgResult::Yes : TNMsgResult::Ok;
    TNMsgResult r = answers.front();
    answers.pop_front();
    return r;
  }
  std::vector<Shown> shown;
  std::deque<TNMsgResult> answers;
};

inline std::string Complemented(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(255 - static_cast<unsigned char>(c));
  return out;
}

// True when the bytes hold the text in clear or complemented.
inline bool HoldsText(const std::string& bytes, const std::string& text) {
  return bytes.find(text) != std::string::npos ||
         bytes.find(Complemented(text)) != std::string::npos;
}
