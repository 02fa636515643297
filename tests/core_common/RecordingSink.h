// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message sink that records what it was asked to show and answers from a queue.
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
    if (answers.empty()) return TNMsgResult::Ok;
    TNMsgResult r = answers.front();
    answers.pop_front();
    return r;
  }
  std::vector<Shown> shown;
  std::deque<TNMsgResult> answers;
};
