// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliContext.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <thread>

#include "core/TNDirs.h"
#include "core/TNText.h"
#include "platform/TNFileSystem.h"
#include "platform/TNInstanceLock.h"

namespace kurk3cli {

CliContext::CliContext(std::vector<std::string> a, std::istream& i, std::ostream& o,
                       std::ostream& e)
    : args(std::move(a)), in(i), out(o), err(e) {}

CliContext::~CliContext() = default;

// Anything shorter than three characters or not starting with "--" is positional, so "-" and "--"
// are positional. A value comes after '=' or is the next argument, even one starting with "--":
// "--name --number" gives name the value "--number". A repeated option keeps its last value.
bool CliContext::ParseOptions(const std::set<std::string>& withValue,
                              const std::set<std::string>& flags) {
  positional.clear();
  options.clear();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
      positional.push_back(a);
      continue;
    }
    std::string name = a.substr(2);
    std::string value;
    bool inlineValue = false;
    if (size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    // --wait is handled for every command unless the command lists it among its own value options.
    if (name == "wait" && !withValue.count(name)) {
      // Common to every command: how long a change waits for another command's lock.
      if (!inlineValue) {
        if (i + 1 >= args.size()) {
          err << "Volba --wait potřebuje hodnotu.\n";
          return false;
        }
        value = args[++i];
      }
      char* end = nullptr;
      const double seconds = std::strtod(value.c_str(), &end);
      // The negated range test also rejects NaN. strtod accepts forms such as "1.5" or "1e2", and
      // end must reach the terminator.
      if (value.empty() || *end != '\0' || !(seconds >= 0 && seconds <= 3600)) {
        err << "Volba --wait čeká počet sekund od 0 do 3600.\n";
        return false;
      }
      options[name] = value;
      continue;
    }
    // json and reveal are flags for every command, and "--json=x" is refused.
    if (name == "json" || name == "reveal" || flags.count(name)) {
      if (inlineValue) {
        err << "Volba --" << name << " nemá hodnotu.\n";
        return false;
      }
      options[name] = "";
      continue;
    }
    if (!withValue.count(name)) {
      err << "Neznámá volba: --" << name << "\n";
      return false;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        err << "Volba --" << name << " potřebuje hodnotu.\n";
        return false;
      }
      value = args[++i];
    }
    options[name] = value;
  }
  // These members are set only here, so they stay false until ParseOptions succeeds.
  json = Has("json");
  reveal = Has("reveal");
  return true;
}

std::string CliContext::Option(const std::string& option) const {
  auto it = options.find(option);
  return it == options.end() ? std::string() : it->second;
}

TNDirs& CliContext::Dirs() {
  // Created on first use and kept for the context's life. product and profile are set before
  // ReadPortable.
  if (!dirs_) {
    dirs_ = std::make_unique<TNDirs>();
    dirs_->product = "KURK3";
    dirs_->profile = "Admin";
    dirs_->ReadPortable();
  }
  return *dirs_;
}

LockWait WaitForLock(TNInstanceLock& lock, double seconds) {
  lock.SetHolder("kurk3-cli");
  // No lock file can be made in a folder that cannot be written: the change's own save then
  // says why it failed.
  if (lock.Acquire() || lock.Unavailable()) return LockWait::kTaken;
  // Another command holds the lock only for its own change: wait for it. The window program
  // holds it as long as it runs, so waiting for it would only delay the refusal.
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  // Polls every 50 ms until the deadline, stopping early once the window program ("kurk3") holds
  // the lock. With 2 seconds that is about 40 tries.
  while (lock.Holder() != "kurk3" && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (lock.Acquire()) return LockWait::kTaken;
  }
  // After the wait, the holder decides which refusal BeginChange reports.
  return lock.Holder() == "kurk3" ? LockWait::kWindow : LockWait::kCommand;
}

const char* const kOtherCommand = "Jiný příkaz kurk3-cli právě mění data";

bool CliContext::BeginChange() {
  // The lock object is created once and reused by later calls.
  if (!lock_) lock_ = std::make_unique<TNInstanceLock>(Dirs().ToLockFile());
  // ParseOptions has already checked --wait, so strtod is used without an error check here.
  const double wait = Has("wait") ? std::strtod(Option("wait").c_str(), nullptr) : kDefaultWait;
  switch (WaitForLock(*lock_, wait)) {
    case LockWait::kTaken:
      return true;
    case LockWait::kWindow:
      err << "Program SMS Kurýrek je právě spuštěn, proto se nic nezměnilo.\n"
             "Změnu proveďte v programu, nebo jej nejprve ukončete.\n";
      return false;
    case LockWait::kCommand:
      err << kOtherCommand << ", proto se nic nezměnilo.\n"
          << "Zkuste to znovu, nebo čekejte déle (--wait SEKUNDY).\n";
      return false;
  }
  return false;
}

int CliContext::Fail(const std::string& message, int status) {
  err << message << "\n";
  return status;
}

std::string CliContext::SaveFailure(const std::string& what) {
  const TNFileSystem::WriteFailure f = TNFileSystem::LastWriteFailure();
  std::string text = what + " se nepodařilo uložit";
  if (!f.path.empty()) text += " do souboru " + Visible(f.path);
  if (f.error != 0) text += ": " + TNFileSystem::WriteErrorText(f.error);
  return text + ".";
}

int CliContext::SaveFailed(const std::string& what) {
  return Fail(SaveFailure(what), kFailed);
}

bool CliContext::NoInput() {
  // peek does not consume a character, so the caller can still read the value.
  if (in.peek() != std::char_traits<char>::eof()) return false;
  err << "Na standardním vstupu není žádná hodnota, proto se nic nezměnilo. Prázdnou hodnotu "
         "zadejte prázdným řádkem.\n";
  return true;
}

bool CliContext::ToStored(const std::string& utf8, const char* field, TNString& out,
                          int32_t maxBytes) {
  bool lossy = false;
  // Texts are stored as Windows-1250. A character with no Windows-1250 form is refused rather than
  // replaced.
  std::string bytes = TNText::Utf8ToCp1250(utf8, &lossy);
  if (lossy) {
    err << "Položka " << field
        << " obsahuje znak, který nelze uložit (program ukládá texty ve Windows-1250).\n";
    return false;
  }
  // The limit counts converted bytes, one per Windows-1250 character, so "Žena" counts 4. A
  // negative maxBytes disables the check.
  if (maxBytes >= 0 && bytes.size() > static_cast<size_t>(maxBytes)) {
    err << "Položka " << field << " je příliš dlouhá (nejvýše " << maxBytes << " znaků).\n";
    return false;
  }
  out = TNString(bytes.data(), static_cast<int32_t>(bytes.size()));
  return true;
}

namespace {

// Escapes control characters: C0 and DEL as \xHH (tab, CR and LF by their letters), the C1
// range U+0080-U+009F (which some terminals obey as well) as \u00HH.
std::string Escape(const std::string& utf8, bool backslash, bool keepLineFeeds) {
  std::string out;
  out.reserve(utf8.size());
  char buf[8];
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    const auto u = static_cast<unsigned char>(c);
    // Backslashes are doubled only for Field, so its output can be decoded unambiguously. Visible
    // output is meant only for reading.
    if (c == '\\' && backslash) {
      out += "\\\\";
    } else if (c == '\n') {
      out += keepLineFeeds ? "\n" : "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (u < 0x20 || u == 0x7f) {
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else if (u == 0xC2 && i + 1 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned char>(utf8[i + 1]));
      out += buf;
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string CliContext::Field(const std::string& utf8) {
  return Escape(utf8, true, false);
}

std::string CliContext::Visible(const std::string& utf8, bool keepLineFeeds) {
  return Escape(utf8, false, keepLineFeeds);
}

std::string CliContext::Field(const TNString& stored) {
  return Field(TNText::ToUtf8(stored));
}

std::string CliContext::Json(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", u);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string CliContext::Json(const TNString& stored) {
  return Json(TNText::ToUtf8(stored));
}

}  // namespace kurk3cli
