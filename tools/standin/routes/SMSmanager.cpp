// SPDX-License-Identifier: GPL-3.0-or-later
// The SMSmanager HTTP interface: "/Send" and "/GetUserInfo" with plain-text answers.
// An account exists once a test (or the demo) sets the values "smsmanager.username" and
// "smsmanager.password" (the SHA-1 hex of the password); without them any name is accepted.
// "smsmanager.credit" holds the credit text, "smsmanager.sender" the default sender.
#include <httplib.h>

#include <atomic>
#include <cctype>
#include <string>

#include "StandinServer.h"

namespace {

bool IsSha1Hex(const std::string& s) {
  if (s.size() != 40) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f')) return false;
  }
  return true;
}

// 0 when the credentials are acceptable, else the service's error number.
int CheckAccount(const kurk3standin::Context& c, const httplib::Request& req) {
  const std::string user = req.get_param_value("username");
  const std::string pass = req.get_param_value("password");
  if (user.empty() || !IsSha1Hex(pass)) return 103;
  const std::string wantUser = c.GetValue("smsmanager.username");
  const std::string wantPass = c.GetValue("smsmanager.password");
  if (!wantUser.empty() && (user != wantUser || pass != wantPass)) return 103;
  return 0;
}

void Error(httplib::Response& res, int code) {
  res.status = 400;
  res.set_content("ERROR|" + std::to_string(code), "text/plain");
}

}  // namespace

void StandinRoutes_SMSmanager(kurk3standin::Context& context) {
  // The context handed to us lives only while the modules install: keep a copy.
  const kurk3standin::Context c = context;
  context.Get("/Send", [c](const httplib::Request& req, httplib::Response& res) {
    static std::atomic<int> nextId{1000};
    if (int e = CheckAccount(c, req)) return Error(res, e);
    const std::string gateway = req.get_param_value("gateway");
    if (gateway != "high" && gateway != "lowcost" && gateway != "direct") return Error(res, 104);
    const std::string number = req.get_param_value("number");
    if (number.size() != 12 || number.rfind("420", 0) != 0) return Error(res, 201);
    const std::string message = req.get_param_value("message");
    if (message.empty() || message.size() > 1000) return Error(res, 202);
    if (req.has_param("sender")) {
      const std::string allowed = c.GetValue("smsmanager.sender");
      if (gateway != "high" || (!allowed.empty() && req.get_param_value("sender") != allowed))
        return Error(res, 203);
    }
    res.set_content("OK|" + std::to_string(nextId++) + "|" + number, "text/plain");
  });
  context.Get("/GetUserInfo", [c](const httplib::Request& req, httplib::Response& res) {
    if (int e = CheckAccount(c, req)) return Error(res, e);
    std::string credit = c.GetValue("smsmanager.credit");
    if (credit.empty()) credit = "9999.50";
    std::string sender = c.GetValue("smsmanager.sender");
    if (sender.empty()) sender = "420777123456";
    res.set_content(credit + "|" + sender + "|high", "text/plain");
  });
}
