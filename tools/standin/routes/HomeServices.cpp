// SPDX-License-Identifier: GPL-3.0-or-later
// The home server's login, news and account test. Values a test or the demo may set:
// "home.login.fail" (how many logins to refuse before one is accepted), "home.version" (the
// version the server reports, default 315), "home.canautoupdate" ("1"), "home.smspayment"
// (hundredths of a crown, default 250), "home.news.id" (a news item is offered while the
// program's "id" is lower; default 1, "0" for none), "home.news.type" (0, 1 or 2), and the
// account of "home.username" / "home.password" shared with the send scripts.
#include <httplib.h>

#include <cstdlib>
#include <string>

#include "StandinServer.h"
#include "StandinTypes.h"

namespace {

const char* const kBase = "/products/sms-pigeon/app01/";

// The program reads replies in Windows-1250: the Czech letters of our texts in that code page.
std::string Cp1250(const std::string& utf8) {
  // Pairs of a Unicode code point and its Windows-1250 byte for letters outside the range copied
  // straight through; any other code point becomes '?'.
  static const struct {
    unsigned cp;
    unsigned char b;
  } kMap[] = {{0x10D, 0xE8}, {0x10C, 0xC8}, {0x11B, 0xEC}, {0x11A, 0xCC}, {0x161, 0x9A},
              {0x160, 0x8A}, {0x159, 0xF8}, {0x158, 0xD8}, {0x17E, 0x9E}, {0x17D, 0x8E},
              {0x16F, 0xF9}, {0x16E, 0xD9}, {0x165, 0x9D}, {0x164, 0x8D}, {0x10F, 0xEF},
              {0x10E, 0xCF}, {0x148, 0xF2}, {0x147, 0xD2}};
  std::string out;
  // A byte below 0x80 is copied as is; any other byte is read with the next one as a two-byte
  // UTF-8 sequence, so the texts must hold only characters of one or two bytes.
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // A lead byte that is the last byte of the string has no partner and is copied unchanged.
    if (c < 0x80 || i + 1 >= utf8.size()) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // Example: 'é' is C3 A9, giving (0x03 << 6) | 0x29 = 0xE9, which lies in 0xA0..0xFF and is
    // written as the single byte 0xE9.
    const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    i += 2;
    char b = '?';
    if (cp >= 0xA0 && cp <= 0xFF) b = static_cast<char>(cp);  // á é í ó ú ý and the like
    for (const auto& m : kMap)
      if (m.cp == cp) b = static_cast<char>(m.b);
    out += b;
  }
  return out;
}

// Every value passes through Cp1250, so ASCII values such as the links come out unchanged and
// Czech texts arrive in the program's code page.
std::string Item(const std::string& name, const std::string& value) {
  return kurk3standin::ReplyItem(name, Cp1250(value));
}

// An empty stored value counts as unset, so a test cannot make one of these reply fields empty.
std::string Value(const kurk3standin::Context& c, const char* key, const char* fallback) {
  const std::string v = c.GetValue(key);
  return v.empty() ? fallback : v;
}

// Any stored value other than exactly "1" reports the gateway as working.
std::string Flag(const kurk3standin::Context& c, const char* which) {
  return c.GetValue(std::string("home.outage.") + which) == "1" ? "1" : "0";
}

// Three text advertisements in the tagged table form.
std::string Advertisements(const std::string& web) {
  std::string rows;
  const char* const kAds[][2] = {
      {"Kurýrek Plus", "Posílejte SMS bez reklam a s vlastním číslem."},
      {"Kredit výhodněji", "Při nákupu kreditu nad 200 Kč dostanete 10 % navíc."},
      {"Adresář v telefonu", "Přeneste si kontakty z telefonu jedním kliknutím."}};
  int n = 0;
  // Each link ends in the advertisement's position, 1 to 3; titles and texts are converted here
  // because they go into the table directly, not through Item.
  for (const auto& a : kAds) {
    rows += "<row><item>" + Cp1250(a[0]) + "</item><item>" + Cp1250(a[1]) + "</item><item>" + web +
            "adver/" + std::to_string(++n) + "</item></row>\n";
  }
  return "<xml><advertisement><table name=\"Advertisement\">\n<col>\n"
         "<item name=\"Title\" type=\"50\">Title</item>\n"
         "<item name=\"Text\" type=\"50\">Text</item>\n"
         "<item name=\"Link\" type=\"50\">Link</item>\n</col>\n" +
         rows + "</table></advertisement></xml>";
}

}  // namespace

void StandinRoutes_HomeServices(kurk3standin::Context& context) {
  kurk3standin::Context c = context;
  const std::string base = kBase;
  // mutable lets the handler call SetValue on its own captured copy of the context to count
  // refused logins down.
  context.Get(base + "login\\.php", [c](const httplib::Request& req,
                                        httplib::Response& res) mutable {
    // atoi turns an unset or non-numeric value into 0, so no login is refused. Example: "2"
    // refuses the first two logins (storing 1, then 0) and accepts the third.
    int fail = std::atoi(c.GetValue("home.login.fail").c_str());
    const std::string web = c.HttpBase() + "/products/sms-pigeon/";
    std::string inst = req.get_param_value("InstID");
    // A request with no installation number, or with 0, is given the fixed one, echoed back in
    // InstID.
    if (inst.empty() || inst == "0") inst = "4711";
    std::string body = "<html><body>";
    if (req.get_param_value("GetAd") == "1") body += Advertisements(web);
    body += Item("InstID", inst);
    if (fail > 0) {
      c.SetValue("home.login.fail", std::to_string(fail - 1));
      body += Item("Login", "0");
    } else {
      body += Item("Login", "1");
    }
    body += Item("CanAutoUpdate", Value(c, "home.canautoupdate", "0")) +
            Item("Version", Value(c, "home.version", "315")) + Item("Homepage", web) +
            Item("UserWeb", web + "user/") + Item("WebPhoneAuth", web + "phone-auth/") +
            Item("WebSupport", c.HttpBase() + "/products/sms-kuryrek/?go=support") +
            Item("WebShop", web + "shop/") +
            Item("SMSPayment", Value(c, "home.smspayment", "250")) +
            Item("VypadekVodafone", Flag(c, "Vodafone")) + Item("VypadekO2", Flag(c, "O2")) +
            Item("VypadekTMobile", Flag(c, "TMobile")) + Item("VypadekPlacene", Flag(c, "Placene"));
    res.set_content(body + "</body></html>", "text/html");
  });
  context.Get(base + "get-news\\.php", [c](const httplib::Request& req, httplib::Response& res) {
    const int id = std::atoi(Value(c, "home.news.id", "1").c_str());
    // No news is offered when home.news.id is 0 or below, or when the program's id already reaches
    // it. Example: with the default 1, id=0 gets the item and id=1 gets NoNews; an unreadable id
    // counts as 0.
    if (id <= 0 || std::atoi(req.get_param_value("id").c_str()) >= id) {
      res.set_content("[NoNews:1:]", "text/html");
      return;
    }
    res.set_content(Item("Novinky_ID", std::to_string(id)) + Item("Novinky_Cas", "1765800000") +
                        Item("Novinky_Nadpis", "Nová verze adresáře") +
                        Item("Novinky_Text", "Adresář nově umí skupiny kontaktů.") +
                        Item("Novinky_Odkaz", c.HttpBase() + "/products/sms-pigeon/news/") +
                        Item("Novinky_Typ", Value(c, "home.news.type", "0")),
                    "text/html");
  });
  context.Get(base + "test-user-account\\.php", [c](const httplib::Request& req,
                                                    httplib::Response& res) {
    const std::string user = req.get_param_value("Username");
    const std::string want = c.GetValue("home.username");
    // The same rule as the send scripts' CheckAccount: an empty name is refused, any name passes
    // while home.username is unset, otherwise name and password must both match; a wrong password
    // gets no separate code.
    const bool ok =
        !user.empty() && (want.empty() || (user == want && req.get_param_value("Password") ==
                                                               c.GetValue("home.password")));
    res.set_content(ok ? Item("ReturnCode", "1") + Item("ReturnText", "Účet je v pořádku.")
                       : Item("ReturnCode", "0") + Item("ReturnText", "Špatné jméno nebo heslo."),
                    "text/html");
  });
}
