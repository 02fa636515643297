// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Per-user data protection: AES-256-GCM with a random key kept for this user alone in a 0600
// file "protect.key" under $XDG_CONFIG_HOME/Quenlor/KURK3/ (else ~/.config/...). Data protected
// here opens only for the same user on the same machine; anything else fails to open.
#include <string>
#include <string_view>

class TNProtect {
 public:
  // out := nonce | ciphertext | tag. `context` is bound to the result (it must be the same to
  // open it again). False when no key can be made or the cipher fails.
  static bool Protect(std::string_view clear, std::string_view context, std::string& out);
  // False when the key is missing, the data was changed, or it was made for another context.
  static bool Unprotect(std::string_view blob, std::string_view context, std::string& out);

  // True once per process after protected data could not be opened because the key file is
  // missing (the user must enter such secrets again).
  static bool TakeMissingKeyNotice();

  // The key file's folder; empty restores the XDG default (and the notice above may be given
  // again). Used by tests.
  static void SetKeyFolder(const std::string& folder);
  static std::string KeyPath();
};
