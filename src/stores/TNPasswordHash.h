// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Password verifiers of the local profiles: PBKDF2-HMAC-SHA256 with a random 16-byte salt per
// verifier, held as the text "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
// The empty password has the empty verifier.
#include "core/TNString.h"

class TNPasswordHash {
 public:
  static constexpr int kIterations = 100000;

  // The work factor of new verifiers (existing ones keep theirs). Tests lower it to stay quick.
  static void SetIterations(int iterations);

  // False when no random salt or hash could be made (verifier is then empty).
  static bool Make(const TNString& password, TNString& verifier);
  // True only when the verifier is well formed and the password hashes to it; the empty
  // verifier matches the empty password alone.
  static bool Verify(const TNString& verifier, const TNString& password);
  // A verifier that no password matches: what a profile gets when hashing failed.
  static TNString Unusable();
};
