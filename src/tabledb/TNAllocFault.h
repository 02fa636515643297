// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every growth of the table database passes through Check(), so tests can make the n-th
// growth fail and see the out-of-memory paths without exhausting the machine.
#include <cstdint>

class TNAllocFault {
 public:
  // The n-th check from now fails (n >= 1); 0 disarms.
  static void Arm(int32_t n);
  static void Disarm() { Arm(0); }
  // True when this growth must be treated as failed.
  static bool Check();
};
