// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One local profile.
#include <cstdint>

#include "core/TNString.h"

class TNUser {
 public:
  TNString userName;  // lower case; unique among the profiles
  TNString displayName;
  TNString verifier;  // password verifier (TNPasswordHash); empty: no password
  TNString hint;      // password hint
  uint8_t rememberPassword = 0;
  uint8_t autoLogin = 0;
};
