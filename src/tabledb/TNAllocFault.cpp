// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabledb/TNAllocFault.h"

#include <atomic>

namespace {
std::atomic<int32_t> countdown{0};
}

void TNAllocFault::Arm(int32_t n) {
  countdown.store(n > 0 ? n : 0, std::memory_order_relaxed);
}

bool TNAllocFault::Check() {
  if (countdown.load(std::memory_order_relaxed) == 0) return false;
  // fetch_sub returns the old value, so only the call that takes the count from 1 to 0 fails.
  // After Arm(3), the third check is true.
  return countdown.fetch_sub(1, std::memory_order_relaxed) == 1;
}
