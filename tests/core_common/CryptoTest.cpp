#include <gtest/gtest.h>

#include <string>

#include "platform/TNCrypto.h"

namespace {

TEST(Crypto, Base64KnownValuesBothWays) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\x00\xff\xfe\x80", 4), "AP/+gA=="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TNCrypto::Base64Encode(c.bytes), c.text);
    std::string back = "left over";
    ASSERT_TRUE(TNCrypto::Base64Decode(c.text, back)) << c.text;
    EXPECT_EQ(back, c.bytes) << c.text;
  }
  const std::string all = [] {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
  }();
  std::string back;
  ASSERT_TRUE(TNCrypto::Base64Decode(TNCrypto::Base64Encode(all), back));
  EXPECT_EQ(back, all);
}

TEST(Crypto, Base64RefusesWhatIsNotPlainBase64) {
  for (const char* text : {"Zg=", "Zg", "Z===", "Zg=a", "=Zg=", "Zm 9v", "Zm9v\n", "Zm9*",
                           "Zg==Zg==", "Zm-_"}) {
    std::string out = "x";
    EXPECT_FALSE(TNCrypto::Base64Decode(text, out)) << text;
    EXPECT_TRUE(out.empty()) << text;
  }
}

TEST(Crypto, CompareAndWipe) {
  EXPECT_TRUE(TNCrypto::SameBytes("abcd", "abcd", 4));
  EXPECT_FALSE(TNCrypto::SameBytes("abcd", "abce", 4));
  EXPECT_FALSE(TNCrypto::SameBytes("xbcd", "abcd", 4));
  EXPECT_TRUE(TNCrypto::SameBytes("a", "b", 0));
  char secret[] = "heslo123";
  TNCrypto::Wipe(secret, sizeof secret);
  EXPECT_EQ(std::string(secret, sizeof secret), std::string(sizeof secret, '\0'));
}

TEST(Crypto, LibraryOpensAndDigests) {
  const TNCrypto::Api* c = TNCrypto::Get();
  ASSERT_NE(c, nullptr);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  ASSERT_EQ(c->EVP_Digest("abc", 3, md, &len, c->EVP_sha1(), nullptr), 1);
  EXPECT_EQ(TNCrypto::Base64Encode(std::string(reinterpret_cast<char*>(md), len)),
            "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
}

}  // namespace
