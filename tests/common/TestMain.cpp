// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

namespace kurk3test {
void InitTestRoot();
}

int main(int argc, char** argv) {
  // Before anything reads the environment: no test may touch the real home folder.
  kurk3test::InitTestRoot();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
