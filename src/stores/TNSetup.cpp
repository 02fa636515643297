// SPDX-License-Identifier: GPL-3.0-or-later
#include "stores/TNSetup.h"

#include <filesystem>
#include <string_view>

#include "core/TNCommon.h"
#include "core/TNDirs.h"
#include "core/TNRecord.h"
#include "platform/TNCrypto.h"
#include "platform/TNDataFile.h"
#include "platform/TNProtect.h"

namespace {

// The file lives in the folder from ToUsersFolder(true, true), which both Load and Save use.
constexpr const char* kFileName = "setup.dat";
constexpr const char* kKind = "QuenlorAppSetup";
// ReadHeader must return exactly this version; any other value is reported as damaged and nothing
// is loaded.
constexpr int32_t kVersion = 2;
// The subfolder that Load looks for one level above the profile folder when the profile folder has
// no setup.dat.
constexpr const char* kOldProductFolder = "SMS Pigeon 2009";

// A protected value is this marker followed by base64 of nonce | ciphertext | tag. The control
// byte in front keeps it apart from any password a user could type into a clear field.
constexpr std::string_view kProtectedMarker = "\x01K3P:";

// One built-in setting: its key, the item type stored for it, and its starting integer value.
struct Default {
  const char* key;
  uint8_t type;
  int32_t value;
};

// Order matters: it is the order of the items in a fresh setup.dat.
constexpr Default kDefaults[] = {
    {"Proxy_Pouzivat", 4, 0},
    {"Proxy_Overovat", 4, 0},
    {"ZobrazovatRozsirenyTitulek", 4, 1},
    {"PoziceSidebaru", 1, 2},
    {"SirkaSidebaru", 2, 180},
    {"PoziceFastu", 1, 1},
    {"ZobrazitMoznostiKontaktu", 4, 1},
    {"OknoX", 3, -1},
    {"OknoY", 3, -1},
    {"SirkaOkna", 3, 750},
    {"VyskaOkna", 3, 570},
    {"Maximalizovano", 4, 0},
    {"TrideniKontaktu", 1, 1},
    {"TriditKontaktySestupne", 4, 0},
    {"Brana", 2, 0},
    {"Archivovat", 4, 1},
    {"VymazatText", 4, 1},
    {"VymazatCislo", 4, 0},
    {"PovolitZvuk", 4, 1},
    {"DoNoveZpravyPouzitCisloPrijemce", 4, 1},
    {"AutomatickeNastaveniOperatoraPodlePredvolby", 4, 1},
    {"PovolitAutomatickyRestart3", 4, 1},
    {"SmsUcet_ID", 3, -1},
    {"SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav", 4, 1},
    {"SmsUcet_NastaveniOdesilatele", 1, 0},
    {"SmsUcet_OdesilatelAutorizovan", 4, 0},
    {"SmsUcet_Odesilatel2Autorizovan", 4, 0},
    {"SmsUcet_Odesilatel3Autorizovan", 4, 0},
    {"SMSPayment", 2, 160},
    {"PriVypadkuOdeslatPlacenouSMS", 4, 1},
    {"Dotaz_PriVypadkuOdeslatPlacenouSMS", 4, 0},
    {"Novinky_ID", 3, 0},
    {"Novinky_Cas", 3, 0},
    {"Novinky_ID2", 3, 0},
    {"Novinky_Cas2", 3, 0},
    {"Novinky_Typ", 3, 0},
    {"Podpis_Vkladat", 4, 0},
    {"ZavritReklamniPruh", 4, 0},
    {"ZavritHorniReklamniPruh", 4, 0},
    {"ZakazatDialogovouReklamu", 4, 0},
    {"PocetSpusteni2", 3, 0},
    {"PovolitAutomatickouAktualizaci", 4, 1},
    {"Kredit", 3, -1},
    {"CreditOK", 4, 0},
    {"ShowInfoPanelAds", 4, 1},
    {"ShowStatusBar", 4, 1},
    {"SMSmanagerSenderID", 1, 0},
    {"SMSmanagerCredit", 3, -1},
    {"VodafoneSenderID", 1, 0},
};

// Only these keys get the protected text form in SetText and SaveFile and are opened in GetText.
constexpr const char* kProtectedKeys[] = {"Proxy_Pass", "SmsUcet_Pass", "SMSmanagerPass"};

// The width of the length prefix for text and text-list items: 8 or 16 bits for the types named,
// 32 for any other type.
int PrefixBits(uint8_t type) {
  switch (type) {
    case kSetupText8:
    case kSetupTextList8:
      return 8;
    case kSetupText16:
    case kSetupTextList16:
      return 16;
    default:
      return 32;
  }
}

// The byte width of an integer or list element. The bool type and the 8-bit types take 1 byte, the
// 16-bit types 2, and any other type 4.
int IntBytes(uint8_t type) {
  switch (type) {
    case kSetupInt8:
    case kSetupBool:
    case kSetupIntList8:
      return 1;
    case kSetupInt16:
    case kSetupIntList16:
      return 2;
    default:
      return 4;
  }
}

// The stored form of a service password; false when the value could not be protected.
bool ProtectText(const char* key, const TNString& clear, TNString& stored) {
  // An empty password stays empty rather than protected, so IsProtectedForm is false for it and
  // GetText returns it as is.
  if (clear.IsEmpty()) {
    stored.Clear();
    return true;
  }
  std::string blob;
  // The key is passed as the context. ClearTextLocked passes the item's key back to Unprotect.
  if (!TNProtect::Protect(clear.View(), key, blob)) return false;
  std::string encoded;
  const bool encodedOk = TNCrypto::Base64Encode(blob, encoded);
  // The raw blob is wiped whether or not encoding succeeded.
  TNCrypto::Wipe(blob.data(), blob.size());
  if (!encodedOk) return false;
  const std::string text = std::string(kProtectedMarker) + encoded;
  stored = TNString(text.data(), static_cast<int32_t>(text.size()));
  return true;
}

// A protected form too long for an 8-bit prefix moves to a 16-bit one rather than being cut.
void FitTextType(TNSetupItem& item) {
  // This only moves 8-bit text to 16 bits. For example, a 300-character value moves to 16 bits; a
  // 16-bit value over 65535 characters is refused in SetText.
  if (item.type == kSetupText8 && item.text.Length() > 255) item.type = kSetupText16;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TNSetupItem

void TNSetupItem::Clear() {
  type = 0;
  key.Clear();
  integer = 0;
  text.Clear();
  dateTime = TNTime();
  intList.clear();
  textList.clear();
}

void TNSetupItem::CopyFrom(const TNSetupItem& other) {
  // The self-copy guard is needed because Clear would otherwise erase the source before it is
  // copied.
  if (&other == this) return;
  Clear();
  type = other.type;
  key = other.key;
  text = other.text;
  dateTime = other.dateTime;
  // For list types, `integer` mirrors the list length and is recomputed from the copied list
  // rather than taken from `other`.
  if (IsIntListType(type)) {
    intList = other.intList;
    integer = static_cast<int32_t>(intList.size());
  } else if (IsTextListType(type)) {
    textList = other.textList;
    integer = static_cast<int32_t>(textList.size());
  } else {
    integer = other.integer;
  }
}

bool TNSetupItem::ReadFrom(TNRecordReader& in) {
  Clear();
  // The type byte decides how the rest of the item is read. The key follows with an 8-bit length
  // prefix.
  type = static_cast<uint8_t>(TNCommon::ReadInt(1, in));
  // On failure the item is left partly filled; ReadSetupFile then stops and drops it.
  if (in.Failed() || !key.ReadFrom(in, true, 8, true) || in.Failed()) return false;
  if (type == kSetupBool) {
    integer = in.ReadBool() ? 1 : 0;
  } else if (IsIntType(type)) {
    integer = TNCommon::ReadInt(IntBytes(type), in);
  } else if (IsTextType(type)) {
    if (!text.ReadFrom(in, true, PrefixBits(type), true)) return false;
  } else if (type == kSetupDate) {
    if (!dateTime.ReadDate(in)) return false;
  } else if (type == kSetupTime) {
    if (!dateTime.ReadTime(in, true, false)) return false;
  } else if (type == kSetupDateTime) {
    if (!dateTime.ReadDateTime(in, true, false)) return false;
  } else if (IsListType(type)) {
    int32_t count = TNCommon::ReadInt(4, in);
    // Every element takes at least one byte: a count beyond the bytes left cannot be real.
    if (in.Failed() || count < 0 || static_cast<size_t>(count) > in.Remaining()) return false;
    if (IsIntListType(type)) {
      intList.resize(static_cast<size_t>(count));
      // Integer elements are not checked one by one; a cut-off read shows in the final
      // in.Failed().
      for (auto& v : intList) v = TNCommon::ReadInt(IntBytes(type), in);
    } else {
      textList.resize(static_cast<size_t>(count));
      for (auto& t : textList)
        if (!t.ReadFrom(in, true, PrefixBits(type), true) || in.Failed()) return false;
    }
    integer = count;
  }
  // This catches integer and bool reads that ran past the end, since those branches do not return
  // early.
  return !in.Failed();
}

void TNSetupItem::WriteTo(TNRecordWriter& out) const {
  // This mirrors ReadFrom branch by branch. A type that matches no branch writes only its type and
  // key, which is what ReadFrom reads back for it.
  TNCommon::WriteInt(type, 1, out);
  key.WriteTo(out, true, 8, true);
  if (type == kSetupBool) {
    out.WriteBool(integer != 0);
  } else if (IsIntType(type)) {
    TNCommon::WriteInt(integer, IntBytes(type), out);
  } else if (IsTextType(type)) {
    text.WriteTo(out, true, PrefixBits(type), true);
  } else if (type == kSetupDate) {
    dateTime.WriteDate(out);
  } else if (type == kSetupTime) {
    dateTime.WriteTime(out, true, false);
  } else if (type == kSetupDateTime) {
    dateTime.WriteDateTime(out, true, false);
  } else if (IsIntListType(type)) {
    TNCommon::WriteInt(static_cast<int32_t>(intList.size()), 4, out);
    for (int32_t v : intList) TNCommon::WriteInt(v, IntBytes(type), out);
  } else if (IsTextListType(type)) {
    TNCommon::WriteInt(static_cast<int32_t>(textList.size()), 4, out);
    for (const auto& t : textList) t.WriteTo(out, true, PrefixBits(type), true);
  }
}

// ---------------------------------------------------------------------------------------------
// TNSetup

TNSetup::TNSetup() {
  // No lock is needed in the constructor because no other thread can reach the object yet.
  ResetLocked();
}

void TNSetup::Reset() {
  std::lock_guard<std::mutex> guard(lock_);
  ResetLocked();
}

void TNSetup::ResetLocked() {
  // Every earlier item is dropped, including keys that came from a file, and the defaults are
  // added back in table order.
  items_.clear();
  items_.reserve(96);
  for (const auto& d : kDefaults) {
    int32_t i = FindOrAddLocked(d.key, d.type);
    items_[static_cast<size_t>(i)].integer = d.value;
  }
}

int32_t TNSetup::Count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int32_t>(items_.size());
}

// A linear search by exact byte comparison of the key; the first match wins. A null key gives -1.
int32_t TNSetup::FindLocked(const char* key) const {
  if (!key) return -1;
  std::string_view k(key);
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].key.View() == k) return static_cast<int32_t>(i);
  return -1;
}

int32_t TNSetup::AddLocked(const char* key, uint8_t type) {
  if (!key) return -1;
  // An allocation failure gives -1 instead of throwing, and the new item goes at the end.
  try {
    TNSetupItem item;
    item.type = type;
    item.key = TNString(key);
    items_.push_back(std::move(item));
  } catch (...) {
    return -1;
  }
  return static_cast<int32_t>(items_.size() - 1);
}

int32_t TNSetup::FindOrAddLocked(const char* key, uint8_t type) {
  int32_t i = FindLocked(key);
  if (i < 0) return AddLocked(key, type);
  // An existing item's type is replaced by the requested one, while its stored values are kept.
  items_[static_cast<size_t>(i)].type = type;
  return i;
}

int32_t TNSetup::Find(const char* key) const {
  std::lock_guard<std::mutex> guard(lock_);
  return FindLocked(key);
}

int32_t TNSetup::Add(const char* key, uint8_t type) {
  std::lock_guard<std::mutex> guard(lock_);
  return AddLocked(key, type);
}

int32_t TNSetup::FindOrAdd(const char* key, uint8_t type) {
  std::lock_guard<std::mutex> guard(lock_);
  return FindOrAddLocked(key, type);
}

// For list types, `value` is the new length: negative values become 0, and the list is grown with
// zeros or cut. For example, SetInt(k, 3, int-list type) gives three zeros and integer 3. For
// other types, `value` is stored as is.
int32_t TNSetup::SetInt(const char* key, int32_t value, uint8_t type) {
  std::lock_guard<std::mutex> guard(lock_);
  int32_t i = FindOrAddLocked(key, type);
  if (i < 0) return -1;
  TNSetupItem& item = items_[static_cast<size_t>(i)];
  try {
    if (TNSetupItem::IsIntListType(type)) {
      item.intList.resize(static_cast<size_t>(value < 0 ? 0 : value), 0);
      item.integer = static_cast<int32_t>(item.intList.size());
    } else if (TNSetupItem::IsTextListType(type)) {
      item.textList.resize(static_cast<size_t>(value < 0 ? 0 : value));
      item.integer = static_cast<int32_t>(item.textList.size());
    } else {
      item.integer = value;
    }
  } catch (...) {
    return -1;
  }
  return i;
}

int32_t TNSetup::SetText(const char* key, const TNString& text, uint8_t type) {
  std::lock_guard<std::mutex> guard(lock_);
  // The stored form is built apart from items_, so a refused value leaves the old item unchanged.
  TNSetupItem fitted;
  fitted.type = type;
  fitted.text = text;
  if (IsProtectedKey(key)) {
    // Kept clear in memory only when protection is unavailable; Save never writes it so.
    if (!ProtectText(key, text, fitted.text)) fitted.text = text;
    // A protected form longer than 255 characters moves an 8-bit text type to 16 bits.
    FitTextType(fitted);
    // A value whose stored form would be cut could never be read back: refused, the old kept.
    if (fitted.type == kSetupText16 && fitted.text.Length() > 65535) return -1;
  }
  // FindOrAdd gets the fitted type, so the item's type matches the length of the text it will
  // store.
  int32_t i = FindOrAddLocked(key, fitted.type);
  if (i < 0) return -1;
  items_[static_cast<size_t>(i)].text = fitted.text;
  return i;
}

int32_t TNSetup::SetTime(const char* key, const TNTime& value, uint8_t type) {
  std::lock_guard<std::mutex> guard(lock_);
  int32_t i = FindOrAddLocked(key, type);
  if (i < 0) return -1;
  items_[static_cast<size_t>(i)].dateTime = value;
  return i;
}

// This works only on an existing integer-list item with an index inside its current length; it
// never grows the list. The text-list setter below follows the same rule.
bool TNSetup::SetListInt(const char* key, int32_t index, int32_t value) {
  std::lock_guard<std::mutex> guard(lock_);
  int32_t i = FindLocked(key);
  if (i < 0) return false;
  TNSetupItem& item = items_[static_cast<size_t>(i)];
  if (!TNSetupItem::IsIntListType(item.type) || index < 0 ||
      static_cast<size_t>(index) >= item.intList.size())
    return false;
  item.intList[static_cast<size_t>(index)] = value;
  return true;
}

bool TNSetup::SetListText(const char* key, int32_t index, const TNString& text) {
  std::lock_guard<std::mutex> guard(lock_);
  int32_t i = FindLocked(key);
  if (i < 0) return false;
  TNSetupItem& item = items_[static_cast<size_t>(i)];
  if (!TNSetupItem::IsTextListType(item.type) || index < 0 ||
      static_cast<size_t>(index) >= item.textList.size())
    return false;
  item.textList[static_cast<size_t>(index)] = text;
  return true;
}

// A missing key reads as false here and as 0 in GetInt.
bool TNSetup::GetBool(const char* key) const {
  std::lock_guard<std::mutex> guard(lock_);
  int32_t i = FindLocked(key);
  return i >= 0 && items_[static_cast<size_t>(i)].integer != 0;
}

int32_t TNSetup::GetInt(const char* key) const {
  std::lock_guard<std::mutex> guard(lock_);
  int32_t i = FindLocked(key);
  return i < 0 ? 0 : items_[static_cast<size_t>(i)].integer;
}

// For a protected item, the marker is stripped, the rest is base64-decoded, and the blob is opened
// with the item's key as context. Any failed step gives empty text rather than the stored form.
TNString TNSetup::ClearTextLocked(const TNSetupItem& item) const {
  if (!IsProtectedForm(item.text)) return item.text;  // not a service password, or clear
  std::string blob;
  std::string clear;
  TNString result;
  std::string_view stored = item.text.View().substr(kProtectedMarker.size());
  std::string context = item.key.Str();
  // The marker alone is not enough: the key must also be a protected key, or the result is empty.
  if (IsProtectedKey(context.c_str()) && TNCrypto::Base64Decode(stored, blob) &&
      TNProtect::Unprotect(blob, context, clear)) {
    result = TNString(clear.data(), static_cast<int32_t>(clear.size()));
    // The temporary clear copy is wiped once it has been copied into the result.
    TNCrypto::Wipe(clear.data(), clear.size());
  }
  return result;
}

TNString TNSetup::GetText(const char* key) const {
  std::lock_guard<std::mutex> guard(lock_);
  int32_t i = FindLocked(key);
  if (i < 0) return TNString();
  return ClearTextLocked(items_[static_cast<size_t>(i)]);
}

TNString TNSetup::GetTextEncoded(const char* key) const {
  // GetText takes the lock itself, so this one does not. The clear text is URL-encoded, and empty
  // text stays empty.
  TNString clear = GetText(key);
  if (clear.IsEmpty()) return clear;
  return TNCommon::UrlEncode(clear.c_str());
}

// The length of the clear text, not of its stored protected form.
int32_t TNSetup::GetTextLength(const char* key) const {
  return GetText(key).Length();
}

TNTime TNSetup::GetTime(const char* key) const {
  std::lock_guard<std::mutex> guard(lock_);
  int32_t i = FindLocked(key);
  return i < 0 ? TNTime() : items_[static_cast<size_t>(i)].dateTime;
}

uint8_t TNSetup::GetType(const char* key) const {
  std::lock_guard<std::mutex> guard(lock_);
  int32_t i = FindLocked(key);
  return i < 0 ? 0 : items_[static_cast<size_t>(i)].type;
}

int32_t TNSetup::GetListInt(const char* key, int32_t index) const {
  std::lock_guard<std::mutex> guard(lock_);
  int32_t i = FindLocked(key);
  if (i < 0 || index < 0) return 0;
  const auto& list = items_[static_cast<size_t>(i)].intList;
  return static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : 0;
}

TNString TNSetup::GetListText(const char* key, int32_t index) const {
  std::lock_guard<std::mutex> guard(lock_);
  int32_t i = FindLocked(key);
  if (i < 0 || index < 0) return TNString();
  const auto& list = items_[static_cast<size_t>(i)].textList;
  return static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : TNString();
}

// A copy made under the lock, so callers can walk it without holding the lock. Protected passwords
// appear in their stored form.
std::vector<TNSetupItem> TNSetup::Items() const {
  std::lock_guard<std::mutex> guard(lock_);
  return items_;
}

bool TNSetup::IsProtectedKey(const char* key) {
  if (!key) return false;
  std::string_view k(key);
  for (const char* p : kProtectedKeys)
    if (k == p) return true;
  return false;
}

bool TNSetup::IsProtectedForm(const TNString& stored) {
  // Only the marker prefix is checked here; whether the rest decodes is found out in
  // ClearTextLocked.
  return stored.View().substr(0, kProtectedMarker.size()) == kProtectedMarker;
}

// Passwords still in clear, set while protection was unavailable, are protected before saving.
// Those that still fail stay clear, and SaveFile then writes them blank.
void TNSetup::ProtectClearPasswordsLocked() {
  for (auto& item : items_) {
    std::string key = item.key.Str();
    if (!IsProtectedKey(key.c_str()) || item.text.IsEmpty() || IsProtectedForm(item.text)) continue;
    TNString stored;
    if (ProtectText(key.c_str(), item.text, stored)) {
      item.text = stored;
      FitTextType(item);
    }
  }
}

namespace {

// -1: there is no such file; 0: it exists but is unreadable or not a setup.dat of our version;
// 1: its items were applied (every complete item before a cut-off end). A file not read whole
// is reported to TNDataFile.
int ReadSetupFile(const std::string& path, std::vector<TNSetupItem>& items) {
  TNRecordReader in;
  std::string why;
  const TNDataFile::State state = in.LoadDataFile(path, &why);
  if (state == TNDataFile::State::Missing) return -1;
  if (state == TNDataFile::State::Unreadable) {
    TNDataFile::ReportDamaged(path, why);
    return 0;
  }
  if (TNCommon::ReadHeader(kKind, in) != kVersion) {
    TNDataFile::ReportDamaged(path, TNDataFile::WrongHeader());
    return 0;
  }
  // Unlike the record lists, the count follows the header directly, with no reserved word or next
  // number.
  int32_t count = TNCommon::ReadInt(4, in);
  if (in.Failed()) {
    TNDataFile::ReportDamaged(path, TNDataFile::CutInFrame());
    // A file that ends inside the count still returns 1, with no items read.
    return 1;
  }
  int32_t n = 0;
  // Reading stops at the count, at the end of the data, or at the first incomplete item; every
  // complete item before that is kept.
  for (; n < count && in.Remaining() > 0; ++n) {
    TNSetupItem item;
    if (!item.ReadFrom(in)) break;
    items.push_back(std::move(item));
  }
  // A negative count skips the loop and is reported as a shortfall too.
  if (n < count || count < 0) {
    TNDataFile::ReportDamaged(path, TNDataFile::Shortfall(n, count));
  } else if (in.Remaining() > 0) {
    TNDataFile::ReportDamaged(path, TNDataFile::Trailing(in.Remaining()));
  }
  return 1;
}

}  // namespace

// A loaded item replaces its key's item, type included; unknown keys are appended.
void TNSetup::ApplyLocked(const std::vector<TNSetupItem>& read) {
  // Items are applied in file order, so a key that appears twice ends with its later value.
  for (const auto& scratch : read) {
    std::string key = scratch.key.Str();
    int32_t i = FindOrAddLocked(key.c_str(), scratch.type);
    if (i >= 0) items_[static_cast<size_t>(i)].CopyFrom(scratch);
  }
  // Opens each loaded password once, so that a missing key is told at start rather than found
  // as an empty password at the first send.
  for (const auto& item : items_)
    if (IsProtectedKey(item.key.c_str()) && IsProtectedForm(item.text)) ClearTextLocked(item);
}

bool TNSetup::LoadFile(const std::string& path) {
  std::vector<TNSetupItem> read;
  // The file is read before the lock is taken, so disk reading does not block the getters; only
  // the applying happens under the lock.
  bool loaded = ReadSetupFile(path, read) == 1;
  std::lock_guard<std::mutex> guard(lock_);
  ApplyLocked(read);
  return loaded;
}

bool TNSetup::SaveFile(const std::string& path) {
  // saveLock_ serializes whole saves, while lock_ is held only while the items are serialized. The
  // disk write happens after lock_ is released, so getters are not held up by it.
  std::lock_guard<std::mutex> order(saveLock_);
  TNRecordWriter out;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // This changes items_ in memory as well: clear passwords that can be protected keep their
    // protected form from now on.
    ProtectClearPasswordsLocked();
    TNCommon::WriteHeader(kKind, kVersion, out);
    TNCommon::WriteInt(static_cast<int32_t>(items_.size()), 4, out);
    for (const auto& item : items_) {
      std::string key = item.key.Str();
      if (IsProtectedKey(key.c_str()) && !item.text.IsEmpty() && !IsProtectedForm(item.text)) {
        // Protection is unavailable: the password is not written rather than written in clear.
        TNSetupItem blank;
        // The copy keeps the key and type with empty text, so the written count still matches
        // items_.size().
        blank.CopyFrom(item);
        blank.text.Clear();
        blank.WriteTo(out);
        continue;
      }
      item.WriteTo(out);
    }
  }
  return out.SaveAtomic(path);
}

bool TNSetup::Load(TNDirs& dirs, bool saveImport) {
  std::string product = dirs.ToUsersFolder(true, true);
  std::vector<TNSetupItem> read;
  int state = ReadSetupFile(product + kFileName, read);
  // Only a missing file (-1) leads to the import below. A damaged file (0) returns false with
  // nothing applied.
  if (state == -1) {
    // The earlier product of the maker kept its settings one level up, in its own subfolder.
    std::string folder = dirs.ToUsersFolder(true, false);
    std::error_code ec;
    // With error_code, a failed check counts as "not a directory" instead of throwing. If the
    // subfolder is absent, the parent folder itself is read.
    if (std::filesystem::is_directory(folder + kOldProductFolder, ec))
      folder += std::string(kOldProductFolder) + "/";
    // A missing or damaged file at the import place gives false, and nothing is applied.
    if (ReadSetupFile(folder + kFileName, read) != 1) return false;
    {
      std::lock_guard<std::mutex> guard(lock_);
      ApplyLocked(read);
    }
    // saveImport writes the imported settings into the profile folder; true is returned whatever
    // the save gives.
    if (saveImport) Save(dirs);
    return true;
  }
  if (state == 0) return false;
  std::lock_guard<std::mutex> guard(lock_);
  ApplyLocked(read);
  return true;
}

bool TNSetup::Save(TNDirs& dirs) {
  return SaveFile(dirs.ToUsersFolder(true, true) + kFileName);
}
