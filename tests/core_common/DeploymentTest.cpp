// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "EnvGuard.h"
#include "common/TestEnv.h"
#include "core/TNDeployment.h"

namespace {

// LoadText reads key = value lines, trimming both sides, including a trailing CR. Lines starting
// with '#', lines without '=' and lines with an empty key are skipped. Only the first '=' splits,
// and a '#' after the value stays in it. A value starting -----BEGIN opens a block that takes the
// following lines, each trimmed and ended with a newline, through the END line.
TEST(Deployment, ParsesKeysCommentsAndKeyBlocks) {
  const std::string text =
      "# comment = not a key\n"
      "home_server = http://127.0.0.1:8080\n"
      "\n"
      "   o2_portal=http://127.0.0.1:9090/o2  \r\n"
      "ca_file =\n"
      "no equals sign here\n"
      " = value without key\n"
      "smsmanager_support = podpora@example.org # kept as written\n"
      "update_public_key = -----BEGIN PUBLIC KEY-----\n"
      "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE\n"
      "  abc=def\n"
      "-----END PUBLIC KEY-----\n"
      "vodafone_portal = https://127.0.0.1:8443\n"
      "extra_key = x = y\n";
  TNDeployment d;
  ASSERT_TRUE(d.LoadText(text));
  EXPECT_EQ(d.HomeServer(), "http://127.0.0.1:8080");
  EXPECT_EQ(d.O2Portal(), "http://127.0.0.1:9090/o2");
  EXPECT_EQ(d.CaFile(), "");
  EXPECT_EQ(d.SmsmanagerSupport(), "podpora@example.org # kept as written");
  EXPECT_EQ(d.UpdatePublicKey(),
            "-----BEGIN PUBLIC KEY-----\nMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE\nabc=def\n"
            "-----END PUBLIC KEY-----\n");
  EXPECT_EQ(d.VodafonePortal(), "https://127.0.0.1:8443");
  EXPECT_EQ(d.Get("extra_key"), "x = y");
  EXPECT_EQ(d.Get("# comment"), "");
  EXPECT_EQ(d.TmobilePortal(), "");
  // The product folder and base addresses are derived from home_server by appending fixed paths,
  // "products/sms-pigeon/" and then "app01/".
  EXPECT_EQ(d.ProductFolderAddress(), "http://127.0.0.1:8080/products/sms-pigeon/");
  EXPECT_EQ(d.BaseAddress(), "http://127.0.0.1:8080/products/sms-pigeon/app01/");
}

TEST(Deployment, DerivedAddresses) {
  struct Case {
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"https://www.example.org", "https://www.example.org/products/sms-pigeon/"},
      {"https://www.example.org/", "https://www.example.org/products/sms-pigeon/"},
      {"", ""},
  };
  for (const Case& c : cases) {
    TNDeployment d;
    d.LoadText(std::string("home_server = ") + c.home + "\n");
    EXPECT_EQ(d.ProductFolderAddress(), c.folder) << c.home;
    // An empty home_server gives empty derived addresses rather than bare paths. A trailing slash
    // on the home address is not doubled.
    EXPECT_EQ(d.BaseAddress(), *c.folder ? std::string(c.folder) + "app01/" : "") << c.home;
  }
}

TEST(Deployment, ShippedFileAndTheEnvironment) {
  // The file shipped beside the executables names every key.
  TNDeployment shipped;
  // Error() is streamed so that a failed load says why.
  ASSERT_TRUE(shipped.LoadFile(kurk3test::BinDir() + "deployment.conf")) << shipped.Error();
  for (const char* key : {"home_server", "product_page", "maker_web", "home_service_label",
                          "vodafone_portal", "o2_portal", "tmobile_portal", "smsmanager_endpoint",
                          "smsmanager_web", "smsmanager_support"}) {
    EXPECT_FALSE(shipped.Get(key).empty()) << key;
  }
  EXPECT_EQ(shipped.SmsmanagerEndpoint(), "https://http-api.smsmanager.cz");

  const std::string dir = kurk3test::MakeTempDir("dep");
  ASSERT_TRUE(kurk3test::WriteFileBytes(dir + "mine.conf", "home_server = http://127.0.0.1:1\n"));
  EnvGuard env;
  env.Set("KURK3_DEPLOYMENT", dir + "mine.conf");
  // KURK3_DEPLOYMENT names the file directly, and Source() records which file was loaded.
  EXPECT_EQ(TNDeployment::DefaultPath(), dir + "mine.conf");
  TNDeployment named;
  ASSERT_TRUE(named.LoadDefault());
  EXPECT_EQ(named.HomeServer(), "http://127.0.0.1:1");
  EXPECT_EQ(named.Source(), dir + "mine.conf");

  env.Unset("KURK3_DEPLOYMENT");
  env.Set("KURK3_PROGRAM_DIR", dir);
  // Without KURK3_DEPLOYMENT, the default is deployment.conf in KURK3_PROGRAM_DIR.
  EXPECT_EQ(TNDeployment::DefaultPath(), dir + "deployment.conf");
  TNDeployment missing;
  // The object is loaded first so the test can show that a failed LoadDefault clears earlier
  // values and their derived addresses. It must also put the missing path into Error().
  missing.LoadText("home_server = stale\n");
  EXPECT_FALSE(missing.LoadDefault());
  EXPECT_EQ(missing.HomeServer(), "");
  EXPECT_EQ(missing.BaseAddress(), "");
  EXPECT_NE(missing.Error().find(dir + "deployment.conf"), std::string::npos);
}

TEST(Deployment, RelativeCaFileIsBesideTheDeploymentFile) {
  const std::string dir = kurk3test::MakeTempDir("dep");
  struct Case {
    const char* value;
    std::string expected;
  };
  const Case cases[] = {
      {"standin-ca.pem", dir + "standin-ca.pem"},
      {"certs/ca.pem", dir + "certs/ca.pem"},
      {"/etc/ssl/ca.pem", "/etc/ssl/ca.pem"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The file is rewritten for each case. A relative ca_file is resolved against the folder of
    // the file it came from; absolute and empty values stay as written.
    ASSERT_TRUE(kurk3test::WriteFileBytes(dir + "d.conf", std::string("ca_file = ") + c.value));
    TNDeployment d;
    ASSERT_TRUE(d.LoadFile(dir + "d.conf"));
    EXPECT_EQ(d.CaFile(), c.expected) << c.value;
  }
}

TEST(Deployment, CurrentCanBeReplaced) {
  TNDeployment mine;
  mine.LoadText("o2_portal = http://127.0.0.1:2\n");
  // SetCurrent replaces the shared instance returned by the static Current().
  TNDeployment::SetCurrent(mine);
  EXPECT_EQ(TNDeployment::Current().O2Portal(), "http://127.0.0.1:2");
}

}  // namespace
