// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings: typed items addressed by text keys, kept in setup.dat in the profile's product
// folder. Construction writes every default in its fixed order; a loaded file overrides them
// item by item and keys without a default are added by their first write.
//
// Every public operation takes the one lock for its whole duration, so the main thread and the
// worker may call freely; no caller can hold the lock across operations.
//
// The three service passwords ("Proxy_Pass", "SmsUcet_Pass", "SMSmanagerPass") are held in
// their protected form (per-user encryption, see platform/TNProtect.h); the text getters give
// the clear value, a value that does not decrypt reads as empty, and a clear value loaded from
// an older file is protected by the next Save.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/TNString.h"
#include "core/TNTime.h"

class TNDirs;
class TNRecordReader;
class TNRecordWriter;

// Type codes of the items; they decide only how a value is stored in the file.
enum TNSetupType : uint8_t {
  kSetupNone = 0,
  kSetupInt8 = 1,
  kSetupInt16 = 2,
  kSetupInt32 = 3,
  kSetupBool = 4,
  kSetupText8 = 50,
  kSetupText16 = 51,
  kSetupText32 = 52,
  kSetupDate = 90,
  kSetupTime = 91,
  kSetupDateTime = 92,
  kSetupIntList32 = 100,
  kSetupIntList8 = 101,
  kSetupIntList16 = 102,
  kSetupTextList32 = 110,
  kSetupTextList8 = 111,
  kSetupTextList16 = 112,
};

class TNSetupItem {
 public:
  TNSetupItem() = default;

  // Type 0, key and text empty, date-time default, lists released, integer 0.
  void Clear();
  // Clears itself, then copies type, key, text, date-time and, by type, the integer list,
  // the text list or the integer.
  void CopyFrom(const TNSetupItem& other);

  // One item in the file form. ReadFrom gives false when the bytes end inside the item (the
  // item is then incomplete and must not be used); it never reads past the reader's bytes.
  bool ReadFrom(TNRecordReader& in);
  void WriteTo(TNRecordWriter& out) const;

  static bool IsIntType(uint8_t type) { return type >= 1 && type <= 4; }
  static bool IsTextType(uint8_t type) { return type >= 50 && type <= 52; }
  static bool IsTimeType(uint8_t type) { return type >= 90 && type <= 92; }
  static bool IsIntListType(uint8_t type) { return type >= 100 && type <= 102; }
  static bool IsTextListType(uint8_t type) { return type >= 110 && type <= 112; }
  static bool IsListType(uint8_t type) { return IsIntListType(type) || IsTextListType(type); }

  uint8_t type = 0;
  TNString key;
  int32_t integer = 0;           // value of types 1-4; element count of the list types
  TNString text;                 // value of types 50-52 (protected form for the service passwords)
  TNTime dateTime;               // value of types 90-92
  std::vector<int32_t> intList;  // types 100-102, `integer` elements
  std::vector<TNString> textList;  // types 110-112, `integer` elements
};

class TNSetup {
 public:
  TNSetup();  // the defaults, in their order
  TNSetup(const TNSetup&) = delete;
  TNSetup& operator=(const TNSetup&) = delete;

  // Destroys all items and writes the defaults again.
  void Reset();

  int32_t Count() const;
  int32_t Find(const char* key) const;  // index of the item, or -1
  int32_t Add(const char* key, uint8_t type);
  // The existing item with its type set to `type`, or a new item.
  int32_t FindOrAdd(const char* key, uint8_t type);

  // Writers return the item's index, or -1. SetInt on a list type sets the element count
  // (new integer elements are 0, new text elements empty). SetText gives -1, and keeps the old
  // value, for a service password too long to be stored in its type.
  int32_t SetInt(const char* key, int32_t value, uint8_t type = kSetupInt32);
  int32_t SetBool(const char* key, bool value) { return SetInt(key, value ? 1 : 0, kSetupBool); }
  int32_t SetText(const char* key, const TNString& text, uint8_t type = kSetupText16);
  int32_t SetTime(const char* key, const TNTime& value, uint8_t type = kSetupDateTime);
  // One element of a list item; false when the key is absent, not a list of that kind, or the
  // index is outside the element count.
  bool SetListInt(const char* key, int32_t index, int32_t value);
  bool SetListText(const char* key, int32_t index, const TNString& text);

  // Readers never add items: an absent key gives 0, false, the empty text or the default time.
  bool GetBool(const char* key) const;
  int32_t GetInt(const char* key) const;
  TNString GetText(const char* key) const;
  TNString GetTextEncoded(const char* key) const;  // query-encoded
  int32_t GetTextLength(const char* key) const;
  TNTime GetTime(const char* key) const;
  uint8_t GetType(const char* key) const;                      // 0 when absent
  int32_t GetListInt(const char* key, int32_t index) const;    // 0 when absent
  TNString GetListText(const char* key, int32_t index) const;  // empty when absent

  // A copy of every item in list order (texts of the service passwords in their stored form).
  std::vector<TNSetupItem> Items() const;

  // setup.dat in dirs.ToUsersFolder(true, true); when none opens there, the import from the
  // earlier product's folder "SMS Pigeon 2009", followed by a Save unless saveImport is false
  // (readers that must not write). False when nothing loaded.
  bool Load(TNDirs& dirs, bool saveImport = true);
  // Writes setup.dat into the product folder; false when it could not be written.
  bool Save(TNDirs& dirs);
  // The same on an explicit file. LoadFile applies every complete item before a cut-off end.
  bool LoadFile(const std::string& path);
  bool SaveFile(const std::string& path);

  // The keys whose text values are kept protected at rest.
  static bool IsProtectedKey(const char* key);
  // True when a stored text is in our protected form (as opposed to a clear value).
  static bool IsProtectedForm(const TNString& stored);

 private:
  void ResetLocked();
  int32_t FindLocked(const char* key) const;
  int32_t AddLocked(const char* key, uint8_t type);
  int32_t FindOrAddLocked(const char* key, uint8_t type);
  TNString ClearTextLocked(const TNSetupItem& item) const;
  void ProtectClearPasswordsLocked();
  void ApplyLocked(const std::vector<TNSetupItem>& read);

  mutable std::mutex lock_;
  // Saves run one at a time, so the save started last is the one the file keeps; the items are
  // locked only while they are turned into bytes, not while the disk is waited for.
  std::mutex saveLock_;
  std::vector<TNSetupItem> items_;
};
