// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

namespace kurk3test {
void InitTestRoot();
void RemoveTestRoot();
}  // namespace kurk3test

int main(int argc, char** argv) {
  // Before anything reads the environment: no test may touch the real home folder.
  kurk3test::InitTestRoot();
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Everything the tests wrote lives below the root; nothing of it outlives the process.
  kurk3test::RemoveTestRoot();
  return result;
}
