// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/TNCrypto.h"

namespace {

// Each case is encoded and then decoded back. Both outputs start as "left over", which shows each
// call replaces its output rather than appending to it. The 256-byte round trip after the cases
// covers every byte value.
TEST(Crypto, Base64KnownValuesBothWays) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\x00\xff\xfe\x80", 4), "AP/+gA=="},
  };
  for (const Case& c : cases) {
    std::string text = "left over";
    ASSERT_TRUE(TNCrypto::Base64Encode(c.bytes, text));
    EXPECT_EQ(text, c.text);
    std::string back = "left over";
    ASSERT_TRUE(TNCrypto::Base64Decode(c.text, back)) << c.text;
    EXPECT_EQ(back, c.bytes) << c.text;
  }
  std::string all, text, back;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  ASSERT_TRUE(TNCrypto::Base64Encode(all, text));
  ASSERT_TRUE(TNCrypto::Base64Decode(text, back));
  EXPECT_EQ(back, all);
}

TEST(Crypto, Base64RefusesWhatIsNotBase64) {
  // Decode refuses empty input, missing or short padding, and characters outside the standard
  // alphabet, including the URL-safe '-' and '_'. On refusal the output is left empty.
  for (const char* text : {"", "Zg=", "Zg", "Zm9*", "Zm-_"}) {
    std::string out = "x";
    EXPECT_FALSE(TNCrypto::Base64Decode(text, out)) << text;
    EXPECT_TRUE(out.empty()) << text;
  }
}

TEST(Crypto, Wipe) {
  char secret[] = "heslo123";
  // sizeof secret counts the closing NUL, so all nine bytes must become zero.
  TNCrypto::Wipe(secret, sizeof secret);
  EXPECT_EQ(std::string(secret, sizeof secret), std::string(sizeof secret, '\0'));
}

TEST(Crypto, LibraryOpensDigestsAndCompares) {
  // Get returns a table of library entry points. A null result fails the test before any call is
  // made through it.
  const TNCrypto::Api* c = TNCrypto::Get();
  ASSERT_NE(c, nullptr);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // OpenSSL's EVP_Digest returns 1 on success. The SHA-1 of "abc" is compared in Base64, reusing
  // Base64Encode as checked above.
  ASSERT_EQ(c->EVP_Digest("abc", 3, md, &len, c->EVP_sha1(), nullptr), 1);
  std::string text;
  ASSERT_TRUE(TNCrypto::Base64Encode(std::string(reinterpret_cast<char*>(md), len), text));
  EXPECT_EQ(text, "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  // Only equal versus unequal is tested: 0 for equal buffers, non-zero otherwise.
  EXPECT_EQ(c->CRYPTO_memcmp("abcd", "abcd", 4), 0);
  EXPECT_NE(c->CRYPTO_memcmp("abcd", "abce", 4), 0);
}

}  // namespace

// A valid signature of the empty message must pass. It must fail for another message, one flipped
// bit, a signature one byte short, an empty signature, an empty or malformed key, and a key of
// another kind.
TEST(Crypto, Ed25519SignaturesOfTheKnownVector) {
  // RFC 8032, test 1: the empty message.
  const std::string key =
      "-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEA11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n"
      "-----END PUBLIC KEY-----\n";
  const std::string hex =
      "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701c"
      "f9b46bd25bf5f0595bbe24655141438e7a100b";
  std::string sig;
  // Two hex digits are parsed per byte in base 16, so the 128-digit string becomes a 64-byte
  // signature.
  for (size_t i = 0; i < hex.size(); i += 2) {
    sig += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  EXPECT_TRUE(TNCrypto::VerifyEd25519(key, "", sig));
  EXPECT_FALSE(TNCrypto::VerifyEd25519(key, "x", sig));
  std::string flipped = sig;
  flipped[10] ^= 1;
  EXPECT_FALSE(TNCrypto::VerifyEd25519(key, "", flipped));
  // 63 bytes is one short of an Ed25519 signature.
  EXPECT_FALSE(TNCrypto::VerifyEd25519(key, "", sig.substr(0, 63)));
  EXPECT_FALSE(TNCrypto::VerifyEd25519(key, "", ""));
  EXPECT_FALSE(TNCrypto::VerifyEd25519("", "", sig));
  EXPECT_FALSE(TNCrypto::VerifyEd25519(
      "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n", "", sig));
  // A key of another kind is no key for these signatures.
  const std::string ecKey =
      "-----BEGIN PUBLIC KEY-----\n"
      "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE6/o/tsrk2XIfuymUdu+djYoiADJ1\n"
      "xKQ4whyS4lxBw42Z5JBTHa/5pOllRgygYvJngs8Sbz2gYA0JbUrc0uy/mA==\n"
      "-----END PUBLIC KEY-----\n";
  EXPECT_FALSE(TNCrypto::VerifyEd25519(ecKey, "", sig));
}
