// SPDX-License-Identifier: GPL-3.0-or-later
// kurk3-cli proxy: the proxy settings every request applies, and the connection test against
// the home server; kurk3-cli signature: the signature of every new message.
#include <istream>
#include <ostream>
#include <string>

#include "cli/CliContext.h"
#include "cli/CliValues.h"
#include "core/TNDeployment.h"
#include "core/TNText.h"
#include "platform/TNTerminal.h"
#include "stores/TNKliceNastaveni.h"
#include "stores/TNSetup.h"
#include "web/TNProxy.h"
#include "web/TNWeb.h"

namespace kurk3cli {

namespace {

constexpr int32_t kNejdelsiPole = 256;     // each proxy field, as on the window's page
constexpr int32_t kNejdelsiPodpis = 2048;  // the signature, characters
// The exit codes of `proxy test` besides kOk, chosen from the result of TNWeb::ZkusProxy.
constexpr int kSpatnaOdpoved = 6;          // the connection works, the check string differs
constexpr int kBezSpojeni = 7;             // no connection

// Characters of a UTF-8 text (code points).
int32_t Znaky(const std::string& utf8) {
  // Every byte that is not a UTF-8 continuation byte (10xxxxxx) starts a code point, so "čas" is 4
  // bytes but counts as 3.
  int32_t n = 0;
  for (const unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool Flag(CliContext& cx, const char* option, bool& out) {
  // On a value ParseBool rejects, the raw value is echoed back in visible form, and the caller
  // turns the false result into kBadInput.
  if (CliValues::ParseBool(cx.Option(option), out)) return true;
  cx.err << "Volba --" << option << " chce ano nebo ne, ne \""
         << CliContext::Visible(cx.Option(option)) << "\".\n";
  return false;
}

// A proxy field as the settings keep it: Windows-1250, at most 256 characters.
bool Field(CliContext& cx, const char* option, const char* name, TNString& out) {
  const std::string value = cx.Option(option);
  // The limit is checked in characters of the UTF-8 input, before ToStored converts it.
  if (Znaky(value) > kNejdelsiPole) {
    cx.err << name << " smí mít nejvýše " << kNejdelsiPole << " znaků.\n";
    return false;
  }
  return cx.ToStored(value, name, out);
}

// The proxy password: without echo on a terminal, else the first line of standard input.
bool ReadPassword(CliContext& cx, std::string& out) {
  if (TNTerminal::StdinIsTerminal()) {
    if (TNTerminal::ReadSecret("Heslo k proxy serveru: ", out)) return true;
    cx.err << "Heslo nebylo zadáno.\n";
    return false;
  }
  if (cx.NoInput()) return false;
  out.clear();
  // Reading stops at newline, end of input, or once more than 1024 bytes are held, so a long piped
  // line stays bounded and is then rejected by the length check in ProxySet.
  for (char c; out.size() <= 4 * kNejdelsiPole && cx.in.get(c) && c != '\n';) out += c;
  // Drops the CR of a CRLF line ending.
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return true;
}

int ProxySet(CliContext& cx) {
  if (cx.positional.size() != 1)
    return cx.Fail(
        "Použití: kurk3-cli proxy set [--use ano|ne] [--host ADRESA] [--port PORT] "
        "[--auth ano|ne] [--user JMÉNO] [--password]",
        kUsage);
  // These defaults are written only when their option was given.
  bool use = false, auth = false;
  TNString host, port, user, pass;
  // Every value is validated and converted before BeginChange, so bad input leaves the settings
  // file untouched.
  if (cx.Has("use") && !Flag(cx, "use", use)) return kBadInput;
  if (cx.Has("auth") && !Flag(cx, "auth", auth)) return kBadInput;
  if (cx.Has("host") && !Field(cx, "host", "Adresa serveru", host)) return kBadInput;
  if (cx.Has("port") && !Field(cx, "port", "Port", port)) return kBadInput;
  if (cx.Has("user") && !Field(cx, "user", "Uživatelské jméno", user)) return kBadInput;
  if (cx.Has("password")) {
    std::string typed;
    if (!ReadPassword(cx, typed)) return kBadInput;
    if (Znaky(typed) > kNejdelsiPole)
      return cx.Fail("Heslo smí mít nejvýše " + std::to_string(kNejdelsiPole) + " znaků.");
    if (!cx.ToStored(typed, "Heslo", pass)) return kBadInput;
  }
  // The check that anything was given at all comes after validation, so an invalid value is
  // reported as bad input rather than usage.
  if (!cx.Has("use") && !cx.Has("auth") && !cx.Has("host") && !cx.Has("port") && !cx.Has("user") &&
      !cx.Has("password"))
    return cx.Fail(
        "Zadejte, co se má nastavit (--use, --host, --port, --auth, --user, "
        "--password).",
        kUsage);
  // The settings are loaded only after BeginChange succeeds, so the change is applied to their
  // current state.
  if (!cx.BeginChange()) return kLocked;
  TNSetup setup;
  setup.Load(cx.Dirs());
  if (cx.Has("use")) Zmen(setup, TNKlice::Proxy_Pouzivat, use);
  if (cx.Has("host")) Zmen(setup, TNKlice::Proxy_Host, host);
  if (cx.Has("port")) Zmen(setup, TNKlice::Proxy_Port, port);
  if (cx.Has("auth")) Zmen(setup, TNKlice::Proxy_Overovat, auth);
  if (cx.Has("user")) Zmen(setup, TNKlice::Proxy_User, user);
  // Only the password's Zmen result is checked, and a failure returns before Save, so none of the
  // other changes are written either.
  if (cx.Has("password") && !Zmen(setup, TNKlice::Proxy_Pass, pass))
    return cx.Fail("Heslo nelze uložit; nic se nezměnilo.");
  if (!setup.Save(cx.Dirs())) return cx.SaveFailed("Nastavení");
  return kOk;
}

int ProxyTest(CliContext& cx) {
  // ParseOptions accepts --password for every proxy subcommand, so test has to reject it itself.
  if (cx.positional.size() != 1 || cx.Has("password"))
    return cx.Fail("Použití: kurk3-cli proxy test", kUsage);
  TNSetup setup;
  setup.Load(cx.Dirs());
  // The test uses the saved settings, i.e. what `proxy set` stored.
  const TNProxy proxy = TNProxy::FromSettings(setup);
  if (TNDeployment::Current().BaseAddress().empty())
    return cx.Fail("Adresa domovského serveru není nastavena (home_server v deployment.conf).",
                   kBezSpojeni);
  if (proxy.use)
    cx.err << "Ověřuji spojení přes proxy server "
           << CliContext::Visible(TNText::ToUtf8(proxy.host)) << ":"
           << CliContext::Visible(TNText::ToUtf8(proxy.port)) << "...\n";
  else
    cx.err << "Ověřuji spojení se serverem bez proxy serveru...\n";
  const int32_t r = TNWeb::ZkusProxy(proxy);
  const char* text = TNWeb::TextOvereniProxy(r);
  (r == 1 ? cx.out : cx.err) << text << "\n";
  // 1 is success with the text on standard output, 0 is kSpatnaOdpoved and any other result is
  // kBezSpojeni, with the text on standard error in both failure cases.
  return r == 1 ? kOk : r == 0 ? kSpatnaOdpoved : kBezSpojeni;
}

}  // namespace

int RunProxy(CliContext& cx) {
  // Options in the second list take no value; the password is read by ReadPassword, never from the
  // command line.
  if (!cx.ParseOptions({"use", "host", "port", "auth", "user"}, {"password"})) return kUsage;
  const std::string sub = cx.positional.empty() ? "" : cx.positional[0];
  if (sub == "set") return ProxySet(cx);
  if (sub == "test") return ProxyTest(cx);
  return cx.Fail("Použití: kurk3-cli proxy set VOLBY... | test", kUsage);
}

int RunSignature(CliContext& cx) {
  if (!cx.ParseOptions({"insert"}, {"stdin"})) return kUsage;
  const std::string sub = cx.positional.empty() ? "" : cx.positional[0];
  // Counts the text sources, the positionals after "set" plus --stdin. `signature set Ahoj
  // --stdin` gives 2 - 1 + 1 = 2 and is a usage error, and `signature set` alone gives 0, which is
  // accepted only with --insert.
  const size_t texts = cx.positional.size() - (sub.empty() ? 0 : 1) + (cx.Has("stdin") ? 1 : 0);
  if (sub != "set" || texts > 1 || (texts == 0 && !cx.Has("insert")))
    return cx.Fail("Použití: kurk3-cli signature set [TEXT | --stdin] [--insert ano|ne]", kUsage);
  bool insert = false;
  if (cx.Has("insert") && !Flag(cx, "insert", insert)) return kBadInput;
  std::string text;
  if (cx.Has("stdin")) {
    // Enough bytes for one character too many, whatever their width.
    for (char c; text.size() <= 4u * (kNejdelsiPodpis + 1) && cx.in.get(c);) text += c;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  } else if (texts == 1) {
    text = cx.positional[1];
  }
  TNString stored;
  // With no text (only --insert), the stored signature text is not touched.
  if (texts == 1) {
    // Lines end as in the message the signature goes into.
    std::string crlf;
    for (size_t i = 0; i < text.size(); ++i) {
      // A lone LF gets a CR before it and an existing CRLF is left as is, so "a\nb" and "a\r\nb"
      // both become "a\r\nb".
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) crlf += '\r';
      crlf += text[i];
    }
    // The limit is counted on the text before the CRs are added, so line endings don't eat into
    // the 2048 characters.
    if (Znaky(text) > kNejdelsiPodpis)
      return cx.Fail("Podpis smí mít nejvýše " + std::to_string(kNejdelsiPodpis) + " znaků.");
    if (!cx.ToStored(crlf, "Podpis", stored)) return kBadInput;
  }
  if (!cx.BeginChange()) return kLocked;
  TNSetup setup;
  setup.Load(cx.Dirs());
  // Only the settings that were given are changed; the other signature setting keeps its saved
  // value.
  if (cx.Has("insert")) Zmen(setup, TNKlice::Podpis_Vkladat, insert);
  if (texts == 1) Zmen(setup, TNKlice::Podpis_Text, stored);
  if (!setup.Save(cx.Dirs())) return cx.SaveFailed("Nastavení");
  return kOk;
}

}  // namespace kurk3cli
