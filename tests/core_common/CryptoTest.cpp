#include <gtest/gtest.h>

#include <string>

#include "platform/TNCrypto.h"

namespace {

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
  for (const char* text : {"", "Zg=", "Zg", "Zm9*", "Zm-_"}) {
    std::string out = "x";
    EXPECT_FALSE(TNCrypto::Base64Decode(text, out)) << text;
    EXPECT_TRUE(out.empty()) << text;
  }
}

TEST(Crypto, Wipe) {
  char secret[] = "heslo123";
  TNCrypto::Wipe(secret, sizeof secret);
  EXPECT_EQ(std::string(secret, sizeof secret), std::string(sizeof secret, '\0'));
}

TEST(Crypto, LibraryOpensDigestsAndCompares) {
  const TNCrypto::Api* c = TNCrypto::Get();
  ASSERT_NE(c, nullptr);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  ASSERT_EQ(c->EVP_Digest("abc", 3, md, &len, c->EVP_sha1(), nullptr), 1);
  std::string text;
  ASSERT_TRUE(TNCrypto::Base64Encode(std::string(reinterpret_cast<char*>(md), len), text));
  EXPECT_EQ(text, "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  EXPECT_EQ(c->CRYPTO_memcmp("abcd", "abcd", 4), 0);
  EXPECT_NE(c->CRYPTO_memcmp("abcd", "abce", 4), 0);
}

}  // namespace
