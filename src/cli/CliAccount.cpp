// SPDX-License-Identifier: GPL-3.0-or-later
// kurk3-cli account: the home account and the SMSmanager account, with the checks of their
// pages. Passwords are read without echo from a terminal, or from the first line of the standard
// input with --password-stdin; they are never printed.
#include <istream>
#include <ostream>
#include <string>

#include "cli/CliContext.h"
#include "core/TNCommon.h"
#include "core/TNDeployment.h"
#include "core/TNDirs.h"
#include "platform/TNCrypto.h"
#include "platform/TNTerminal.h"
#include "stores/TNKliceNastaveni.h"
#include "stores/TNSetup.h"

namespace kurk3cli {

namespace {

// Wipes the clear password when the command ends, whichever way.
struct Heslo {
  std::string text;
  // Runs on every early return of the commands below, so the clear password never outlives the
  // command in this buffer.
  ~Heslo() {
    if (!text.empty()) TNCrypto::Wipe(text.data(), text.size());
  }
};

// Fills heslo from one line of stdin with --password-stdin, else from the terminal without echo;
// false means no usable password, and in every case except NoInput the reason is written to err
// here.
bool ReadPassword(CliContext& cx, const char* prompt, Heslo& heslo) {
  if (cx.Has("password-stdin")) {
    if (cx.NoInput()) return false;
    constexpr size_t kMax = 4096;
    // Stops at a newline, the end of input, or once more than kMax characters are held, so an
    // over-long line is detected after reading kMax + 1 of them.
    for (char c; heslo.text.size() <= kMax && cx.in.get(c) && c != '\n';) heslo.text += c;
    // Drops the carriage return of a CRLF line ending.
    if (!heslo.text.empty() && heslo.text.back() == '\r') heslo.text.pop_back();
    // Exactly kMax + 1 characters means the line was longer than allowed; the rest of it stays
    // unread.
    if (heslo.text.size() > kMax) {
      cx.err << "Heslo na standardním vstupu je příliš dlouhé.\n";
      return false;
    }
    return true;
  }
  if (!TNTerminal::StdinIsTerminal()) {
    cx.err << "Heslo se zadává na terminálu bez opisu; ze standardního vstupu je přečte volba "
              "--password-stdin.\n";
    return false;
  }
  if (TNTerminal::ReadSecret(prompt, heslo.text)) return true;
  cx.err << "Heslo nebylo zadáno.\n";
  return false;
}

int SmsManager(CliContext& cx) {
  // The only positional word allowed is "smsmanager" itself.
  if (!cx.Has("login") || cx.positional.size() != 1)
    return cx.Fail(
        "Použití: kurk3-cli account smsmanager --login LOGIN [--sender ČÍSLO] "
        "[--password-stdin]",
        kUsage);
  TNString login, sender;
  // Converted to the stored form with a limit of 250; a failed conversion returns kBadInput.
  if (!cx.ToStored(cx.Option("login"), "login", login, 250)) return kBadInput;
  if (login.IsEmpty()) return cx.Fail("Login (přihlašovací e-mail) nesmí být prázdný.");
  const bool withSender = cx.Has("sender");
  if (withSender) {
    if (!cx.ToStored(cx.Option("sender"), "číslo odesílatele", sender)) return kBadInput;
    // An empty sender is accepted and stored, clearing it; otherwise exactly 12 characters are
    // required, e.g. 420777123456.
    if (!sender.IsEmpty() && sender.Length() != 12)
      return cx.Fail(
          "Číslo odesílatele musí být vyplněno 12místným číslem ve tvaru 420777123456!\n"
          " - 420 je mezinárodní předvolba Vašeho čísla odesílatele\n"
          " - Místo 777123456 doplňte Vaše číslo jako číslo odesílatele\n"
          "Odesílatele musíte nejprve aktivovat ve svém účtu na " +
          TNDeployment::Current().SmsmanagerWeb() +
          "\n\nPokud nechcete číslo odesílatele zadávat, nechte pole prázdné.");
  }
  Heslo heslo;
  // The password is asked only after every option has passed its checks, so a bad option never
  // prompts.
  if (!ReadPassword(cx, "Heslo SMSmanager: ", heslo)) return kBadInput;
  TNString pass;
  if (!cx.ToStored(heslo.text, "heslo", pass, 250)) return kBadInput;
  // BeginChange must succeed before the setup is loaded; otherwise the command returns kLocked
  // without reading or writing.
  if (!cx.BeginChange()) return kLocked;
  TNSetup setup;
  setup.Load(cx.Dirs());
  Zmen(setup, TNKlice::SMSmanagerLogin, login);
  // On failure this returns before Save, so the login set just above in memory is never written
  // either.
  if (!Zmen(setup, TNKlice::SMSmanagerPass, pass))
    return cx.Fail("Heslo nelze uložit; nic se nezměnilo.");
  if (withSender) Zmen(setup, TNKlice::SMSmanagerSender, sender);
  // The sender is chosen anew from the account, as after the account page.
  Zmen(setup, TNKlice::SMSmanagerSenderID, 1);
  if (!setup.Save(cx.Dirs())) return cx.SaveFailed("Nastavení");
  cx.out << "Účet SMSmanager byl uložen.\n";
  return kOk;
}

// Same shape as SmsManager for the home account: check options, read the password, then load,
// change and save the setup under the change lock.
int Home(CliContext& cx) {
  if (!cx.Has("user") || cx.positional.size() != 1)
    return cx.Fail(
        "Použití: kurk3-cli account home --user JMÉNO [--vodafone-sender ČÍSLO] "
        "[--remember ano|ne] [--password-stdin]",
        kUsage);
  TNString user, sender;
  if (!cx.ToStored(cx.Option("user"), "uživatelské jméno", user, 128)) return kBadInput;
  const bool withSender = cx.Has("vodafone-sender");
  if (withSender) {
    const std::string s = cx.Option("vodafone-sender");
    // Empty clears the sender; otherwise exactly 12 characters that IsInteger accepts.
    if (!s.empty() && (s.size() != 12 || !TNCommon::IsInteger(s.c_str())))
      return cx.Fail(
          "Pole Číslo odesílatele Vodafone musí obsahovat Vaše telefonní číslo ve tvaru "
          "420777123456.\nNechcete-li číslo vyplňovat, nechte pole prázdné.");
    sender = TNString(s.c_str());
  }
  // -1 leaves the stored setting untouched; 0 or 1 sets it below.
  int remember = -1;
  if (cx.Has("remember")) {
    const std::string r = cx.Option("remember");
    // Czech and English yes/no words and 1/0 are accepted, all matched case-sensitively.
    if (r == "ano" || r == "1" || r == "yes" || r == "true")
      remember = 1;
    else if (r == "ne" || r == "0" || r == "no" || r == "false")
      remember = 0;
    else
      return cx.Fail("Volba --remember má hodnotu ano nebo ne, ne \"" + CliContext::Visible(r) +
                     "\".");
  }
  Heslo heslo;
  if (!ReadPassword(cx, "Heslo SMS účtu: ", heslo)) return kBadInput;
  TNString pass;
  // The home account password is limited to 35, shorter than the SMSmanager limit of 250.
  if (!cx.ToStored(heslo.text, "heslo", pass, 35)) return kBadInput;
  if (!cx.BeginChange()) return kLocked;
  TNSetup setup;
  setup.Load(cx.Dirs());
  Zmen(setup, TNKlice::SmsUcet_Username, user);
  if (!Zmen(setup, TNKlice::SmsUcet_Pass, pass))
    return cx.Fail("Heslo nelze uložit; nic se nezměnilo.");
  if (remember >= 0)
    Zmen(setup, TNKlice::SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav, remember == 1);
  if (withSender) {
    Zmen(setup, TNKlice::VodafoneSender, sender);
    // Giving --vodafone-sender, even an empty one, resets VodafoneSenderID to 0.
    Zmen(setup, TNKlice::VodafoneSenderID, 0);
  }
  if (!setup.Save(cx.Dirs())) return cx.SaveFailed("Nastavení");
  cx.out << "Uživatelský účet byl uložen.\n";
  return kOk;
}

}  // namespace

int RunAccount(CliContext& cx) {
  // The first list names options that take a value, the second the flag read with Has.
  if (!cx.ParseOptions({"login", "sender", "user", "vodafone-sender", "remember"},
                       {"password-stdin"}))
    return kUsage;
  // No positional word gives an empty string, which matches neither subcommand and ends in the
  // usage text.
  const std::string what = cx.positional.empty() ? std::string() : cx.positional[0];
  if (what == "smsmanager") return SmsManager(cx);
  if (what == "home") return Home(cx);
  return cx.Fail(
      "Použití: kurk3-cli account smsmanager --login LOGIN [--sender ČÍSLO] [--password-stdin]\n"
      "        kurk3-cli account home --user JMÉNO [--vodafone-sender ČÍSLO] [--remember ano|ne] "
      "[--password-stdin]",
      kUsage);
}

}  // namespace kurk3cli
