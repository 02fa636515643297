// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "RecordingSink.h"
#include "core/TNMessageSink.h"

namespace {

TEST(MessageSink, DefaultAnswersWithoutAskingAndCanBeReplaced) {
  // The stand-in before any window exists: an OK box is acknowledged, a question gets the
  // answer that changes nothing.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageSink().Show("Text zprávy", "Chyba", TNMsgIcon::Error, TNMsgButtons::Ok),
            TNMsgResult::Ok);
  EXPECT_EQ(MessageSink().Show("Opravdu?", "Dotaz", TNMsgIcon::Question, TNMsgButtons::YesNo),
            TNMsgResult::No);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Chyba: Text zprávy"), std::string::npos) << err;
  EXPECT_NE(err.find("Dotaz: Opravdu?"), std::string::npos) << err;
  {
    RecordingSink sink;
    sink.answers.push_back(TNMsgResult::Yes);
    EXPECT_EQ(MessageSink().Show("Opravdu?", "Dotaz", TNMsgIcon::Question, TNMsgButtons::YesNo),
              TNMsgResult::Yes);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, "Dotaz");
  }
  // Removing the sink restores the default.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageSink().Show("x", "y", TNMsgIcon::Info, TNMsgButtons::YesNo), TNMsgResult::No);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("y: x"), std::string::npos);
}

}  // namespace
