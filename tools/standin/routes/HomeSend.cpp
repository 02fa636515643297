// SPDX-License-Identifier: GPL-3.0-or-later
// The home server's scripts of the send path: the paid message, the gateway outages and the
// account information. Values a test may set: "home.outage.<Vodafone|O2|TMobile|Placene>"
// ("1" for out of order), "home.username" and "home.password" (the account; without them any
// account is accepted), "home.credit" (hundredths of a crown, default 10000).
#include <httplib.h>

#include <string>

#include "StandinServer.h"
#include "StandinTypes.h"

namespace {

const char* const kBase = "/products/sms-pigeon/app01/";

std::string Item(const std::string& name, const std::string& value) {
  return kurk3standin::ReplyItem(name, value);
}

std::string Flag(const kurk3standin::Context& c, const char* which) {
  return c.GetValue(std::string("home.outage.") + which) == "1" ? "1" : "0";
}

// 0 accepted, 4 wrong password, 5 no such user.
int CheckAccount(const kurk3standin::Context& c, const httplib::Request& req) {
  const std::string user = req.get_param_value("Username");
  const std::string want = c.GetValue("home.username");
  if (user.empty()) return 5;
  if (want.empty()) return 0;
  if (user != want) return 5;
  if (req.get_param_value("Password") != c.GetValue("home.password")) return 4;
  return 0;
}

}  // namespace

void StandinRoutes_HomeSend(kurk3standin::Context& context) {
  // The context handed to us lives only while the modules install: keep a copy.
  const kurk3standin::Context c = context;
  const std::string base = kBase;
  context.Get(base + "sms-payed\\.php", [c](const httplib::Request& req, httplib::Response& res) {
    std::string body = "<html><body>";
    if (Flag(c, "Placene") == "1") {
      body += Item("VypadekPlacene", "1");
    } else if (req.get_param_value("Recipient").size() != 9 ||
               req.get_param_value("Text").empty()) {
      body += Item("OdeslaniSMS", "2");
    } else {
      int account = CheckAccount(c, req);
      body += Item("OdeslaniSMS", account ? std::to_string(account) : "1");
    }
    res.set_content(body + "</body></html>", "text/html");
  });
  context.Get(base + "get-failures\\.php", [c](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        Item("VypadekVodafone", Flag(c, "Vodafone")) + Item("VypadekO2", Flag(c, "O2")) +
            Item("VypadekTMobile", Flag(c, "TMobile")) + Item("VypadekPlacene", Flag(c, "Placene")),
        "text/html");
  });
  context.Get(base + "get-user-account-info\\.php", [c](const httplib::Request& req,
                                                        httplib::Response& res) {
    int account = CheckAccount(c, req);
    if (account == 5) {
      res.set_content(Item("ErrorCode", "5") + Item("ErrorText", "Uzivatel neexistuje."),
                      "text/html");
      return;
    }
    if (account == 4) {
      res.set_content(Item("ErrorCode", "4") + Item("ErrorText", "Spatne heslo."), "text/html");
      return;
    }
    std::string credit = c.GetValue("home.credit");
    if (credit.empty()) credit = "10000";
    res.set_content(
        Item("UserID", "1") + Item("Credit", credit) + Item("Email", "uzivatel@example.invalid"),
        "text/html");
  });
}
