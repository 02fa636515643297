// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "StoresTestUtil.h"
#include "common/TestEnv.h"
#include "core/TNDirs.h"
#include "core/TNRecord.h"
#include "core/TNText.h"
#include "online/TNKontext.h"
#include "online/TNNastaveni.h"
#include "platform/TNProtect.h"
#include "stores/TNKliceNastaveni.h"
#include "stores/TNSetup.h"

namespace {

using kurk3test::MakeTempDir;
using kurk3test::ReadFileBytes;
using kurk3test::WriteFileBytes;

// Saves the store into a temporary folder and returns the bytes written. A failed save is recorded
// as a test failure, but the test goes on with whatever the file then holds.
std::string SaveBytes(TNSetup& setup) {
  std::string path = MakeTempDir("setup") + "setup.dat";
  EXPECT_TRUE(setup.SaveFile(path));
  return ReadFileBytes(path);
}

// The fixed start of every setup.dat has 19 bytes: a two-byte little-endian length of 15, the
// 15-character name, then a two-byte word. The cases below that change byte 17 alter the first
// byte of that word, and such files are refused.
std::string HeaderBytes() {
  return std::string("\x0F\x00", 2) + "QuenlorAppSetup" + std::string("\x02\x00", 2);
}

// The file form written out by hand, independently of the store's writer.
std::string LE(uint32_t v, int n) {
  std::string out;
  // Writes the n lowest bytes of v, lowest first. For example, LE(250, 2) gives FA 00,
  // LE(0xFFFFFFFFu, 4) gives four FF bytes, and anything above the n bytes is dropped.
  for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

std::string Txt(const std::string& text, int prefixBits) {
  // A text as stored is its byte length in a prefix of prefixBits/8 bytes, then the bytes from
  // Complemented. For example, Txt("AB", 16) starts with 02 00.
  return LE(static_cast<uint32_t>(text.size()), prefixBits / 8) + Complemented(text);
}

std::string Item(uint8_t code, const std::string& key, const std::string& value) {
  // One item as stored is the type code byte, the key with a one-byte length, then value bytes the
  // caller has already encoded. The value may be empty, as for code 77.
  return std::string(1, static_cast<char>(code)) + Txt(key, 8) + value;
}

// Every default of a fresh store, in its order and stored form.
std::string DefaultItems() {
  // Key, type code and default value; the code also fixes the stored width in the loop below.
  struct D {
    const char* key;
    uint8_t code;
    int32_t value;
  };
  // The entries must stay in the exact order a fresh TNSetup holds them, because the files built
  // from them are compared byte for byte and WholeFile counts exactly 49 of them.
  const D defaults[] = {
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
  std::string out;
  for (const auto& d : defaults) {
    // Codes 1 and 4 take one byte, code 2 two bytes, and any other code four. In this table that
    // only means code 3, where a default of -1 becomes FF FF FF FF through the unsigned cast.
    int width = d.code == 1 || d.code == 4 ? 1 : d.code == 2 ? 2 : 4;
    out += Item(d.code, d.key, LE(static_cast<uint32_t>(d.value), width));
  }
  return out;
}

// A whole setup.dat: the defaults followed by `extra` more items.
std::string WholeFile(int extraCount, const std::string& extra) {
  // The count after the header is 49 defaults plus extraCount. The caller must keep extraCount
  // equal to the number of items in extra, as nothing here checks it.
  return HeaderBytes() + LE(static_cast<uint32_t>(49 + extraCount), 4) + DefaultItems() + extra;
}

// A setup.dat holding text items only, written as another program or a damaged copy would.
void WriteTextItems(const std::string& path,
                    const std::vector<std::pair<const char*, TNString>>& items,
                    uint8_t type = kSetupText16) {
  // Built with TNRecordWriter rather than TNSetup, so the values reach the disk exactly as given,
  // with no conversion or protection by the store. This is how a protected value can be placed
  // under another key.
  TNRecordWriter w;
  w.WriteBytes(HeaderBytes().data(), HeaderBytes().size());
  w.WriteInt(static_cast<int32_t>(items.size()), 4);
  for (const auto& [key, value] : items) {
    // Each item is its type byte, the key with an 8-bit length, then the value with an 8-bit
    // length for kSetupText8 and a 16-bit length for any other type passed.
    w.WriteInt(type, 1);
    TNString(key).WriteTo(w, true, 8, true);
    value.WriteTo(w, true, type == kSetupText8 ? 8 : 16, true);
  }
  // An ASSERT in a void helper only leaves this helper; the calling test goes on.
  ASSERT_TRUE(w.SaveAtomic(path));
}

TNString StoredText(const TNSetup& s, const char* key) {
  // Returns the value as held in the item. For a password key this is the protected form, not the
  // clear text GetText gives. An absent key yields an empty TNString, the same as a stored empty
  // text.
  for (const auto& item : s.Items())
    if (item.key.Str() == key) return item.text;
  return TNString();
}

// Same items in the same order with the same stored values.
bool SameItems(const TNSetup& a, const TNSetup& b) {
  // Items are compared by their serialized bytes, so key, type code, stored value and position all
  // count. Two stores with equal values in another order differ.
  std::vector<TNSetupItem> x = a.Items(), y = b.Items();
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    TNRecordWriter wx, wy;
    x[i].WriteTo(wx);
    y[i].WriteTo(wy);
    if (wx.Bytes() != wy.Bytes()) return false;
  }
  return true;
}

// A setup with an item of every type code, plus one of a code the format does not know.
void FillEveryType(TNSetup& s) {
  // 200 fits a byte, 40000 a 16-bit word, and -123456789 needs all 32 bits, so each integer code
  // gets a value near the top of its range.
  s.SetInt("i1", 200, kSetupInt8);
  s.SetInt("i2", 40000, kSetupInt16);
  s.SetInt("i4", -123456789, kSetupInt32);
  s.SetBool("b", true);
  s.SetText("t8", TNText::FromUtf8("Žluťoučký kůň"), kSetupText8);
  // 300 characters exceed what an 8-bit length can count, and 70000 exceed a 16-bit one. Each text
  // therefore needs the width its code gives.
  s.SetText("t16", TNString(std::string(300, 'x').c_str()), kSetupText16);
  s.SetText("t32", TNString(std::string(70000, 'y').c_str()), kSetupText32);
  // 29 February exists only in a leap year, and 23:59:58 lies near the upper limit of every time
  // field.
  TNTime t;
  t.day = 29;
  t.month = 2;
  t.year = 2024;
  t.hour = 23;
  t.minute = 59;
  t.second = 58;
  s.SetTime("d", t, kSetupDate);
  s.SetTime("tm", t, kSetupTime);
  s.SetTime("dt", t, kSetupDateTime);
  // SetInt with a list code sets the list's length, which GetInt reads back as 3 later. SetListInt
  // fills single entries, and entries never set read back as 0 or empty text.
  s.SetInt("l100", 3, kSetupIntList32);
  s.SetListInt("l100", 0, -1);
  s.SetListInt("l100", 2, 70000);
  s.SetInt("l101", 2, kSetupIntList8);
  s.SetListInt("l101", 1, 255);
  s.SetInt("l102", 2, kSetupIntList16);
  s.SetListInt("l102", 0, 65535);
  s.SetInt("l110", 2, kSetupTextList32);
  s.SetListText("l110", 1, "druhy");
  s.SetInt("l111", 1, kSetupTextList8);
  s.SetListText("l111", 0, "jeden");
  s.SetInt("l112", 3, kSetupTextList16);
  s.SetListText("l112", 2, "treti");
  // FindOrAdd with code 77, which is not one of the setup type constants, adds an item that stores
  // no value bytes, as the code-77 case of the stored-form test shows.
  s.FindOrAdd("neznamy", 77);
}

TEST(Setup, DefaultsInTheirOrderAndTypes) {
  TNSetup s;
  struct Case {
    const char* key;
    uint8_t type;
    int32_t value;
  };
  // First and last defaults, one of every width, and the ones with unusual values.
  const Case cases[] = {
      {"Proxy_Pouzivat", 4, 0},
      {"ZobrazovatRozsirenyTitulek", 4, 1},
      {"PoziceSidebaru", 1, 2},
      {"SirkaSidebaru", 2, 180},
      {"OknoX", 3, -1},
      {"SirkaOkna", 3, 750},
      {"VyskaOkna", 3, 570},
      {"TrideniKontaktu", 1, 1},
      {"SMSPayment", 2, 160},
      {"SmsUcet_ID", 3, -1},
      {"Kredit", 3, -1},
      {"CreditOK", 4, 0},
      {"SMSmanagerCredit", 3, -1},
      {"VodafoneSenderID", 1, 0},
  };
  for (const auto& c : cases) {
    // GetType returns the raw type code, so the expected codes are plain numbers: 1 and 4 are one
    // byte, 2 is two bytes, 3 is four bytes.
    EXPECT_EQ(s.GetType(c.key), c.type) << c.key;
    EXPECT_EQ(s.GetInt(c.key), c.value) << c.key;
  }
  EXPECT_EQ(s.Count(), 49);
  EXPECT_EQ(s.Find("Proxy_Pouzivat"), 0);
  EXPECT_EQ(s.Find("Proxy_Overovat"), 1);
  EXPECT_EQ(s.Find("VodafoneSenderID"), 48);
  // Only the relative order of these two defaults is checked here; the full order is checked byte
  // for byte by the stored-form test.
  EXPECT_LT(s.Find("PocetSpusteni2"), s.Find("PovolitAutomatickouAktualizaci"));

  // Reset brings back the defaults and drops added keys.
  s.SetInt("OknoX", 5);
  // Prijemce is not a default, so Reset must remove it entirely rather than clear its value, which
  // is why Find then gives -1.
  s.SetText("Prijemce", "777123456", kSetupText8);
  s.Reset();
  EXPECT_EQ(s.GetInt("OknoX"), -1);
  EXPECT_EQ(s.Find("Prijemce"), -1);
  EXPECT_EQ(s.Count(), 49);
}

TEST(Setup, ReadersOfAbsentKeysAddNothing) {
  TNSetup s;
  // Each reader of an absent key returns 0, false or empty text. The count staying at 49 shows
  // none of them created the key.
  EXPECT_EQ(s.GetInt("Nic"), 0);
  EXPECT_FALSE(s.GetBool("Nic"));
  EXPECT_TRUE(s.GetText("Nic").IsEmpty());
  EXPECT_EQ(s.GetTextLength("Nic"), 0);
  EXPECT_TRUE(s.GetTextEncoded("Nic").IsEmpty());
  EXPECT_EQ(s.GetListInt("Nic", 0), 0);
  // SetListInt refuses an absent key and returns false instead of creating a list.
  EXPECT_FALSE(s.SetListInt("Nic", 0, 1));
  EXPECT_EQ(s.Find("Nic"), -1);
  EXPECT_EQ(s.Count(), 49);
}

TEST(Setup, HeaderAndNarrowIntegers) {
  TNSetup s;
  // 300 does not fit one byte. The store keeps the low byte, 300 - 256 = 44, which is what loads
  // back below.
  s.SetInt("Jeden", 300, kSetupInt8);
  // -1 in a 16-bit item is written as FF FF and, since the item is added last, ends the file. It
  // loads back as 65535, so narrow integers read unsigned.
  s.SetInt("Dva", -1, kSetupInt16);
  std::string bytes = SaveBytes(s);
  // Guards the substr calls below against a file shorter than the header and count.
  ASSERT_GE(bytes.size(), HeaderBytes().size() + 4);
  EXPECT_EQ(bytes.substr(0, HeaderBytes().size()), HeaderBytes());
  // The type-2 item ends the file: code, key, FF FF.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\xFF\xFF", 2));

  // The copy is written with plain file writes, so the load depends only on the bytes and not on
  // the first store.
  std::string path = MakeTempDir() + "setup.dat";
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  TNSetup r;
  ASSERT_TRUE(r.LoadFile(path));
  EXPECT_EQ(r.GetInt("Jeden"), 44);
  EXPECT_EQ(r.GetInt("Dva"), 65535);
}

TEST(Setup, EveryTypeCodeRoundTripsByteForByte) {
  TNSetup s;
  FillEveryType(s);
  // The first save is the reference. Saving the loaded store must give identical bytes, so loading
  // drops, reorders and rewidens nothing for any code.
  std::string first = SaveBytes(s);
  std::string path = MakeTempDir() + "setup.dat";
  ASSERT_TRUE(WriteFileBytes(path, first));

  TNSetup r;
  ASSERT_TRUE(r.LoadFile(path));
  EXPECT_EQ(SaveBytes(r), first);

  EXPECT_EQ(r.GetInt("i1"), 200);
  EXPECT_EQ(r.GetInt("i2"), 40000);
  EXPECT_EQ(r.GetInt("i4"), -123456789);
  EXPECT_TRUE(r.GetBool("b"));
  EXPECT_EQ(TNText::ToUtf8(r.GetText("t8")), "Žluťoučký kůň");
  // The long texts are checked by length only; their contents are covered by the byte comparison
  // above.
  EXPECT_EQ(r.GetTextLength("t16"), 300);
  EXPECT_EQ(r.GetTextLength("t32"), 70000);
  TNTime dt = r.GetTime("dt");
  EXPECT_EQ(dt.day, 29);
  EXPECT_EQ(dt.year, 2024);
  EXPECT_EQ(dt.second, 58);
  TNTime tm = r.GetTime("tm");
  EXPECT_EQ(tm.hour, 23);
  EXPECT_EQ(tm.year, 1980);  // a time item stores no date
  EXPECT_EQ(r.GetInt("l100"), 3);
  EXPECT_EQ(r.GetListInt("l100", 0), -1);
  EXPECT_EQ(r.GetListInt("l100", 2), 70000);
  EXPECT_EQ(r.GetListInt("l101", 1), 255);
  EXPECT_EQ(r.GetListInt("l102", 0), 65535);
  EXPECT_EQ(r.GetListText("l110", 1).Str(), "druhy");
  EXPECT_TRUE(r.GetListText("l110", 0).IsEmpty());
  EXPECT_EQ(r.GetListText("l111", 0).Str(), "jeden");
  EXPECT_EQ(r.GetListText("l112", 2).Str(), "treti");
  // An item of an unknown code keeps that code through a load.
  EXPECT_EQ(r.GetType("neznamy"), 77);
}

TEST(Setup, EveryTypeCodeIsStoredInItsWholeForm) {
  TNTime t;
  t.day = 29;
  t.month = 2;
  t.year = 2024;
  t.hour = 23;
  t.minute = 59;
  t.second = 58;
  // Day, month, then a two-byte little-endian year, traced from t: 0x1D is 29, 0x02 is 2, and E8
  // 07 is 0x07E8, which is 2024.
  const std::string date = std::string("\x1D\x02\xE8\x07", 4);
  // Hour, minute and second, traced from t: 0x17 is 23, 0x3B is 59 and 0x3A is 58. The time form
  // holds no date.
  const std::string time = std::string("\x17\x3B\x3A", 3);
  struct Case {
    uint8_t code;
    std::function<void(TNSetup&)> set;
    std::string value;  // the stored bytes after code and key
  };
  // Each case sets only the non-default key "k", so the expected file is the defaults followed by
  // that one item. For code 3, 0xF8A432EB is -123456789 in two's complement: 123456789 is
  // 0x075BCD15, inverted to 0xF8A432EA, plus one.
  const Case cases[] = {
      {1, [](TNSetup& s) { s.SetInt("k", 200, kSetupInt8); }, "\xC8"},
      {2, [](TNSetup& s) { s.SetInt("k", -1, kSetupInt16); }, "\xFF\xFF"},
      {3, [](TNSetup& s) { s.SetInt("k", -123456789, kSetupInt32); }, LE(0xF8A432EBu, 4)},
      {4, [](TNSetup& s) { s.SetBool("k", true); }, "\x01"},
      {4, [](TNSetup& s) { s.SetBool("k", false); }, std::string(1, '\0')},
      {4, [](TNSetup& s) { s.SetInt("k", 300, kSetupBool); }, "\x01"},
      {50, [](TNSetup& s) { s.SetText("k", "A", kSetupText8); }, "\x01\xBE"},
      {51, [](TNSetup& s) { s.SetText("k", "AB", kSetupText16); }, Txt("AB", 16)},
      {52, [](TNSetup& s) { s.SetText("k", "", kSetupText32); }, std::string(4, '\0')},
      {90, [t](TNSetup& s) { s.SetTime("k", t, kSetupDate); }, date},
      {91, [t](TNSetup& s) { s.SetTime("k", t, kSetupTime); }, time},
      {92, [t](TNSetup& s) { s.SetTime("k", t, kSetupDateTime); }, date + time},
      {100,
       [](TNSetup& s) {
         // A 32-bit integer list stores its count in four bytes, then each entry in four bytes; -1
         // becomes FF FF FF FF.
         s.SetInt("k", 2, kSetupIntList32);
         s.SetListInt("k", 0, -1);
         s.SetListInt("k", 1, 70000);
       },
       LE(2, 4) + LE(0xFFFFFFFFu, 4) + LE(70000, 4)},
      {101,
       [](TNSetup& s) {
         // The count is 2 but only entry 0 is set, yet the second entry is still written, as one
         // zero byte.
         s.SetInt("k", 2, kSetupIntList8);
         s.SetListInt("k", 0, 255);
       },
       LE(2, 4) + "\xFF" + std::string(1, '\0')},
      {102,
       [](TNSetup& s) {
         s.SetInt("k", 1, kSetupIntList16);
         s.SetListInt("k", 0, 65535);
       },
       LE(1, 4) + "\xFF\xFF"},
      {110,
       [](TNSetup& s) {
         // Text lists store the count in four bytes, then each entry as a text whose length prefix
         // is 32, 8 or 16 bits according to code 110, 111 or 112.
         s.SetInt("k", 1, kSetupTextList32);
         s.SetListText("k", 0, "b");
       },
       LE(1, 4) + Txt("b", 32)},
      {111,
       [](TNSetup& s) {
         // The unset second entry is written as an empty text, a single zero length byte.
         s.SetInt("k", 2, kSetupTextList8);
         s.SetListText("k", 0, "a");
       },
       LE(2, 4) + Txt("a", 8) + Txt("", 8)},
      {112,
       [](TNSetup& s) {
         s.SetInt("k", 1, kSetupTextList16);
         s.SetListText("k", 0, "c");
       },
       LE(1, 4) + Txt("c", 16)},
      {77, [](TNSetup& s) { s.FindOrAdd("k", 77); }, ""},
  };
  for (const auto& c : cases) {
    TNSetup s;
    c.set(s);
    const std::string expected = WholeFile(1, Item(c.code, "k", c.value));
    const std::string stored = SaveBytes(s);
    EXPECT_EQ(stored, expected) << "type code " << int(c.code);
    // Read back and written again, the file stays the same.
    std::string path = MakeTempDir() + "setup.dat";
    ASSERT_TRUE(WriteFileBytes(path, expected));
    TNSetup r;
    ASSERT_TRUE(r.LoadFile(path)) << int(c.code);
    // The loaded item keeps the exact code it was stored with, including the unknown 77.
    EXPECT_EQ(r.GetType("k"), c.code);
    EXPECT_EQ(SaveBytes(r), expected) << "type code " << int(c.code);
  }
  TNSetup fresh;
  // A fresh store saves exactly the header, the count 49 and the defaults in their table order.
  EXPECT_EQ(SaveBytes(fresh), WholeFile(0, ""));
}

TEST(Setup, FileWithBooleansAmongOtherItemsLoadsEveryItem) {
  // Written item by item as the file form lays it out; every boolean is one byte.
  const std::string items =
      Item(4, "Proxy_Pouzivat", "\x01") + Item(1, "PoziceSidebaru", "\x04") +
      Item(4, "Archivovat", std::string(1, '\0')) + Item(50, "SmsUcet_Username", Txt("pepa", 8)) +
      Item(4, "PovolitZvuk", std::string(1, '\0')) + Item(2, "SirkaSidebaru", LE(250, 2)) +
      Item(4, "CreditOK", "\x07") + Item(3, "OknoX", LE(100, 4)) + Item(4, "Nove", "\x01") +
      Item(51, "Podpis_Text", Txt("S pozdravem", 16)) + Item(4, "Maximalizovano", "\x01") +
      Item(111, "Seznam", LE(1, 4) + Txt("x", 8));
  std::string path = MakeTempDir() + "setup.dat";
  // The count 12 must match the number of items concatenated above. A wrong count would change
  // what the loader reads.
  ASSERT_TRUE(WriteFileBytes(path, HeaderBytes() + LE(12, 4) + items));
  TNSetup s;
  ASSERT_TRUE(s.LoadFile(path));
  EXPECT_TRUE(s.GetBool("Proxy_Pouzivat"));
  EXPECT_EQ(s.GetInt("PoziceSidebaru"), 4);
  EXPECT_FALSE(s.GetBool("Archivovat"));
  EXPECT_EQ(s.GetText("SmsUcet_Username").Str(), "pepa");
  EXPECT_FALSE(s.GetBool("PovolitZvuk"));
  EXPECT_EQ(s.GetInt("SirkaSidebaru"), 250);
  EXPECT_TRUE(s.GetBool("CreditOK"));  // any byte other than 0 is true
  // The stored byte 07 reads back through GetInt as 1, not 7.
  EXPECT_EQ(s.GetInt("CreditOK"), 1);
  EXPECT_EQ(s.GetInt("OknoX"), 100);
  EXPECT_TRUE(s.GetBool("Nove"));
  EXPECT_EQ(s.GetText("Podpis_Text").Str(), "S pozdravem");
  EXPECT_TRUE(s.GetBool("Maximalizovano"));
  EXPECT_EQ(s.GetListText("Seznam", 0).Str(), "x");
  // Of the 12 items, 8 overwrite defaults and 4 (SmsUcet_Username, Nove, Podpis_Text, Seznam) are
  // new, giving 53.
  EXPECT_EQ(s.Count(), 49 + 4);
}

TEST(Setup, UnknownKeysSurviveAndTypesFollowTheLastWrite) {
  TNSetup s;
  // Homepage is not a default, so it is appended after them, here with a 32-bit text length.
  s.SetText("Homepage", "http://example.test/", kSetupText32);
  s.SetInt("TrideniKontaktu", 1, kSetupBool);  // a byte default rewritten as a boolean
  s.SetInt("Pokus", 5, kSetupInt8);
  s.SetText("Pokus", "pět", kSetupText8);  // later write as text wins
  std::string path = MakeTempDir() + "setup.dat";
  ASSERT_TRUE(s.SaveFile(path));

  TNSetup r;
  ASSERT_TRUE(r.LoadFile(path));
  EXPECT_EQ(r.GetText("Homepage").Str(), "http://example.test/");
  EXPECT_EQ(r.GetType("TrideniKontaktu"), kSetupBool);
  EXPECT_EQ(r.GetType("Pokus"), kSetupText8);
  EXPECT_EQ(r.GetText("Pokus").Str(), "pět");
  // Loading keeps the default order and appends the new keys in file order.
  EXPECT_EQ(r.Find("TrideniKontaktu"), s.Find("TrideniKontaktu"));
  // Homepage was set before Pokus, so after the 49 defaults it is at index 49 and Pokus at 50.
  EXPECT_EQ(r.Find("Homepage"), 49);
  EXPECT_EQ(r.Find("Pokus"), 50);
  // The byte default is stored in the boolean form: code 4, key, one byte.
  std::string expected = WholeFile(2, Item(50, "Pokus", Txt("pět", 8)));
  const std::string asByte = Item(1, "TrideniKontaktu", "\x01");
  // Checks the byte-form default exists before replace uses the position, since npos there would
  // throw.
  ASSERT_NE(expected.find(asByte), std::string::npos);
  expected.replace(expected.find(asByte), asByte.size(), Item(4, "TrideniKontaktu", "\x01"));
  // Inserting just before Pokus keeps the file order Homepage, Pokus that the indexes above show.
  expected.insert(expected.size() - Item(50, "Pokus", Txt("pět", 8)).size(),
                  Item(52, "Homepage", Txt("http://example.test/", 32)));
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(Setup, OtherVersionsAndKindsAreIgnored) {
  TNSetup s;
  s.SetInt("OknoX", 10);
  std::string bytes = SaveBytes(s);
  struct Case {
    const char* name;
    std::string file;
  };
  std::string v1 = bytes;
  // Byte 17 is the first byte after the two-byte length and the 15-character name.
  v1[2 + 15] = 1;
  std::string otherKind = bytes;
  // Byte 2 is the first character of the name, so the header names another kind of file.
  otherKind[2] = 'X';
  const Case cases[] = {{"version 1", v1}, {"other kind", otherKind}, {"empty", ""}};
  for (const auto& c : cases) {
    std::string path = MakeTempDir() + "setup.dat";
    ASSERT_TRUE(WriteFileBytes(path, c.file));
    TNSetup r;
    EXPECT_FALSE(r.LoadFile(path)) << c.name;
    // A refused file leaves the store as it was, so OknoX stays at its default -1 and not the
    // saved 10.
    EXPECT_EQ(r.GetInt("OknoX"), -1) << c.name;
  }
  TNSetup r;
  // A file that does not exist also loads as false.
  EXPECT_FALSE(r.LoadFile(MakeTempDir() + "missing.dat"));
}

TEST(Setup, EveryTruncatedPrefixLoadsTheCompleteItems) {
  TNSetup full;
  FillEveryType(full);
  // A changed default and a new key make sure the truncated files hold non-default values.
  full.SetInt("OknoX", 17);
  full.SetText("SmsUcet_Username", "uzivatel", kSetupText8);
  std::string bytes = SaveBytes(full);
  std::vector<TNSetupItem> items = full.Items();
  // Where each item ends in the file.
  std::vector<size_t> ends;
  // Items begin after the 19-byte header and the 4-byte count.
  size_t pos = HeaderBytes().size() + 4;
  for (const auto& item : items) {
    TNRecordWriter w;
    item.WriteTo(w);
    pos += w.Bytes().size();
    ends.push_back(pos);
  }
  // The item sizes must add up to the whole saved file, so WriteTo of one item lays out exactly
  // the bytes SaveFile writes for it.
  ASSERT_EQ(pos, bytes.size());

  // The expected stores: the same start with the first k items applied, from whole files.
  std::string dir = MakeTempDir("prefix");
  std::vector<std::unique_ptr<TNSetup>> expected;
  // For each k from 0 to all items, expected[k] is the store after loading a whole file of just
  // the first k items. Loading starts over a store with OknoY at 99, and items not in the file
  // keep their earlier values.
  for (size_t k = 0; k <= items.size(); ++k) {
    TNRecordWriter w;
    w.WriteBytes(HeaderBytes().data(), HeaderBytes().size());
    w.WriteInt(static_cast<int32_t>(k), 4);
    for (size_t i = 0; i < k; ++i) items[i].WriteTo(w);
    ASSERT_TRUE(WriteFileBytes(dir + "expect.dat", w.Bytes()));
    expected.push_back(std::make_unique<TNSetup>());
    // OknoY at 99 differs from its default -1, so it shows whether a load reached OknoY's item or
    // left the earlier value.
    expected.back()->SetInt("OknoY", 99);
    ASSERT_TRUE(expected.back()->LoadFile(dir + "expect.dat"));
  }
  TNSetup untouched;
  untouched.SetInt("OknoY", 99);

  // Steps of one byte up to 2000, then 997 bytes at a time. This covers every boundary among the
  // early items without loading each prefix of the 70000-byte texts.
  for (size_t len = 0; len < bytes.size(); len += (len < 2000 ? 1 : 997)) {
    ASSERT_TRUE(WriteFileBytes(dir + "setup.dat", bytes.substr(0, len)));
    TNSetup r;
    r.SetInt("OknoY", 99);  // what the store held before
    // The return value is not checked: a cut file may be accepted or refused, and only the items
    // it leaves in the store matter.
    r.LoadFile(dir + "setup.dat");
    size_t complete = 0;
    while (complete < ends.size() && ends[complete] <= len) ++complete;
    // A prefix shorter than header plus count applies nothing, so the store must match one where
    // only OknoY was set.
    const TNSetup& expect = len < HeaderBytes().size() + 4 ? untouched : *expected[complete];
    ASSERT_TRUE(SameItems(r, expect)) << "prefix of " << len << " bytes";
  }
}

TEST(Setup, ServicePasswordsAreNeverStoredInClear) {
  const char* keys[] = {"Proxy_Pass", "SmsUcet_Pass", "SMSmanagerPass"};
  const std::string secret = "Tajne-heslo-42";
  TNSetup s;
  for (const char* key : keys) {
    // SmsUcet_Pass is given an 8-bit text code and the two other password keys a 16-bit one.
    uint8_t type = std::string(key) == "SmsUcet_Pass" ? kSetupText8 : kSetupText16;
    s.SetText(key, secret.c_str(), type);
    EXPECT_EQ(s.GetText(key).Str(), secret) << key;
    // GetTextLength counts the clear text, not the protected form held in the item.
    EXPECT_EQ(s.GetTextLength(key), static_cast<int32_t>(secret.size())) << key;
  }
  s.SetText("Proxy_User", "franta", kSetupText16);  // not a password: stays readable
  std::string path = MakeTempDir() + "setup.dat";
  ASSERT_TRUE(s.SaveFile(path));
  std::string bytes = ReadFileBytes(path);
  // The saved bytes must not hold the secret, while the plain user name must be found.
  EXPECT_FALSE(HoldsText(bytes, secret));
  EXPECT_TRUE(HoldsText(bytes, "franta"));
  for (const auto& item : s.Items()) {
    // Each item under a protected key is held in the protected form in memory too, not only in the
    // file.
    if (TNSetup::IsProtectedKey(item.key.c_str())) {
      EXPECT_TRUE(TNSetup::IsProtectedForm(item.text));
    }
  }

  TNSetup r;
  ASSERT_TRUE(r.LoadFile(path));
  for (const char* key : keys) EXPECT_EQ(r.GetText(key).Str(), secret) << key;
  // Query encoding works on the clear value.
  r.SetText("Proxy_Pass", "a b&c", kSetupText16);
  EXPECT_EQ(r.GetTextEncoded("Proxy_Pass").Str(), "a+b%26c");
  // A protected value moved under another password key does not open.
  std::string moved = MakeTempDir() + "setup.dat";
  // The stored form of Proxy_Pass is written unchanged under SMSmanagerPass. It reads back empty
  // there, so a protected value opens only under the key it was made for.
  WriteTextItems(moved, {{"SMSmanagerPass", StoredText(s, "Proxy_Pass")}});
  TNSetup m;
  ASSERT_TRUE(m.LoadFile(moved));
  EXPECT_TRUE(m.GetText("SMSmanagerPass").IsEmpty());
}

TEST(Setup, ClearPasswordFromAnOlderFileIsProtectedByTheNextSave) {
  // An older file: the password in clear (complemented like every text).
  std::string path = MakeTempDir() + "setup.dat";
  // Written through WriteTextItems, so the password reaches the file without protection.
  WriteTextItems(path, {{"SmsUcet_Pass", "stareheslo"}, {"SmsUcet_Username", "pepa"}}, kSetupText8);
  EXPECT_TRUE(HoldsText(ReadFileBytes(path), "stareheslo"));

  TNSetup s;
  ASSERT_TRUE(s.LoadFile(path));
  EXPECT_EQ(s.GetText("SmsUcet_Pass").Str(), "stareheslo");
  // The next save rewrites the password in protected form, and a later load still gives the clear
  // value.
  ASSERT_TRUE(s.SaveFile(path));
  EXPECT_FALSE(HoldsText(ReadFileBytes(path), "stareheslo"));
  TNSetup r;
  ASSERT_TRUE(r.LoadFile(path));
  EXPECT_EQ(r.GetText("SmsUcet_Pass").Str(), "stareheslo");
  EXPECT_EQ(r.GetText("SmsUcet_Username").Str(), "pepa");
}

TEST(Setup, PasswordThatDoesNotDecryptReadsEmpty) {
  TNSetup s;
  s.SetText("Proxy_Pass", "heslo123", kSetupText16);
  // A long password on an 8-bit key moves to a wider text rather than being cut.
  std::string longSecret(200, 'k');
  s.SetText("SmsUcet_Pass", longSecret.c_str(), kSetupText8);
  // Code 51 is the 16-bit text code, so the 200 characters are kept whole.
  EXPECT_EQ(s.GetType("SmsUcet_Pass"), kSetupText16);
  std::string path = MakeTempDir() + "setup.dat";
  ASSERT_TRUE(s.SaveFile(path));
  {
    TNSetup r;
    ASSERT_TRUE(r.LoadFile(path));
    // All 200 characters come back after a load.
    EXPECT_EQ(r.GetText("SmsUcet_Pass").Str(), longSecret);
  }
  // Another computer (another key) or a changed byte: the value reads as empty.
  std::string otherKey = MakeTempDir("otherkey");
  // Another key folder gives another protection key, so values protected with the first one no
  // longer open.
  TNProtect::SetKeyFolder(otherKey);
  {
    TNSetup r;
    ASSERT_TRUE(r.LoadFile(path));
    EXPECT_TRUE(r.GetText("Proxy_Pass").IsEmpty());
    // The length of a password that does not open is 0, matching the empty text.
    EXPECT_EQ(r.GetTextLength("SmsUcet_Pass"), 0);
  }
  TNProtect::SetKeyFolder("");
  TNSetup r;
  ASSERT_TRUE(r.LoadFile(path));
  TNString tampered = StoredText(r, "Proxy_Pass");
  ASSERT_TRUE(TNSetup::IsProtectedForm(tampered));
  // Changes one character three places from the end to 'A', or to 'B' if it already was 'A', so
  // the stored form always differs in exactly one character.
  int32_t at = tampered.Length() - 3;
  tampered.SetAt(tampered.At(at) == 'A' ? 'B' : 'A', at);
  std::string damaged = MakeTempDir() + "setup.dat";
  WriteTextItems(damaged, {{"Proxy_Pass", tampered}});
  TNSetup d;
  ASSERT_TRUE(d.LoadFile(damaged));
  EXPECT_TRUE(d.GetText("Proxy_Pass").IsEmpty());
}

TEST(Setup, WithoutProtectionAPasswordIsNotWrittenAtAll) {
  TNProtect::SetKeyFolder("/proc/kurk3-no-such-folder/");  // no key can be made there
  TNSetup s;
  s.SetText("SMSmanagerPass", "jen-v-pameti", kSetupText16);
  EXPECT_EQ(s.GetText("SMSmanagerPass").Str(), "jen-v-pameti");  // still usable this run
  std::string path = MakeTempDir() + "setup.dat";
  // The save still succeeds even though the password cannot be protected.
  ASSERT_TRUE(s.SaveFile(path));
  TNProtect::SetKeyFolder("");
  EXPECT_FALSE(HoldsText(ReadFileBytes(path), "jen-v-pameti"));
  TNSetup r;
  ASSERT_TRUE(r.LoadFile(path));
  // The key is still written, as the first item after the 49 defaults, but its value loads empty.
  EXPECT_EQ(r.Find("SMSmanagerPass"), 49);
  EXPECT_TRUE(r.GetText("SMSmanagerPass").IsEmpty());
}

TEST(Setup, ImportsFromTheEarlierProductFolderOnce) {
  TNDirs dirs;
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  // The product folder and an earlier folder below the users folder. The earlier file is saved
  // there for Load to find.
  std::string product = dirs.ToUsersFolder(true, true);
  std::string old = dirs.ToUsersFolder(true, false) + "SMS Pigeon 2009/";
  std::filesystem::create_directories(old);

  TNSetup earlier;
  earlier.SetInt("OknoX", 111);
  earlier.SetText("SMSmanagerPass", "pigeon", kSetupText16);
  ASSERT_TRUE(earlier.SaveFile(old + "setup.dat"));

  TNSetup s;
  // With no setup.dat in the product folder, Load reads the earlier folder's file and also writes
  // a copy into the product folder.
  EXPECT_TRUE(s.Load(dirs));
  EXPECT_EQ(s.GetInt("OknoX"), 111);
  EXPECT_EQ(s.GetText("SMSmanagerPass").Str(), "pigeon");
  ASSERT_TRUE(std::filesystem::exists(product + "setup.dat"));

  // Later starts read the product folder only.
  earlier.SetInt("OknoX", 222);
  ASSERT_TRUE(earlier.SaveFile(old + "setup.dat"));
  TNSetup again;
  EXPECT_TRUE(again.Load(dirs));
  // The copied 111, not the 222 now in the earlier folder.
  EXPECT_EQ(again.GetInt("OknoX"), 111);

  // A product setup.dat of another version keeps the defaults and does not try the old folder.
  std::string bytes = ReadFileBytes(product + "setup.dat");
  // Byte 17, the first byte of the word after the name, set to 3 makes the product file another
  // version.
  bytes[2 + 15] = 3;
  ASSERT_TRUE(WriteFileBytes(product + "setup.dat", bytes));
  TNSetup other;
  // Load fails and the defaults stay. Reading the earlier folder would have given 222 instead of
  // -1.
  EXPECT_FALSE(other.Load(dirs));
  EXPECT_EQ(other.GetInt("OknoX"), -1);
  // Removes the whole users folder, so the earlier and product files do not shape any later test.
  std::filesystem::remove_all(dirs.ToUsersFolder(true, false));
}

TEST(Setup, OperationsFromSeveralThreadsStayWhole) {
  TNSetup s;
  std::string path = MakeTempDir() + "setup.dat";
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread owns two keys, an integer and a text, so 4 threads add 8 keys. The saves at i =
    // 0, 100 and 200 run alongside other threads' writes.
    threads.emplace_back([&s, &path, t] {
      std::string key = "Vlakno" + std::to_string(t);
      for (int i = 0; i < 300; ++i) {
        s.SetInt(key.c_str(), i, kSetupInt32);
        s.SetText((key + "T").c_str(), std::to_string(i).c_str(), kSetupText16);
        // Only this thread writes this key, so the value read must be the one just set.
        EXPECT_EQ(s.GetInt(key.c_str()), i);
        if (i % 100 == 0) s.SaveFile(path);
      }
    });
  }
  for (auto& th : threads) th.join();
  // 49 defaults plus the 8 keys from the threads.
  EXPECT_EQ(s.Count(), 49 + 8);
  TNSetup r;
  ASSERT_TRUE(r.LoadFile(path));
  // The last saved file must load as a whole store of all 57 items.
  EXPECT_EQ(r.Count(), 49 + 8);
}

// One default item's stored form with another value.
void ReplaceDefault(std::string& file, uint8_t code, const char* key, int32_t before,
                    int32_t after) {
  // The same width rule as DefaultItems, so the built bytes match the defaults' stored form.
  const int width = code == 1 || code == 4 ? 1 : code == 2 ? 2 : 4;
  const std::string old = Item(code, key, LE(static_cast<uint32_t>(before), width));
  // Finding the item with its old value also checks that the default had that value.
  const size_t at = file.find(old);
  ASSERT_NE(at, std::string::npos) << key;
  // Same code, key and width, so the item keeps its place and size in the file.
  file.replace(at, old.size(), Item(code, key, LE(static_cast<uint32_t>(after), width)));
}

TEST(Setup, TheWindowsChangesThroughTheSettingsApiGiveTheWholeFileOfTheStoreCalls) {
  TNKontext k;
  TNNastaveni& n = *k.nastaveni;
  const std::string text = "Ahoj, žluťoučký kůň";
  n.Zmen(TNKlice::PoziceFastu, 3);
  n.Zmen(TNKlice::SirkaSidebaru, 250);
  // Prepni flips the switch and returns the new state: PovolitZvuk goes from its default 1 to
  // false, and Maximalizovano from 0 to true.
  EXPECT_FALSE(n.Prepni(TNKlice::PovolitZvuk));
  EXPECT_TRUE(n.Prepni(TNKlice::Maximalizovano));
  n.Zmen(TNKlice::OknoX, -20);
  n.Zmen(TNKlice::Brana, 5);
  // PocetSpusteni2 goes from its default 0 to 1.
  n.Zmen(TNKlice::PocetSpusteni2, n.Cti(TNKlice::PocetSpusteni2) + 1);
  EXPECT_TRUE(n.ZmenUtf8(TNKlice::Prijemce, "777123456"));
  EXPECT_TRUE(n.ZmenUtf8(TNKlice::TextZpravy, text));
  n.Zmen(TNKlice::SMSmanagerSenderID, 2);

  // What the window and its pages called on the store itself before.
  TNSetup direct;
  // The same changes made directly on a store, each with the type code of its default. The two new
  // texts get codes 50 and 51.
  direct.SetInt("PoziceFastu", 3, kSetupInt8);
  direct.SetInt("SirkaSidebaru", 250, kSetupInt16);
  direct.SetBool("PovolitZvuk", !direct.GetBool("PovolitZvuk"));
  direct.SetBool("Maximalizovano", true);
  direct.SetInt("OknoX", -20, kSetupInt32);
  direct.SetInt("Brana", 5, kSetupInt16);
  direct.SetInt("PocetSpusteni2", direct.GetInt("PocetSpusteni2") + 1, kSetupInt32);
  direct.SetText("Prijemce", "777123456", kSetupText8);
  direct.SetText("TextZpravy", TNText::FromUtf8(text), kSetupText16);
  direct.SetInt("SMSmanagerSenderID", 2, kSetupInt8);

  // And the file written out by hand.
  std::string expected =
      WholeFile(2, Item(50, "Prijemce", Txt("777123456", 8)) +
                       Item(51, "TextZpravy", Txt(TNText::FromUtf8(text).Str(), 16)));
  // Each changed default keeps its place and width; only its value bytes differ.
  ReplaceDefault(expected, 1, "PoziceFastu", 1, 3);
  ReplaceDefault(expected, 2, "SirkaSidebaru", 180, 250);
  ReplaceDefault(expected, 4, "PovolitZvuk", 1, 0);
  ReplaceDefault(expected, 4, "Maximalizovano", 0, 1);
  ReplaceDefault(expected, 3, "OknoX", -1, -20);
  ReplaceDefault(expected, 2, "Brana", 0, 5);
  ReplaceDefault(expected, 3, "PocetSpusteni2", 0, 1);
  ReplaceDefault(expected, 1, "SMSmanagerSenderID", 0, 2);

  const std::string stored = SaveBytes(*k.setup);
  // Both the API and the direct calls must give this same file.
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(SaveBytes(direct), expected);

  // Read back as the keys' types.
  EXPECT_FALSE(n.Cti(TNKlice::PovolitZvuk));
  EXPECT_EQ(n.Cti(TNKlice::OknoX), -20);
  EXPECT_EQ(n.Cti(TNKlice::PocetSpusteni2), 1);
  EXPECT_EQ(n.CtiUtf8(TNKlice::TextZpravy), text);
  EXPECT_EQ(n.Cti(TNKlice::Prijemce).Str(), "777123456");
  // The encoded read through the API must equal the store's own GetTextEncoded for the same key.
  EXPECT_EQ(n.CtiKodovane(TNKlice::TextZpravy).Str(), k.setup->GetTextEncoded("TextZpravy").Str());
}

TEST(Setup, ProtectedValuesThroughTheSettingsApiAreStoredAsTheStoreStoresThem) {
  TNKontext k;
  TNNastaveni& n = *k.nastaveni;
  // The API hands the password to the store, which protects it before saving.
  EXPECT_TRUE(n.ZmenUtf8(TNKlice::SmsUcet_Pass, "tajne"));
  EXPECT_EQ(n.CtiUtf8(TNKlice::SmsUcet_Pass), "tajne");
  EXPECT_FALSE(HoldsText(SaveBytes(*k.setup), "tajne"));
  // A value too long for its stored form is refused and the old one kept, as SetText does.
  EXPECT_FALSE(n.Zmen(TNKlice::SMSmanagerPass, TNString(std::string(70000, 'p').c_str())));
  // The key never held a value, so the kept old value is empty.
  EXPECT_TRUE(n.Cti(TNKlice::SMSmanagerPass).IsEmpty());
}

TEST(Setup, ANumberKeepsTheIntegerCodeItsItemHasInTheFile) {
  struct Case {
    const char* label;
    uint8_t before;  // 0: the fresh default (a byte)
    TNSetupType otherwise;
    uint8_t after;
  };
  const Case cases[] = {
      {"fresh byte", 0, kSetupInt32, kSetupInt8},
      {"a wider code from an older file", kSetupInt32, kSetupInt32, kSetupInt32},
      {"a word", kSetupInt16, kSetupInt8, kSetupInt16},
      {"a switch is an integer code too", kSetupBool, kSetupInt32, kSetupBool},
      {"held as a text: the code given", kSetupText8, kSetupInt32, kSetupInt32},
      {"held as a text: another code given", kSetupText8, kSetupInt8, kSetupInt8},
  };
  for (const Case& c : cases) {
    TNSetup s;
    // Gives the item its earlier code, as an integer 0 or as the text "1".
    if (TNSetupItem::IsIntType(c.before)) s.SetInt("VodafoneSenderID", 0, c.before);
    if (TNSetupItem::IsTextType(c.before)) s.SetText("VodafoneSenderID", "1", c.before);
    // Writes 1, keeping an integer code the item already has and using `otherwise` only when the
    // item holds text. For example, the fresh default is code 1, so 1 is stored as a byte although
    // kSetupInt32 is given.
    ZmenVKoduSouboru(s, TNKlice::VodafoneSenderID, 1, c.otherwise);
    EXPECT_EQ(s.GetType("VodafoneSenderID"), c.after) << c.label;
    // The value reads as 1 whatever code it ended up with.
    EXPECT_EQ(Cti(s, TNKlice::VodafoneSenderID), 1) << c.label;
  }
}

TEST(Setup, ANumberKeyReadAsATextIsEmptyUnlessTheFileHoldsItAsOne) {
  TNSetup s;
  // While the number is held as an integer, reading it as text gives empty text, plain or encoded.
  Zmen(s, TNKlice::SmsUcet_ID, 42);
  EXPECT_EQ(Cti(s, TNKlice::SmsUcet_ID), 42);
  EXPECT_TRUE(CtiJakoText(s, TNKlice::SmsUcet_ID).IsEmpty());
  EXPECT_TRUE(CtiJakoTextKodovane(s, TNKlice::SmsUcet_ID).IsEmpty());
  // Once the item holds text, that text reads back, and its space is encoded as '+'.
  s.SetText("SmsUcet_ID", "4 2", kSetupText8);
  EXPECT_EQ(CtiJakoText(s, TNKlice::SmsUcet_ID).Str(), "4 2");
  EXPECT_EQ(CtiJakoTextKodovane(s, TNKlice::SmsUcet_ID).Str(), "4+2");
}

TEST(Setup, TheKeyTableNamesEveryDefaultWithItsStoredType) {
  TNSetup fresh;
  int defaults = 0;
  std::vector<std::string> seen;
  for (const TNPopisKlice& klic : TNKlice::kVsechny) {
    const std::string name = klic.nazev;
    // No key may be listed twice in the table.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), name), 0) << name << " listed twice";
    seen.push_back(name);
    // Keys that are not defaults of a fresh store are skipped; only defaults have their type
    // compared.
    if (fresh.Find(klic.nazev) < 0) continue;
    ++defaults;
    EXPECT_EQ(fresh.GetType(klic.nazev), klic.typ) << name;
  }
  // Since no key is listed twice, this equality with the 49 defaults means every default appears
  // in the table.
  EXPECT_EQ(defaults, fresh.Count());
}

}  // namespace
