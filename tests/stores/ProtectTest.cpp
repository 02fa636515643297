// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/TestEnv.h"
#include "platform/TNProtect.h"

namespace {

// Sets the key folder for one scope and clears it in the destructor, so a failed assertion cannot
// leave later tests using this folder.
struct KeyFolder {
  explicit KeyFolder(const std::string& folder) { TNProtect::SetKeyFolder(folder); }
  ~KeyFolder() { TNProtect::SetKeyFolder(""); }
};

TEST(Protect, RoundTripBindsContextAndDetectsChanges) {
  // A nested path beneath a new temporary folder, so the key file can only appear if Protect
  // creates the folders.
  std::string folder = kurk3test::MakeTempDir("keys") + "a/b/";
  KeyFolder use(folder);
  std::string blob;
  ASSERT_TRUE(TNProtect::Protect("heslo", "Proxy_Pass", blob));
  EXPECT_EQ(blob.find("heslo"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(TNProtect::KeyPath().c_str(), &st), 0);
  // The key file must be readable and writable by its owner only, and exactly 32 bytes long.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);

  std::string other;
  ASSERT_TRUE(TNProtect::Protect("heslo", "Proxy_Pass", other));
  EXPECT_NE(blob, other);  // a fresh nonce every time

  std::string changed = blob;
  // Flipping one bit in the middle of the blob must make it fail to open.
  changed[blob.size() / 2] ^= 1;
  struct Case {
    std::string blob;
    const char* context;
    bool ok;
  };
  const Case cases[] = {
      {blob, "Proxy_Pass", true},
      {other, "Proxy_Pass", true},
      {blob, "SmsUcet_Pass", false},
      {changed, "Proxy_Pass", false},
      {blob.substr(0, 27), "Proxy_Pass", false},
      {"", "Proxy_Pass", false},
  };
  for (const auto& c : cases) {
    std::string clear = "leftover";
    EXPECT_EQ(TNProtect::Unprotect(c.blob, c.context, clear), c.ok) << c.context;
    // On failure the output is emptied rather than left as "leftover".
    EXPECT_EQ(clear, c.ok ? "heslo" : "");
  }
  std::string empty;
  // An empty text also makes a blob that opens again.
  ASSERT_TRUE(TNProtect::Protect("", "k", empty));
  std::string back = "x";
  EXPECT_TRUE(TNProtect::Unprotect(empty, "k", back));
  EXPECT_EQ(back, "");
}

TEST(Protect, AnotherKeyOrNoKeyOpensNothing) {
  std::string blob;
  {
    KeyFolder use(kurk3test::MakeTempDir("keys"));
    ASSERT_TRUE(TNProtect::Protect("tajne", "SMSmanagerPass", blob));
  }
  std::string none = kurk3test::MakeTempDir("nokey");
  KeyFolder use(none);
  std::string clear;
  EXPECT_FALSE(TNProtect::Unprotect(blob, "SMSmanagerPass", clear));
  struct stat st {};
  EXPECT_NE(stat(TNProtect::KeyPath().c_str(), &st), 0);  // reading makes no key
  // A broken key file is replaced when something must be protected.
  ASSERT_TRUE(kurk3test::WriteFileBytes(TNProtect::KeyPath(), "short"));
  std::string fresh;
  ASSERT_TRUE(TNProtect::Protect("nove", "SMSmanagerPass", fresh));
  EXPECT_TRUE(TNProtect::Unprotect(fresh, "SMSmanagerPass", clear));
  EXPECT_EQ(clear, "nove");
}

}  // namespace
