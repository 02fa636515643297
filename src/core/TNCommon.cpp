// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TNCommon.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/TNRecord.h"
#include "core/TNText.h"
#include "platform/TNBrowser.h"
#include "platform/TNClock.h"
#include "platform/TNFileSystem.h"

namespace {

// Plain ASCII test on the byte value, so bytes of Windows-1250 letters such as accented ones never
// count as alphanumeric whatever the locale.
bool IsAsciiAlnum(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Accumulates in unsigned arithmetic: an overlong run of digits wraps instead of being undefined.
uint32_t DigitsOf(const char* text) {
  // Every non-digit is skipped rather than ending the scan, so "12a3" gives 123 and "-5" gives 5;
  // an empty text gives 0.
  uint32_t value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p >= '0' && *p <= '9') value = value * 10u + static_cast<uint32_t>(*p - '0');
  }
  return value;
}

const char* const kUserNameChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.";
const char* const kPasswordChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

struct LengthRules {
  const char* tooShort;
  const char* tooLong;
  const char* foreign;
};

// The rules run in a fixed order: length at least 3, then length at most maxLength, then the
// allowed set. Only the first failing rule's message comes back; an empty string means every rule
// held.
std::string CheckLengthAndChars(const TNString& edit, int32_t maxLength, const char* allowed,
                                const LengthRules& texts) {
  if (edit.Length() < 3) return texts.tooShort;
  if (edit.Length() > maxLength) return texts.tooLong;
  // Length() counts bytes, and a zero byte inside the text must count as foreign too.
  std::string bytes = edit.Str();
  for (char c : bytes) {
    // strchr also matches the terminator of allowed, so a zero byte would pass that test; the
    // explicit check keeps it foreign.
    if (c == '\0' || std::strchr(allowed, c) == nullptr) return texts.foreign;
  }
  return {};
}

const LengthRules kPasswordTexts = {
    "Heslo je příliš krátké!\nMinimální délka Hesla jsou 3 znaky.",
    "Heslo je příliš dlouhé!\nMaximální délka Hesla je 35 znaků.",
    "Heslo obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a čárek a čísla."};

const LengthRules kNewPairTexts = {
    "Nové heslo je příliš krátké!\nMinimální délka hesla jsou 3 znaky.",
    "Nové heslo je příliš dlouhé!\nMaximální délka hesla je 35 znaků.",
    "Nové heslo obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a čárek a "
    "čísla."};

const LengthRules kPairTexts = {
    "Heslo je příliš krátké!\nMinimální délka hesla jsou 3 znaky.",
    "Heslo je příliš dlouhé!\nMaximální délka hesla je 35 znaků.",
    "Heslo obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a čárek a čísla."};

// The password rules first; then the repeat must match, and the focus goes to it when not.
std::string CheckPair(const TNString& edit, const TNString& repeat, const LengthRules& texts,
                      const char* mismatch, bool* focusRepeat) {
  // Reset first so a caller's flag never keeps a value from an earlier call when this one fails on
  // the first field or succeeds.
  if (focusRepeat) *focusRepeat = false;
  std::string message = CheckLengthAndChars(edit, 35, kPasswordChars, texts);
  if (!message.empty()) return message;
  // Byte-exact comparison, so case differences count as a mismatch; the repeat is checked only
  // after the first field passes every rule.
  if (edit.View() != repeat.View()) {
    if (focusRepeat) *focusRepeat = true;
    return mismatch;
  }
  return {};
}

bool SchemeAllowed(const std::string& url) {
  static const char* const kSchemes[] = {"http://", "https://", "mailto:"};
  for (const char* scheme : kSchemes) {
    const size_t n = std::strlen(scheme);
    if (url.size() > n && TNString(url.data(), static_cast<int32_t>(n)).Equals(scheme, false)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Letters and digits pass, a space becomes '+', every other byte becomes %XX in upper-case hex; "a
// b/" gives "a+b%2F". A null text gives an empty TNString.
TNString TNCommon::UrlEncode(const char* text) {
  if (text == nullptr) return TNString();
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Three output bytes per input byte is the most any byte can need.
  out.reserve(std::strlen(text) * 3);
  for (const char* p = text; *p; ++p) {
    const uint8_t c = static_cast<uint8_t>(*p);
    if (IsAsciiAlnum(c)) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return TNString(out.data(), static_cast<int32_t>(out.size()));
}

bool TNCommon::HasForeignChar(const char* text, const char* allowed) {
  if (text == nullptr) return false;
  // One flag per byte value, so each text byte is looked up at once instead of scanning allowed. A
  // null allowed leaves every flag false, making any non-empty text foreign; an empty text is
  // never foreign.
  bool table[256] = {};
  if (allowed != nullptr) {
    for (const char* p = allowed; *p; ++p) table[static_cast<uint8_t>(*p)] = true;
  }
  for (const char* p = text; *p; ++p) {
    if (!table[static_cast<uint8_t>(*p)]) return true;
  }
  return false;
}

bool TNCommon::IsInteger(const char* text) {
  if (text == nullptr || text[0] == '\0') return false;
  // At most one leading minus is skipped; every remaining byte must be a decimal digit.
  const char* p = text[0] == '-' ? text + 1 : text;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

int32_t TNCommon::LenientInt(const char* text) {
  if (text == nullptr || text[0] == '\0') return 0;
  // The minus is honoured only in the first byte and is applied by unsigned negation, so "-12"
  // gives -12 while "1-2" gives 12; null or empty gives 0.
  uint32_t value = DigitsOf(text);
  if (text[0] == '-') value = 0u - value;
  return static_cast<int32_t>(value);
}

int32_t TNCommon::DigitsValue(const char* text) {
  if (text == nullptr) return 0;
  return static_cast<int32_t>(DigitsOf(text));
}

// C++ division truncates toward zero, so 1234 gives 12 with remainder 34, and -250 gives -2 with
// remainder -50.
int32_t TNCommon::SplitHundreds(int32_t value, int32_t& remainder) {
  remainder = value % 100;
  return value / 100;
}

std::string TNCommon::CheckUserName(const TNString& edit) {
  static const LengthRules kTexts = {
      "Uživatelské jméno je příliš krátké!\nMinimální délka Uživatelského jména jsou 3 znaky.",
      "Uživatelské jméno je příliš dlouhé!\nMaximální délka Uživatelského jména je 128 znaků.",
      "Uživatelské jméno obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a "
      "čárek, čísla, podtržítko, pomlčka a tečka."};
  // User names may be 3 to 128 bytes and, unlike passwords, may also hold underscore, hyphen and
  // dot.
  return CheckLengthAndChars(edit, 128, kUserNameChars, kTexts);
}

std::string TNCommon::CheckPassword(const TNString& edit) {
  // Passwords are 3 to 35 bytes of ASCII letters and digits.
  return CheckLengthAndChars(edit, 35, kPasswordChars, kPasswordTexts);
}

std::string TNCommon::CheckNewPasswordPair(const TNString& edit, const TNString& repeat,
                                           bool* focusRepeat) {
  return CheckPair(edit, repeat, kNewPairTexts,
                   "Nové heslo a Nové heslo (znovu) nejsou stejná!\nObsah polí \"Nové heslo\" a "
                   "\"Nové heslo (znovu)\" musí být shodný!",
                   focusRepeat);
}

std::string TNCommon::CheckPasswordPair(const TNString& edit, const TNString& repeat,
                                        bool* focusRepeat) {
  return CheckPair(edit, repeat, kPairTexts,
                   "Heslo a Heslo (znovu) nejsou stejná!\nObsah polí \"Nové heslo\" a \"Heslo "
                   "(znovu)\" musí být shodný!",
                   focusRepeat);
}

std::string TNCommon::LinkUrl(const char* url, bool withReferrer) const {
  if (url == nullptr) return {};
  std::string result(url);
  // Nothing is appended when no referrer was read. The separator depends on an existing query:
  // "a?x=1" becomes "a?x=1&rf=42", "a" becomes "a?rf=42".
  if (withReferrer && !referrer.IsEmpty()) {
    result += result.find('?') != std::string::npos ? "&" : "?";
    result += "rf=";
    result += referrer.Str();
  }
  return result;
}

bool TNCommon::OpenLink(const char* url, bool withReferrer) {
  const std::string target = LinkUrl(url, withReferrer);
  // Addresses come from the home server too; only web and mail links go to the desktop's opener,
  // which would otherwise run whatever a file: or custom-scheme link names.
  if (!SchemeAllowed(target)) {
    // The prefix is converted to Windows-1250 because Log expects that encoding and converts it
    // back to UTF-8 for the file.
    Log(TNText::Utf8ToCp1250("Odkaz nebyl otevřen (nepovolený tvar adresy): ").c_str(),
        target.c_str());
    return false;
  }
  // A set Opener takes the place of TNBrowser::Open.
  if (!(Opener ? Opener(target) : TNBrowser::Open(target))) {
    Log(TNText::Utf8ToCp1250("Prohlížeč se nepodařilo spustit: ").c_str(), target.c_str());
    return false;
  }
  return true;
}

void TNCommon::ReadReferrer(const std::string& programFolder) {
  // Cleared first, so a missing or unreadable file leaves no referrer and LinkUrl appends nothing.
  referrer.Clear();
  std::string bytes;
  // Only the first 14 bytes are read; a 255 byte ends the code early and every non-digit is
  // dropped, so the bytes "12a3", then 255, then "9" give "123".
  if (!TNFileSystem::ReadPrefix(programFolder + "referent.dat", 14, bytes)) return;
  std::string digits;
  for (char c : bytes) {
    if (static_cast<uint8_t>(c) == 255) break;
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  referrer.AssignBytes(digits.data(), static_cast<int32_t>(digits.size()));
}

void TNCommon::SetLogFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(logLock_);
  logFolder_ = folder;
}

std::string TNCommon::LogFolder() const {
  std::lock_guard<std::mutex> guard(logLock_);
  return logFolder_;
}

void TNCommon::Log(const char* message, const char* text) {
  std::lock_guard<std::mutex> guard(logLock_);
  // A folder shorter than 3 bytes, including an empty one, turns logging off.
  if (logFolder_.size() < 3) return;
  // The lock is held through the append, so lines from different threads never interleave within
  // the file.
  std::string folder = logFolder_;
  if (folder.back() != '/') folder.push_back('/');
  const TNClockFields now = TNClock::Now();
  // One file per day: the name carries the four-digit year, month and day of the current clock.
  char name[64];
  std::snprintf(name, sizeof(name), "log-%04u-%02u-%02u.txt", static_cast<unsigned>(now.year),
                static_cast<unsigned>(now.month), static_cast<unsigned>(now.day));
  char stamp[32];
  std::snprintf(stamp, sizeof(stamp), "%02u:%02u:%02u ", static_cast<unsigned>(now.hour),
                static_cast<unsigned>(now.minute), static_cast<unsigned>(now.second));
  // The texts are Windows-1250 like every TNString; the file is read on this desktop, in UTF-8.
  std::string line(stamp);
  if (message) line += TNText::Cp1250ToUtf8(message);
  if (text) line += TNText::Cp1250ToUtf8(text);
  line += "\r\n";
  TNFileSystem::Append(folder + name, line);
}

int32_t TNCommon::ReadInt(int n, TNRecordReader& in) {
  return in.ReadInt(n);
}

void TNCommon::WriteInt(int32_t value, int n, TNRecordWriter& out) {
  out.WriteInt(value, n);
}

int32_t TNCommon::ReadHeader(const char* expectedName, TNRecordReader& in) {
  // The header is a 2-byte name length, the name bytes, then a 2-byte version, the layout
  // WriteHeader produces. A version of 0 is indistinguishable from a failed read or a name that
  // does not match.
  const int32_t length = in.ReadInt(2);
  if (in.Failed()) return 0;
  std::string name(static_cast<size_t>(length) <= in.Remaining() ? static_cast<size_t>(length) : 0,
                   '\0');
  if (!in.ReadBytes(name.data(), static_cast<size_t>(length))) return 0;
  if (expectedName == nullptr || name != expectedName) return 0;
  const int32_t version = in.ReadInt(2);
  return in.Failed() ? 0 : version;
}

void TNCommon::WriteHeader(const char* name, int32_t version, TNRecordWriter& out) {
  // A null name is written as length 0 with no bytes.
  const size_t length = name ? std::strlen(name) : 0;
  out.WriteInt(static_cast<int32_t>(length), 2);
  out.WriteBytes(name, length);
  out.WriteInt(version, 2);
}

bool TNCommon::FileExists(const std::string& path) {
  return TNFileSystem::CanRead(path);
}

int64_t TNCommon::FileSize(const std::string& path) {
  if (!TNFileSystem::CanRead(path)) return 0;
  const int64_t size = TNFileSystem::Size(path);
  // An unreadable file or a negative size from the platform both report 0.
  return size < 0 ? 0 : size;
}

bool TNCommon::CopyFile(const std::string& source, const std::string& target) {
  return TNFileSystem::CopyFile(source, target);
}

bool TNCommon::MakePath(const std::string& base, const char* relative, std::string* out) {
  if (relative == nullptr) return false;
  std::string folder = base;
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  // Any text starting with '?' stands for base itself and creates nothing.
  if (relative[0] == '?') {
    if (out) *out = folder;
    return true;
  }
  // Every part is checked before the first folder is made: the relative path may come from a
  // server's file list, and no part may climb out of base or name another place.
  std::vector<std::string> parts;
  std::string text(relative);
  size_t start = 0;
  for (;;) {
    const size_t slash = text.find('\\', start);
    std::string part =
        text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const bool last = slash == std::string::npos;
    if (part.empty()) {
      // "a\b\" is accepted with parts a and b, while "\a", "a\\b" or an empty text are refused.
      if (!(last && !parts.empty())) return false;  // only a closing backslash may end empty
    } else {
      if (part == "." || part == ".." || part.size() > 255) return false;
      // A colon could name a drive and a slash would split the part into levels of its own.
      if (part.find_first_of(":/") != std::string::npos) return false;
      parts.push_back(part);
    }
    if (last) break;
    start = slash + 1;
  }
  if (parts.empty()) return false;
  bool ok = true;
  for (const std::string& part : parts) {
    folder += part;
    folder.push_back('/');
    // A failed level does not stop the loop; later levels are still attempted and the result
    // reports false.
    if (!TNFileSystem::MakeFolder(folder)) ok = false;
  }
  if (out) *out = folder;
  return ok;
}
