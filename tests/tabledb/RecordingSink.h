// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records every box the core shows and answers Ok; installed for the lifetime of the object.
#include <string>
#include <vector>

#include "core/TNMessageSink.h"

struct ShownBox {
  std::string text;
  std::string caption;
  TNMsgIcon icon;
};

class RecordingSink : public TNMessageSink {
 public:
  RecordingSink() { SetMessageSink(this); }
  ~RecordingSink() override { SetMessageSink(nullptr); }
  TNMsgResult Show(const std::string& text, const std::string& caption, TNMsgIcon icon,
                   TNMsgButtons) override {
    boxes.push_back({text, caption, icon});
    return TNMsgResult::Ok;
  }
  std::vector<ShownBox> boxes;
};
