// SPDX-License-Identifier: GPL-3.0-or-later
// kurk3-cli settings: list, get and set the items of setup.dat.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CliContext.h"
#include "cli/CliValues.h"
#include "core/TNDirs.h"
#include "core/TNText.h"
#include "platform/TNTerminal.h"
#include "stores/TNSetup.h"

namespace kurk3cli {

namespace {

// Stands in for a set protected value unless reveal is on; an unset protected value still shows as
// empty, so the mask only tells that something is stored.
constexpr const char* kMask = "********";

// Type codes that carry a value. Set rejects any other --type code, and refuses an existing item
// whose stored type is not listed here. The same codes are spelled out in the error text in Set,
// so both must change together.
const uint8_t kKnownTypes[] = {1, 2, 3, 4, 50, 51, 52, 90, 91, 92, 100, 101, 102, 110, 111, 112};

bool KnownType(int64_t code) {
  for (uint8_t t : kKnownTypes)
    if (code == t) return true;
  return false;
}

// The longest text a type's length prefix can state; -1 for no limit worth checking.
int32_t TextLimit(uint8_t type) {
  // Only the 8- and 16-bit text kinds get a limit here. Every other code falls to -1, which leaves
  // the length unchecked at this level.
  switch (type) {
    case kSetupText8:
    case kSetupTextList8:
      return 255;
    case kSetupText16:
    case kSetupTextList16:
      return 65535;
    default:
      return -1;
  }
}

// The range an integer of the type's width can carry into the file and back.
bool IntFits(uint8_t type, int64_t v) {
  // Each width accepts both its signed and its unsigned reading, so an 8-bit item takes 200 as
  // well as -56. All other types are held to int32, because the value is later narrowed to
  // int32_t.
  switch (type) {
    case kSetupInt8:
    case kSetupIntList8:
      return v >= -128 && v <= 255;
    case kSetupInt16:
    case kSetupIntList16:
      return v >= -32768 && v <= 65535;
    default:
      return v >= INT32_MIN && v <= INT32_MAX;
  }
}

// The shown value of an item: text fields for the tab-separated line, or one JSON value.
struct Shown {
  // One column per entry: a single one for scalars, the element count and then each element for
  // lists, and none for unknown types.
  std::vector<std::string> fields;
  std::string json;
};

Shown Show(const TNSetup& setup, const TNSetupItem& item, bool reveal) {
  Shown s;
  std::string key = item.key.Str();
  uint8_t t = item.type;
  // A bool is stored as an integer, and any nonzero value counts as true: 1/0 in the text line,
  // true/false in JSON.
  if (TNSetupItem::IsIntType(t)) {
    std::string v = std::to_string(item.integer);
    if (t == kSetupBool) v = item.integer ? "1" : "0";
    s.fields.push_back(v);
    s.json = t == kSetupBool ? (item.integer ? "true" : "false") : v;
  } else if (TNSetupItem::IsTextType(t)) {
    std::string v;
    // For a protected key the value is read through setup.GetText rather than item.text. An empty
    // result prints empty, anything else prints the mask unless reveal is on.
    if (TNSetup::IsProtectedKey(key.c_str())) {
      TNString clear = setup.GetText(key.c_str());
      v = clear.IsEmpty() ? "" : (reveal ? TNText::ToUtf8(clear) : kMask);
    } else {
      v = TNText::ToUtf8(item.text);
    }
    s.fields.push_back(CliContext::Field(v));
    s.json = CliContext::Json(v);
  } else if (TNSetupItem::IsTimeType(t)) {
    // Date and Time have their own formats; any other time type is printed as date and time.
    std::string v = t == kSetupDate   ? CliValues::FormatDate(item.dateTime)
                    : t == kSetupTime ? CliValues::FormatTime(item.dateTime)
                                      : CliValues::FormatDateTime(item.dateTime);
    s.fields.push_back(v);
    s.json = CliContext::Json(v);
  } else if (TNSetupItem::IsListType(t)) {
    // Lists lead with their count in the text line, e.g. int list {5,7} gives columns "2","5","7"
    // and JSON [5,7].
    s.json = "[";
    if (TNSetupItem::IsIntListType(t)) {
      s.fields.push_back(std::to_string(item.intList.size()));
      for (size_t i = 0; i < item.intList.size(); ++i) {
        s.fields.push_back(std::to_string(item.intList[i]));
        if (i) s.json += ',';
        s.json += std::to_string(item.intList[i]);
      }
    } else {
      s.fields.push_back(std::to_string(item.textList.size()));
      for (size_t i = 0; i < item.textList.size(); ++i) {
        s.fields.push_back(CliContext::Field(item.textList[i]));
        if (i) s.json += ',';
        s.json += CliContext::Json(item.textList[i]);
      }
    }
    s.json += "]";
  } else {
    // An item of no known family contributes no columns, so its text line carries only the type
    // and key.
    s.json = "null";
  }
  return s;
}

// Tab-separated; an empty vector gives an empty line.
std::string Join(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += '\t';
    line += fields[i];
  }
  return line;
}

std::string JsonItem(const TNSetup& setup, const TNSetupItem& item, bool reveal) {
  return "{\"key\":" + CliContext::Json(item.key) + ",\"type\":" + std::to_string(item.type) +
         ",\"value\":" + Show(setup, item, reveal).json + "}";
}

// Reads the settings without writing anything (an import of the older folder is not saved).
void LoadForReading(CliContext& cx, TNSetup& setup) {
  setup.Load(cx.Dirs(), false);
}

// Text form prints one line per item: type code, key, then the shown columns. JSON form is an
// array with one object per line; with no items it prints [].
int List(CliContext& cx) {
  TNSetup setup;
  LoadForReading(cx, setup);
  std::vector<TNSetupItem> items = setup.Items();
  if (cx.json) {
    cx.out << "[";
    for (size_t i = 0; i < items.size(); ++i)
      cx.out << (i ? ",\n " : "") << JsonItem(setup, items[i], cx.reveal);
    cx.out << "]\n";
    return kOk;
  }
  for (const auto& item : items) {
    std::vector<std::string> fields = {std::to_string(item.type), CliContext::Field(item.key)};
    for (auto& f : Show(setup, item, cx.reveal).fields) fields.push_back(f);
    cx.out << Join(fields) << "\n";
  }
  return kOk;
}

// An empty key is refused here, before conversion. Otherwise the key is converted to its stored
// form with a limit of 255 passed to ToStored.
bool StoredKey(CliContext& cx, const std::string& key, TNString& out) {
  if (key.empty()) {
    cx.err << "Klíč nastavení nesmí být prázdný.\n";
    return false;
  }
  return cx.ToStored(key, "klíč", out, 255);
}

int Get(CliContext& cx) {
  // Exactly "get KEY"; any extra argument is a usage error.
  if (cx.positional.size() != 2) return cx.Fail("Použití: kurk3-cli settings get KLÍČ", kUsage);
  TNString key;
  if (!StoredKey(cx, cx.positional[1], key)) return kBadInput;
  TNSetup setup;
  LoadForReading(cx, setup);
  for (const auto& item : setup.Items()) {
    // Keys are compared in stored form, the same conversion Set uses, so a key written by set is
    // found again. The first match wins.
    if (item.key.View() != key.View()) continue;
    if (cx.json) {
      cx.out << JsonItem(setup, item, cx.reveal) << "\n";
    } else {
      cx.out << Join(Show(setup, item, cx.reveal).fields) << "\n";
    }
    return kOk;
  }
  return cx.Fail("Neznámý klíč nastavení: " + cx.positional[1]);
}

// The value of "settings set KEY --stdin": standard input up to its first line end.
bool ReadValue(CliContext& cx, const std::string& key, std::string& value) {
  // This branch is reached only for a protected key given without --stdin. At a terminal it
  // prompts via ReadSecret; otherwise it falls through to reading standard input like --stdin.
  if (!cx.Has("stdin") && TNTerminal::StdinIsTerminal()) {
    if (TNTerminal::ReadSecret("Heslo pro " + key + ": ", value)) return true;
    cx.err << "Heslo nebylo zadáno.\n";
    return false;
  }
  if (cx.NoInput()) return false;
  // 1 MiB cap on a value read from input.
  constexpr size_t kMaxValue = 1 << 20;
  value.clear();
  // The loop stops at the first newline (not kept), at end of input, or once one byte past the cap
  // has been read. That extra byte is what lets the size check below detect overflow. The rest of
  // the input is left unread.
  for (char c; value.size() <= kMaxValue && cx.in.get(c) && c != '\n';) value += c;
  // Drops the carriage return of a CRLF line end.
  if (!value.empty() && value.back() == '\r') value.pop_back();
  if (value.size() > kMaxValue) {
    cx.err << "Hodnota na standardním vstupu je příliš dlouhá.\n";
    return false;
  }
  return true;
}

int Set(CliContext& cx) {
  // The value comes from input when only KEY is given and either --stdin is set or the key is
  // protected.
  const bool fromInput = cx.positional.size() == 2 &&
                         (cx.Has("stdin") || TNSetup::IsProtectedKey(cx.positional[1].c_str()));
  // E.g. "set K" for an unprotected key without --stdin needs a third argument. "set K V --stdin"
  // is refused because --stdin allows no value arguments.
  if (cx.positional.size() < (fromInput ? 2u : 3u) || (cx.Has("stdin") && !fromInput))
    return cx.Fail(
        "Použití: kurk3-cli settings set KLÍČ HODNOTA... [--type KÓD]\n"
        "        kurk3-cli settings set KLÍČ --stdin [--type KÓD]",
        kUsage);
  TNString key;
  if (!StoredKey(cx, cx.positional[1], key)) return kBadInput;
  std::vector<std::string> values(cx.positional.begin() + 2, cx.positional.end());
  if (fromInput) {
    std::string value;
    if (!ReadValue(cx, cx.positional[1], value)) return kBadInput;
    values.push_back(std::move(value));
  }
  // k points into keyText, so keyText must stay alive for every later use of k.
  const std::string keyText = key.Str();
  const char* k = keyText.c_str();

  // Zero means no --type was given; the type is then taken from the file.
  uint8_t type = 0;
  if (cx.Has("type")) {
    int64_t code = 0;
    // E.g. "--type 5" parses as an integer but is rejected, since 5 is not a known code.
    if (!CliValues::ParseInt(cx.Option("type"), code) || !KnownType(code))
      return cx.Fail("Neznámý typ položky: " + cx.Option("type") +
                     " (platné: 1, 2, 3, 4, 50, 51, 52, 90, 91, 92, 100, 101, 102, 110, 111, 112)");
    type = static_cast<uint8_t>(code);
  }
  // The change lock is taken before loading, so the file that gets saved is built from its current
  // content. Unlike LoadForReading, Load here uses its default second argument.
  if (!cx.BeginChange()) return kLocked;
  TNSetup setup;
  setup.Load(cx.Dirs());
  if (!type) {
    // An existing item keeps its type; a new key becomes a 16-bit text.
    type = setup.Find(k) >= 0 ? setup.GetType(k) : static_cast<uint8_t>(kSetupText16);
    // An existing item with a type that carries no value cannot be set without naming a type.
    if (!KnownType(type))
      return cx.Fail("Položka " + cx.positional[1] + " má typ " + std::to_string(type) +
                     ", který nenese hodnotu; zadejte --type.");
  }
  bool list = TNSetupItem::IsListType(type);
  // A scalar takes exactly one value; a list takes as many as are given.
  if (!list && values.size() != 1)
    return cx.Fail("Položka typu " + std::to_string(type) + " má právě jednu hodnotu.");

  std::vector<int32_t> ints;
  std::vector<TNString> texts;
  TNTime time;
  // Every value is parsed before the setup is touched, so one bad value leaves the file unchanged.
  for (const std::string& v : values) {
    if (TNSetupItem::IsIntType(type) || TNSetupItem::IsIntListType(type)) {
      int64_t n = 0;
      bool b = false;
      // A bool accepts only the words ParseBool knows, e.g. "ano" becomes 1. Other integer types
      // must parse as an integer and fit their width.
      if (type == kSetupBool && CliValues::ParseBool(v, b)) {
        n = b;
      } else if (type == kSetupBool || !CliValues::ParseInt(v, n) || !IntFits(type, n)) {
        return cx.Fail("Hodnota \"" + v + "\" se nehodí k typu " + std::to_string(type) +
                       (type == kSetupBool ? " (ano/ne)." : " (celé číslo v rozsahu typu)."));
      }
      ints.push_back(static_cast<int32_t>(n));
    } else if (TNSetupItem::IsTextType(type) || TNSetupItem::IsTextListType(type)) {
      TNString t;
      // Protected keys skip the length limit (-1); other text values are checked against the limit
      // of their type.
      if (!cx.ToStored(v, "hodnota", t, TNSetup::IsProtectedKey(k) ? -1 : TextLimit(type)))
        return kBadInput;
      texts.push_back(t);
    } else {
      bool ok = type == kSetupDate   ? CliValues::ParseDate(v, time)
                : type == kSetupTime ? CliValues::ParseTime(v, time)
                                     : CliValues::ParseDateTime(v, time);
      if (!ok)
        return cx.Fail("Hodnota \"" + v + "\" není " +
                       (type == kSetupDate   ? "datum (D.M.RRRR)."
                        : type == kSetupTime ? "čas (H:MM:SS)."
                                             : "datum a čas (D.M.RRRR H:MM:SS)."));
    }
  }

  if (TNSetupItem::IsIntType(type)) {
    setup.SetInt(k, ints[0], type);
  } else if (TNSetupItem::IsTextType(type)) {
    // A negative result means the text cannot be stored. Returning here skips Save, so nothing is
    // written.
    if (setup.SetText(k, texts[0], type) < 0)
      return cx.Fail("Hodnota položky " + cx.positional[1] +
                     " je příliš dlouhá, takto ji nelze uložit; nic se nezměnilo.");
  } else if (TNSetupItem::IsTimeType(type)) {
    setup.SetTime(k, time, type);
  } else {
    // A list is written as its count under the key, then each element by index. E.g. values
    // "a","b": count 2, then element 0 "a" and element 1 "b".
    setup.SetInt(k, static_cast<int32_t>(values.size()), type);
    for (size_t i = 0; i < values.size(); ++i) {
      if (TNSetupItem::IsIntListType(type)) {
        setup.SetListInt(k, static_cast<int32_t>(i), ints[i]);
      } else {
        setup.SetListText(k, static_cast<int32_t>(i), texts[i]);
      }
    }
  }
  // The save happens only after every value above has been applied.
  if (!setup.Save(cx.Dirs())) return cx.SaveFailed("Nastavení");
  return kOk;
}

}  // namespace

int RunSettings(CliContext& cx) {
  if (!cx.ParseOptions({"type"}, {"stdin"})) return kUsage;
  std::string sub = cx.positional.empty() ? "" : cx.positional[0];
  // list takes no further arguments; get and set check their own argument counts.
  if (sub == "list" && cx.positional.size() == 1) return List(cx);
  if (sub == "get") return Get(cx);
  if (sub == "set") return Set(cx);
  return cx.Fail("Použití: kurk3-cli settings list | get KLÍČ | set KLÍČ HODNOTA... [--type KÓD]",
                 kUsage);
}

}  // namespace kurk3cli
