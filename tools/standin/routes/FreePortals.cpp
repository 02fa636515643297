// SPDX-License-Identifier: GPL-3.0-or-later
// The operators' free-SMS portals and the home server's two helper scripts of the Vodafone one.
// Vodafone answers on the HTTPS port, O2 and T-Mobile on the plain one; every portal keeps a
// session by a cookie, draws a new picture code per picture and checks the code typed.
//
// Values a test may set (and read):
//   "captcha.code"        every picture shows this code instead of a new one
//   "<portal>.code"       the code of the last picture drawn (portal: vodafone, o2, tmobile)
//   "<portal>.delivered"  the texts delivered, one per line
//   "vodafone.refusal"    the next post is refused with this text (no new code asked)
//   "o2.refuse"           the next N posts are refused (reason "o2.reason" or a default)
//   "tmobile.errors"      the next N requests get an error window with "tmobile.error" as item
#include <httplib.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>

#include "StandinPicture.h"
#include "StandinServer.h"

namespace {

using kurk3standin::Context;

const char* const kBase = "/products/sms-pigeon/app01/";

// Ten characters from a 32-character alphabet without l, o, 0 and 1; the static engine is shared
// by every call, so the mutex serialises handlers drawing from it at once.
std::string NewId() {
  static std::mt19937 r{std::random_device{}()};
  static std::mutex lock;
  std::lock_guard<std::mutex> g(lock);
  static const char kChars[] = "abcdefghijkmnpqrstuvwxyz23456789";
  std::string id;
  for (int i = 0; i < 10; ++i) id += kChars[r() % (sizeof kChars - 1)];
  return id;
}

// A name matches only at the start or after a space or semicolon, so in "a=1; XO2SESSION=q;
// O2SESSION=xyz" the search skips "XO2SESSION" and returns "xyz"; an absent cookie gives empty
// text.
std::string Cookie(const httplib::Request& req, const std::string& name) {
  const std::string all = req.get_header_value("Cookie");
  size_t at = 0;
  while ((at = all.find(name + "=", at)) != std::string::npos) {
    if (at == 0 || all[at - 1] == ' ' || all[at - 1] == ';') {
      const size_t start = at + name.size() + 1;
      const size_t end = all.find(';', start);
      return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    // Moving past the rejected match keeps the loop from finding it again.
    at += name.size();
  }
  return std::string();
}

std::string StartSession(httplib::Response& res, const std::string& name) {
  const std::string id = NewId();
  res.set_header("Set-Cookie", name + "=" + id + "; Path=/");
  return id;
}

// Stores the code twice: per session for CodeMatches and under "<portal>.code" for a test to read;
// a set "captcha.code" makes every picture show that code. Fails with status 500 when drawing
// fails.
bool Picture(Context& c, const std::string& portal, const std::string& session, bool jpeg,
             httplib::Response& res) {
  std::string code = c.GetValue("captcha.code");
  if (code.empty()) code = kurk3standin::NewPictureCode();
  c.SetValue(portal + ".code." + session, code);
  c.SetValue(portal + ".code", code);
  std::string bytes;
  if (!kurk3standin::DrawPictureCode(code, jpeg, bytes)) {
    res.status = 500;
    return false;
  }
  res.set_content(bytes, jpeg ? "image/jpeg" : "image/png");
  return true;
}

// The typed code against the one drawn for the session; letter case does not matter, as on
// the portals. A code is good for one try.
bool CodeMatches(Context& c, const std::string& portal, const std::string& session,
                 const std::string& typed) {
  // Cleared before comparing, so a second post reusing the code fails even if the first one was
  // wrong; drawn "K7MX" and typed "k7mx" match, typed "K7M" fails by length.
  const std::string key = portal + ".code." + session;
  std::string want = c.GetValue(key);
  c.SetValue(key, "");
  if (want.empty() || want.size() != typed.size()) return false;
  for (size_t i = 0; i < want.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(want[i])) !=
        std::toupper(static_cast<unsigned char>(typed[i])))
      return false;
  return true;
}

void Delivered(Context& c, const std::string& portal, const std::string& text) {
  // Appends with a newline, so delivering "a" and then "b" leaves "a\nb\n".
  c.SetValue(portal + ".delivered", c.GetValue(portal + ".delivered") + text + "\n");
}

// Counts a scripted value down; true while it was above zero.
bool TakeOne(Context& c, const std::string& key) {
  // Example: "2" gives true and leaves "1", then true and "0", then false; empty or non-numeric
  // text counts as zero.
  const std::string v = c.GetValue(key);
  int n = v.empty() ? 0 : std::atoi(v.c_str());
  if (n <= 0) return false;
  c.SetValue(key, std::to_string(n - 1));
  return true;
}

int PortOf(const std::string& base) {
  const size_t colon = base.rfind(':');
  return colon == std::string::npos ? -1 : std::atoi(base.c_str() + colon + 1);
}

std::string Page(const std::string& body, const char* charset = "utf-8") {
  return std::string("<!DOCTYPE html>\n<html><head><meta charset=\"") + charset +
         "\"></head><body>\n" + body + "\n</body></html>\n";
}

// ----- Vodafone (HTTPS) ---------------------------------------------------------------------

void VodafoneHome(Context& c, const httplib::Request&, httplib::Response& res) {
  // The session is marked valid here; VodafonePage answers 403 to any cookie not marked.
  const std::string s = StartSession(res, "VFSESSION");
  c.SetValue("vodafone.session." + s, "1");
  res.set_content(Page("<div id=\"header\">Vodafone</div>\n<div id=\"id1\" class=\"park\">"
                       "vfhome-" +
                       s + "</div>"),
                  "text/html; charset=utf-8");
}

// x selects the step, each bound to the session id s: "form-<s>" gives the form, "cap-<s>" with
// random the picture, "post-<s>" by POST the sending; anything else is a 404.
void VodafonePage(Context& c, const httplib::Request& req, httplib::Response& res) {
  const std::string x = req.get_param_value("x");
  const std::string s = Cookie(req, "VFSESSION");
  if (s.empty() || c.GetValue("vodafone.session." + s) != "1") {
    res.status = 403;
    res.set_content(Page("<p>Platnost stránky vypršela.</p>"), "text/html; charset=utf-8");
    return;
  }
  if (x == "form-" + s) {
    res.set_content(
        Page("<form id=\"id7\" method=\"post\">\n<input name=\"recipients:recipientInput\">\n"
             "<div class=\"captcha-image\"><img src=\"?x=cap-" +
             s + "&amp;random=" + NewId() +
             "\" alt=\"\"></div>\n<a href=\"#\" name=\"sendButton\" id=\"id9\" "
             "data-target=\"post-" +
             s + "\">Odeslat</a>\n</form>"),
        "text/html; charset=utf-8");
    return;
  }
  if (x == "cap-" + s && req.has_param("random")) {
    Picture(c, "vodafone", s, false, res);
    return;
  }
  if (x == "post-" + s && req.method == "POST") {
    // Checked before the refusal, so a refused post still uses up the drawn code.
    const bool codeOk = CodeMatches(c, "vodafone", s, req.get_param_value("captcha:password"));
    const std::string refusal = c.GetValue("vodafone.refusal");
    // The refusal is cleared once used, so only the next post is refused.
    if (!refusal.empty()) {
      c.SetValue("vodafone.refusal", "");
      res.set_content(Page("<p class=\"error\">" + refusal + "</p>"), "text/html; charset=utf-8");
      return;
    }
    if (!codeOk) {
      // The form again, with a new picture to copy.
      res.set_content(Page("<p class=\"error\">Opsaný kód nesouhlasí.</p>\n"
                           "<form id=\"id7\" method=\"post\">\n<div class=\"captcha-image\">"
                           "<img src=\"?x=cap-" +
                           s + "&amp;random=" + NewId() + "\" alt=\"\"></div>\n</form>"),
                      "text/html; charset=utf-8");
      return;
    }
    Delivered(c, "vodafone", req.get_param_value("text"));
    res.set_content(Page("<p class=\"ok\">Zpráva byla odeslána.</p>"), "text/html; charset=utf-8");
    return;
  }
  res.status = 404;
  res.set_content(Page("<p>Stránka nenalezena.</p>"), "text/html; charset=utf-8");
}

// ----- O2 (HTTP) ----------------------------------------------------------------------------

void O2Home(Context& c, const httplib::Request&, httplib::Response& res) {
  const std::string s = StartSession(res, "O2SESSION");
  // prefix is "o2f" plus three random characters and field adds four more; the hidden input
  // carries prefix as name and field as id, while O2Send demands a parameter named field equal to
  // "1".
  const std::string prefix = "o2f" + NewId().substr(0, 3);
  const std::string field = prefix + NewId().substr(0, 4);
  c.SetValue("o2.field." + s, field);
  res.set_content(Page("<script>HTMLElement.prototype.y = '" + prefix +
                           "';</script>\n"
                           "<form action=\"/sms/send\" method=\"post\">\n"
                           "<input type=\"hidden\" name=\"" +
                           prefix + "\" id=\"" + field +
                           "\" value=\"\">\n<input name=\"receiver_phone\">\n"
                           "<img src=\"/captcha/show.png\" alt=\"\">\n</form>",
                       "windows-1250"),
                  "text/html; charset=windows-1250");
}

void O2Send(Context& c, const httplib::Request& req, httplib::Response& res) {
  auto wrong = [&](const std::string& reason) {
    res.set_content(Page("<span class=\"message wrong\">" + reason + "</span>", "windows-1250"),
                    "text/html; charset=windows-1250");
  };
  const std::string s = Cookie(req, "O2SESSION");
  const std::string field = c.GetValue("o2.field." + s);
  // The code is consumed before any other check, so every post, refused or not, costs the session
  // its code.
  const bool codeOk = CodeMatches(c, "o2", s, req.get_param_value("captcha"));
  // Checks run in this order: scripted refusal, session and form field, a nine-character receiver
  // number, then the code; the first that fails gives the message.
  if (TakeOne(c, "o2.refuse")) {
    std::string reason = c.GetValue("o2.reason");
    if (reason.empty())
      reason =
          "Chybn\xec opsan\xfd k\xf3"
          "d. <b>Zkuste to znovu.</b>";
    return wrong(reason);
  }
  if (s.empty() || field.empty() || req.get_param_value(field) != "1")
    return wrong(
        "Platnost formul\xe1\xf8"
        "e vypr\xb9"
        "ela.");
  if (req.get_param_value("receiver_phone").size() != 9) return wrong("Neplatn\xe9 \xe8\xedslo.");
  if (!codeOk)
    return wrong(
        "Opsan\xfd k\xf3"
        "d nesouhlas\xed.");
  Delivered(c, "o2", req.get_param_value("text"));
  res.set_content(
      Page("<span class=\"message right\">SMS byla odesl\xe1na.</span>", "windows-1250"),
      "text/html; charset=windows-1250");
}

// ----- T-Mobile (HTTP) ----------------------------------------------------------------------

bool TmobileNumber(const std::string& n) {
  // Prefixes compare as three-character strings, so "730" to "739" works as a numeric range;
  // "603123456" passes, while "602123456" and any length other than 9 fail.
  if (n.size() != 9) return false;
  const std::string p = n.substr(0, 3);
  return p == "603" || p == "604" || p == "605" || (p >= "730" && p <= "739");
}

void TmobileWindow(httplib::Response& res, const char* id, const std::string& items) {
  res.set_content(Page("<div id=\"" + std::string(id) + "\"><ul>" + items + "</ul></div>"),
                  "text/html; charset=utf-8");
}

void TmobileOpen(Context& c, const httplib::Request& req, httplib::Response& res) {
  // A GET without counter opens a new session with a new counter; any other request is a send,
  // checked against that session's counter.
  if (req.method == "GET" && !req.has_param("counter")) {
    const std::string s = StartSession(res, "TMSESSION");
    const std::string counter = NewId();
    c.SetValue("tmobile.counter." + s, counter);
    res.set_content(Page("<form action=\"/open.jsp\">\n<input type=\"hidden\" name=\"counter\" "
                         "value=\"" +
                         counter +
                         "\">\n<input name=\"recipient\">\n"
                         "<img src=\"/open/captcha.jpg\" alt=\"\">\n</form>"),
                    "text/html; charset=utf-8");
    return;
  }
  const std::string s = Cookie(req, "TMSESSION");
  const bool codeOk = CodeMatches(c, "tmobile", s, req.get_param_value("captcha"));
  // Scripted errors win over every other check but come after the code has been consumed.
  if (TakeOne(c, "tmobile.errors")) {
    std::string item = c.GetValue("tmobile.error");
    if (item.empty()) item = "Služba je dočasně nedostupná.";
    return TmobileWindow(res, "gt-errorWindow", "<li>" + item + "</li>");
  }
  if (s.empty() || req.get_param_value("counter") != c.GetValue("tmobile.counter." + s))
    return TmobileWindow(res, "gt-errorWindow", "<li>Platnost formuláře vypršela.</li>");
  if (!TmobileNumber(req.get_param_value("recipient")))
    return TmobileWindow(res, "gt-errorWindow", "<li>Telefonní číslo není ze sítě T-Mobile.</li>");
  if (!codeOk) return TmobileWindow(res, "gt-errorWindow", "<li>Kontrolní kód nesouhlasí.</li>");
  Delivered(c, "tmobile", req.get_param_value("text"));
  TmobileWindow(res, "gt-noticeWindow", "<li>SMS zpráva byla odeslána.</li>");
}

// ----- home server: the identifiers of the Vodafone pages -----------------------------------

// The word after `mark` up to the next character that is no letter or digit.
std::string WordAfter(const std::string& text, const std::string& mark) {
  // Example: "<div>vfhome-ab12</div>" with mark "vfhome-" gives "ab12"; only the first occurrence
  // counts, and a missing mark or no letter or digit after it gives empty text.
  const size_t at = text.find(mark);
  if (at == std::string::npos) return std::string();
  size_t end = at + mark.size();
  while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
  return text.substr(at + mark.size(), end - at - mark.size());
}

}  // namespace

void StandinRoutes_FreePortals(Context& context) {
  // Each handler captures its own copy instead of the parameter reference; all copies refer to the
  // same Server, so values set in one handler are seen by the others. Inside, cx is a mutable copy
  // because c is const there and SetValue is not.
  const Context c = context;
  // "/" is Vodafone's on the HTTPS port and O2's on the plain one.
  context.Any("/", [c](const httplib::Request& req, httplib::Response& res) {
    Context cx = c;
    // The HTTPS side is told apart by comparing the port the request arrived on with the one in
    // HttpsBase.
    const bool tls = req.local_port == PortOf(cx.HttpsBase());
    if (tls) {
      if (req.has_param("x"))
        VodafonePage(cx, req, res);
      else
        VodafoneHome(cx, req, res);
      return;
    }
    O2Home(cx, req, res);
  });
  context.Get("/captcha/show\\.png", [c](const httplib::Request& req, httplib::Response& res) {
    Context cx = c;
    const std::string s = Cookie(req, "O2SESSION");
    // Without a session cookie no code could be stored for a later check, so the picture is
    // refused with 403.
    if (s.empty()) {
      res.status = 403;
      return;
    }
    Picture(cx, "o2", s, false, res);
  });
  context.Post("/sms/send", [c](const httplib::Request& req, httplib::Response& res) {
    Context cx = c;
    O2Send(cx, req, res);
  });
  context.Any("/open\\.jsp", [c](const httplib::Request& req, httplib::Response& res) {
    Context cx = c;
    TmobileOpen(cx, req, res);
  });
  context.Get("/open/captcha\\.jpg", [c](const httplib::Request& req, httplib::Response& res) {
    Context cx = c;
    const std::string s = Cookie(req, "TMSESSION");
    if (s.empty()) {
      res.status = 403;
      return;
    }
    Picture(cx, "tmobile", s, true, res);
  });
  const std::string base = kBase;
  // These two routes keep no session; they only cut identifiers out of page text passed in, e.g.
  // urlid holding "vfhome-ab12" gives "<urlid>form-ab12</urlid>".
  context.Get(
      base + "vodafone-urlid\\.php", [](const httplib::Request& req, httplib::Response& res) {
        const std::string s = WordAfter(req.get_param_value("urlid"), "vfhome-");
        res.set_content(s.empty() ? "<error>urlid</error>" : "<urlid>form-" + s + "</urlid>",
                        "text/xml");
      });
  context.Get(base + "vodafone-captcha\\.php", [](const httplib::Request& req,
                                                  httplib::Response& res) {
    if (req.has_param("data")) {
      const std::string data = req.get_param_value("data");
      // From data holding "?x=cap-ab12&amp;random=q9" the parts are "cap-ab12" and "q9"; either
      // one missing gives an error element.
      const std::string s = WordAfter(data, "?x=cap-");
      const std::string r = WordAfter(data, "random=");
      res.set_content(s.empty() || r.empty()
                          ? "<error>data</error>"
                          : "<captcha_part1>cap-" + s + "</captcha_part1><captcha_part2>" + r +
                                "</captcha_part2>",
                      "text/xml");
      return;
    }
    // Without data, formpar must contain a quote followed by "post-", as in
    // data-target="post-ab12", which gives "post-ab12".
    const std::string s = WordAfter(req.get_param_value("formpar"), "\"post-");
    res.set_content(s.empty() ? "<error>formpar</error>" : "<form_par1>post-" + s + "</form_par1>",
                    "text/xml");
  });
}
