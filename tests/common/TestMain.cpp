// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>

#include "common/TestEnv.h"

namespace kurk3test {
void InitTestRoot();
void RemoveTestRoot();
}  // namespace kurk3test

namespace {

// Every test starts from empty data folders of its own: nothing one test writes is seen by the
// next, whatever their order, and the folders go when the test ends, passed or not.
class FreshHomePerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    home_ = std::make_unique<kurk3test::FreshHome>();
  }
  void OnTestEnd(const ::testing::TestInfo&) override { home_.reset(); }

 private:
  std::unique_ptr<kurk3test::FreshHome> home_;
};

}  // namespace

int main(int argc, char** argv) {
  // Before anything reads the environment: no test may touch the real home folder.
  kurk3test::InitTestRoot();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
  const int result = RUN_ALL_TESTS();
  // Everything the tests wrote lives below the root; nothing of it outlives the process.
  kurk3test::RemoveTestRoot();
  return result;
}
