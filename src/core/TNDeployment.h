// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Addresses that belong to the deployment rather than to the program: the home server, the
// portals, SMSmanager, the extra CA file and the update signing key. They are read from
// "deployment.conf" beside the executable, or from the file that $KURK3_DEPLOYMENT names.
#include <map>
#include <string>

class TNDeployment {
 public:
  // Reads "key = value" lines; '#' starts a comment line; a value beginning "-----BEGIN" runs
  // on over the following lines up to and including the "-----END" line. Unknown keys are kept.
  // False (values left empty) when the file does not open; Error() then says why.
  bool LoadFile(const std::string& path);
  bool LoadText(const std::string& text);
  // $KURK3_DEPLOYMENT, else "deployment.conf" in the program folder.
  bool LoadDefault();
  static std::string DefaultPath();

  std::string Get(const std::string& key) const;
  const std::string& Error() const { return error_; }
  const std::string& Source() const { return source_; }

  std::string HomeServer() const { return Get("home_server"); }
  std::string ProductPage() const { return Get("product_page"); }
  std::string MakerWeb() const { return Get("maker_web"); }
  std::string HomeServiceLabel() const { return Get("home_service_label"); }
  std::string VodafonePortal() const { return Get("vodafone_portal"); }
  std::string O2Portal() const { return Get("o2_portal"); }
  std::string TmobilePortal() const { return Get("tmobile_portal"); }
  std::string SmsmanagerEndpoint() const { return Get("smsmanager_endpoint"); }
  std::string SmsmanagerWeb() const { return Get("smsmanager_web"); }
  std::string SmsmanagerSupport() const { return Get("smsmanager_support"); }
  // A relative ca_file is taken from the folder of the deployment file.
  std::string CaFile() const;
  std::string UpdatePublicKey() const { return Get("update_public_key"); }
  // home_server + "/products/sms-pigeon/" (empty while home_server is).
  std::string ProductFolderAddress() const;
  // The product folder address + "app01/".
  std::string BaseAddress() const;

  // The process-wide values: loaded by LoadDefault on first use (a failure is written to
  // stderr once), replaceable by the program or a test.
  static TNDeployment Current();
  static void SetCurrent(const TNDeployment& values);

 private:
  std::map<std::string, std::string> values_;
  std::string error_;
  std::string source_;
};
