// SPDX-License-Identifier: GPL-3.0-or-later
#include "stores/TNPasswordHash.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/TNCrypto.h"

namespace {

// The scheme name that starts every verifier. Verify rejects any text that does not begin with it
// followed by '$'.
constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr int kSaltSize = 16;
constexpr int kHashSize = 32;
// SetIterations clamps to this same bound, so Make never writes a count that Verify would refuse.
constexpr int kMaxIterations = 10000000;  // a stored count beyond this is not honoured
// The work factor for new verifiers. Make reads it once per call, and it is atomic, so
// SetIterations on another thread does not race with a hash being made.
std::atomic<int> g_iterations{TNPasswordHash::kIterations};

std::string Base64(const unsigned char* bytes, int n) {
  std::string out;
  TNCrypto::Base64Encode(
      std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n)), out);
  return out;  // Make has already opened the library for the salt, so this cannot fail
}

// Exactly `expected` bytes, or false.
bool Unbase64(std::string_view text, unsigned char* out, int expected) {
  // Standard base64 turns the 16-byte salt into 24 characters and the 32-byte hash into 44. Both
  // fit under this 64-character bound, which is checked before any decoding.
  if (text.empty() || text.size() > 64) return false;
  std::string bytes;
  if (!TNCrypto::Base64Decode(text, bytes) || bytes.size() != static_cast<size_t>(expected))
    return false;
  std::copy(bytes.begin(), bytes.end(), out);
  // Only the decoded copy is wiped here; the bytes already sit in `out` for the caller.
  TNCrypto::Wipe(bytes.data(), bytes.size());
  return true;
}

bool Derive(const TNString& password, const unsigned char* salt, int iterations,
            unsigned char* hash) {
  const TNCrypto::Api* c = TNCrypto::Get();
  // Derives kHashSize bytes from the password's raw bytes and the salt. The result is false when
  // the crypto library cannot be loaded or PBKDF2 does not return 1.
  return c != nullptr && c->PKCS5_PBKDF2_HMAC(password.c_str(), password.Length(), salt, kSaltSize,
                                              iterations, c->EVP_sha256(), kHashSize, hash) == 1;
}

}  // namespace

bool TNPasswordHash::Make(const TNString& password, TNString& verifier) {
  verifier.Clear();
  // An empty password succeeds with an empty verifier, the pairing that Verify accepts.
  if (password.IsEmpty()) return true;
  unsigned char salt[kSaltSize];
  unsigned char hash[kHashSize];
  // The count is read once, so the number written into the text is the one the hash was made with.
  int iterations = g_iterations.load();
  const TNCrypto::Api* c = TNCrypto::Get();
  if (c == nullptr || c->RAND_bytes(salt, kSaltSize) != 1 ||
      !Derive(password, salt, iterations, hash))
    return false;
  // The text has the form scheme$count$salt$hash, for example "pbkdf2-sha256$100000$" followed by
  // 24 base64 characters, '$', and 44 more.
  std::string text(kScheme);
  text += '$';
  text += std::to_string(iterations);
  text += '$';
  text += Base64(salt, kSaltSize);
  text += '$';
  text += Base64(hash, kHashSize);
  TNCrypto::Wipe(hash, sizeof hash);
  verifier = TNString(text.data(), static_cast<int32_t>(text.size()));
  return true;
}

bool TNPasswordHash::Verify(const TNString& verifier, const TNString& password) {
  if (verifier.IsEmpty()) return password.IsEmpty();
  std::string_view v = verifier.View();
  if (v.substr(0, kScheme.size()) != kScheme || v.size() <= kScheme.size() ||
      v[kScheme.size()] != '$')
    return false;
  v.remove_prefix(kScheme.size() + 1);
  size_t a = v.find('$');
  if (a == std::string_view::npos) return false;
  size_t b = v.find('$', a + 1);
  if (b == std::string_view::npos) return false;
  // The count lies between the scheme and the first '$'. Allowing at most 8 digits keeps atoi
  // within int: 99999999 is the largest accepted text.
  std::string count(v.substr(0, a));
  if (count.empty() || count.size() > 8 ||
      count.find_first_not_of("0123456789") != std::string::npos)
    return false;
  int iterations = std::atoi(count.c_str());
  // A count outside 1..kMaxIterations is refused rather than run, which bounds the work any single
  // verifier can demand.
  if (iterations < 1 || iterations > kMaxIterations) return false;
  unsigned char salt[kSaltSize];
  unsigned char stored[kHashSize];
  unsigned char hash[kHashSize];
  if (!Unbase64(v.substr(a + 1, b - a - 1), salt, kSaltSize) ||
      !Unbase64(v.substr(b + 1), stored, kHashSize) || !Derive(password, salt, iterations, hash))
    return false;
  // CRYPTO_memcmp takes the same time wherever the bytes differ.
  bool same = TNCrypto::Get()->CRYPTO_memcmp(hash, stored, kHashSize) == 0;  // Derive opened it
  TNCrypto::Wipe(hash, sizeof hash);
  return same;
}

void TNPasswordHash::SetIterations(int iterations) {
  // Out-of-range values are clamped rather than refused: 0 becomes 1, and 20000000 becomes
  // 10000000.
  g_iterations = iterations < 1 ? 1 : std::min(iterations, kMaxIterations);
}

TNString TNPasswordHash::Unusable() {
  // "!" is not empty and does not start with the scheme, so Verify returns false for every
  // password, the empty one included.
  return TNString("!");
}
