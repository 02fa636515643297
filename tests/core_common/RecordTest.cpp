// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestEnv.h"
#include "core/TNCommon.h"
#include "core/TNRecord.h"
#include "core/TNString.h"
#include "core/TNTime.h"

namespace {

// Renders bytes as upper-case hex pairs separated by single spaces, e.g. bytes 1 and 0 give "01
// 00", so expected encodings read like the tables below.
std::string Hex(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

// A value written at width n, the exact bytes expected, and what ReadInt returns for those bytes.
struct IntCase {
  int32_t value;
  int n;
  const char* hex;
  int32_t readBack;
};

TEST(RecordPrimitives, IntegersAreLittleEndianWithoutSignExtension) {
  // Writes keep only the low n bytes, least significant first, and reads of widths 1 to 3
  // zero-extend: -1 in two bytes comes back as 65535 and 256 in one byte as 0; only width 4
  // returns negative values.
  const IntCase cases[] = {
      {0, 1, "00", 0},
      {255, 1, "FF", 255},
      {-1, 1, "FF", 255},
      {256, 1, "00", 0},
      {-1, 2, "FF FF", 65535},
      {0x1234, 2, "34 12", 0x1234},
      {0x123456, 3, "56 34 12", 0x123456},
      {-1, 3, "FF FF FF", 0xFFFFFF},
      {-1, 4, "FF FF FF FF", -1},
      {0x7FFFFFFF, 4, "FF FF FF 7F", 0x7FFFFFFF},
      {INT32_MIN, 4, "00 00 00 80", INT32_MIN},
      {1000000, 4, "40 42 0F 00", 1000000},
  };
  for (const IntCase& c : cases) {
    TNRecordWriter out;
    TNCommon::WriteInt(c.value, c.n, out);
    EXPECT_EQ(Hex(out.Bytes()), c.hex) << c.value << " in " << c.n;
    TNRecordReader in(out.Bytes());
    EXPECT_EQ(TNCommon::ReadInt(c.n, in), c.readBack) << c.value << " in " << c.n;
    // Each round trip must use exactly n bytes.
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0u);
  }
}

TEST(RecordPrimitives, BooleansReadAnyNonZeroByteAsTrue) {
  TNRecordWriter out;
  out.WriteBool(true);
  out.WriteBool(false);
  EXPECT_EQ(Hex(out.Bytes()), "01 00");
  // Bytes 2 and 0xFF read as true; the fifth read finds no byte, returns false and marks the
  // reader failed.
  TNRecordReader in(std::string("\x01\x00\x02\xFF", 4));
  EXPECT_TRUE(in.ReadBool());
  EXPECT_FALSE(in.ReadBool());
  EXPECT_TRUE(in.ReadBool());
  EXPECT_TRUE(in.ReadBool());
  EXPECT_FALSE(in.Failed());
  EXPECT_FALSE(in.ReadBool());
  EXPECT_TRUE(in.Failed());
}

TEST(RecordPrimitives, ReadsPastTheEndYieldZeroAndReadNothing) {
  TNRecordReader in(std::string("\x01\x02\x03", 3));
  // A 4-byte read of 3 bytes fails without moving the position.
  EXPECT_EQ(in.ReadInt(4), 0);
  EXPECT_TRUE(in.Failed());
  EXPECT_EQ(in.Position(), 0u);
  // The bytes that are there can still be read.
  EXPECT_EQ(in.ReadInt(2), 0x0201);
  char buffer[4] = {'x', 'x', 'x', 'x'};
  // Only one byte remains, so the 2-byte copy fails and leaves the buffer untouched.
  EXPECT_FALSE(in.ReadBytes(buffer, 2));
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(in.Remaining(), 1u);
  EXPECT_TRUE(in.ReadBytes(buffer, 1));
  EXPECT_EQ(buffer[0], 3);
  // At the end a further read returns 0.
  EXPECT_EQ(in.ReadInt(1), 0);
  // Widths other than 1..4 are no read at all.
  TNRecordReader wide(std::string(8, '\x01'));
  EXPECT_EQ(wide.ReadInt(5), 0);
  EXPECT_EQ(wide.ReadInt(0), 0);
  EXPECT_TRUE(wide.Failed());
  EXPECT_EQ(wide.Position(), 0u);
  TNRecordWriter out;
  // The writer likewise emits nothing for those widths.
  out.WriteInt(7, 5);
  out.WriteInt(7, 0);
  EXPECT_TRUE(out.Bytes().empty());
}

TEST(RecordHeader, SetupHeaderBytes) {
  TNRecordWriter out;
  TNCommon::WriteHeader("QuenlorAppSetup", 2, out);
  // The header is a 2-byte little-endian name length (15 here), the name bytes uncomplemented,
  // then a 2-byte version.
  EXPECT_EQ(out.Bytes(),
            std::string("\x0F\x00", 2) + "QuenlorAppSetup" + std::string("\x02\x00", 2));
  TNRecordReader in(out.Bytes());
  EXPECT_EQ(TNCommon::ReadHeader("QuenlorAppSetup", in), 2);
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(RecordHeader, MismatchesAndShortHeadersGiveZero) {
  TNRecordWriter contacts;
  TNCommon::WriteHeader("QuenlorContacts", 1, contacts);
  const std::string full = contacts.Bytes();
  struct Case {
    std::string bytes;
    const char* expected;
    int32_t version;
  };
  // Any name other than the exact one written gives 0, including a shorter prefix of it and the
  // empty name, as does any cut through name or version; a length of 65535 with only seven name
  // bytes must not read past the end.
  const Case cases[] = {
      {full, "QuenlorContacts", 1},
      {full, "QuenlorSMSArchive", 0},
      {full, "QuenlorContact", 0},
      {full, "", 0},
      {full.substr(0, full.size() - 1), "QuenlorContacts", 0},  // version cut short
      {full.substr(0, 5), "QuenlorContacts", 0},                // name cut short
      {full.substr(0, 1), "QuenlorContacts", 0},
      {std::string(), "QuenlorContacts", 0},
      {std::string("\xFF\xFF", 2) + "Quenlor", "QuenlorContacts", 0},  // length past the end
  };
  for (const Case& c : cases) {
    TNRecordReader in(c.bytes);
    EXPECT_EQ(TNCommon::ReadHeader(c.expected, in), c.version)
        << Hex(c.bytes) << " as " << c.expected;
    EXPECT_LE(in.Position(), c.bytes.size());
  }
  // On a name mismatch the version is not read.
  TNRecordReader in(full);
  EXPECT_EQ(TNCommon::ReadHeader("QuenlorXXXXXXXX", in), 0);
  // The length and name are consumed regardless, leaving exactly the two version bytes.
  EXPECT_EQ(in.Remaining(), 2u);
}

// A text, the prefix width in bits, and the exact bytes expected.
struct TextCase {
  std::string text;
  int bits;
  std::string hex;
};

TEST(RecordText, PrefixedComplementedForms) {
  // The prefix holds the length little-endian in bits/8 bytes and each data byte is stored bitwise
  // inverted: 'A' (0x41) becomes 0xBE and 0xFF becomes 0x00.
  const TextCase cases[] = {
      {"A", 8, "01 BE"},
      {"", 8, "00"},
      {"", 16, "00 00"},
      {"", 24, "00 00 00"},
      {"", 32, "00 00 00 00"},
      {"AB", 16, "02 00 BE BD"},
      {std::string("\x00\xFF\xF8", 3), 32, "03 00 00 00 FF 00 07"},
      {"ok", 24, "02 00 00 90 94"},
  };
  for (const TextCase& c : cases) {
    TNString text(c.text.data(), static_cast<int32_t>(c.text.size()));
    TNRecordWriter out;
    ASSERT_TRUE(text.WriteTo(out, true, c.bits, true));
    EXPECT_EQ(Hex(out.Bytes()), c.hex) << c.bits;
    TNRecordReader in(out.Bytes());
    // Starts non-empty so the check shows a successful read replaces the old value, even with the
    // empty text.
    TNString back("old");
    ASSERT_TRUE(back.ReadFrom(in, true, c.bits, true));
    EXPECT_EQ(back.Str(), c.text);
    EXPECT_EQ(in.Remaining(), 0u);
  }
}

TEST(RecordText, RawFormsAndBadWidths) {
  TNString text("Hi");
  TNRecordWriter out;
  // Raw writes carry no prefix; with complement false the bytes go out as they are, so "Hi" is 48
  // 69 plain and B7 96 inverted.
  ASSERT_TRUE(text.WriteTo(out, false, 0, false));
  ASSERT_TRUE(text.WriteTo(out, true, 8, false));
  ASSERT_TRUE(text.WriteTo(out, false, 0, true));
  // A width of 12, or a prefixed write of width 0, fails and writes nothing, as the final byte
  // string shows.
  EXPECT_FALSE(text.WriteTo(out, true, 12, true));
  EXPECT_FALSE(text.WriteTo(out, true, 0, false));
  EXPECT_EQ(Hex(out.Bytes()), "48 69 02 48 69 B7 96");

  TNRecordReader in(out.Bytes());
  TNString a, b, c;
  // An invalid width fails before any byte is taken.
  EXPECT_FALSE(a.ReadFrom(in, true, 7, false));
  EXPECT_EQ(in.Position(), 0u);
  // A raw read has no prefix, so the length comes as the fifth argument.
  ASSERT_TRUE(a.ReadFrom(in, false, 0, false, 2));
  ASSERT_TRUE(b.ReadFrom(in, true, 8, false));
  ASSERT_TRUE(c.ReadFrom(in, false, 0, true, 2));
  EXPECT_EQ(a.Str(), "Hi");
  EXPECT_EQ(b.Str(), "Hi");
  EXPECT_EQ(c.Str(), "Hi");
  EXPECT_FALSE(in.Failed());
}

TEST(RecordText, TooLongTextIsCutSoPrefixAndDataAgree) {
  struct Case {
    int32_t length;
    int bits;
    int32_t stored;
  };
  // An 8-bit prefix caps the stored text at 255 bytes and a 16-bit one at 65535, while 24 and 32
  // bits keep all 70000.
  const Case cases[] = {{255, 8, 255},      {256, 8, 255},      {300, 8, 255},
                        {70000, 16, 65535}, {65535, 16, 65535}, {70000, 24, 70000},
                        {70000, 32, 70000}};
  for (const Case& c : cases) {
    std::string bytes(static_cast<size_t>(c.length), 'x');
    // The last byte differs so a cut shows in the compared text: 256 bytes store 255 x's and lose
    // the y.
    bytes.back() = 'y';
    TNString text(bytes.data(), c.length);
    TNRecordWriter out;
    ASSERT_TRUE(text.WriteTo(out, true, c.bits, true));
    const size_t prefix = static_cast<size_t>(c.bits / 8);
    EXPECT_EQ(out.Bytes().size(), prefix + static_cast<size_t>(c.stored));
    // The trailing four bytes check that the read stops right after prefix plus stored length.
    TNRecordReader in(out.Bytes() + "tail");
    TNString back;
    ASSERT_TRUE(back.ReadFrom(in, true, c.bits, true));
    EXPECT_EQ(back.Length(), c.stored);
    EXPECT_EQ(back.Str(), bytes.substr(0, static_cast<size_t>(c.stored)));
    EXPECT_EQ(in.Remaining(), 4u);
  }
}

TEST(RecordText, LengthsRunningPastTheEndStopCleanly) {
  struct Case {
    std::string bytes;
    int bits;
    size_t positionAfter;
  };
  // A complete prefix is consumed even when its length cannot be met, a cut-short prefix is not,
  // and either way the text keeps its old value.
  const Case cases[] = {
      {std::string("\x05\xBE\xBE", 3), 8, 1},           // length 5, two bytes there
      {std::string("\x01", 1), 16, 0},                  // prefix itself cut short
      {std::string(), 8, 0},                            // nothing at all
      {std::string("\xFF\xFF\xFF\x7F", 4), 32, 4},      // 2 GiB asked for, nothing there
      {std::string("\xFF\xFF\xFF\xFF", 4), 32, 4},      // negative length
      {std::string("\x00\x00\x01\x00\xBE", 5), 32, 4},  // 65536 asked for
  };
  for (const Case& c : cases) {
    TNRecordReader in(c.bytes);
    TNString text("kept");
    EXPECT_FALSE(text.ReadFrom(in, true, c.bits, true)) << Hex(c.bytes);
    EXPECT_EQ(text.Str(), "kept");
    EXPECT_EQ(in.Position(), c.positionAfter) << Hex(c.bytes);
  }
  TNRecordReader in(std::string("abc"));
  TNString raw;
  // Raw reads of more bytes than remain, or of a negative length, fail without moving and mark the
  // reader failed.
  EXPECT_FALSE(raw.ReadFrom(in, false, 0, false, 4));
  EXPECT_FALSE(raw.ReadFrom(in, false, 0, false, -1));
  EXPECT_EQ(in.Position(), 0u);
  EXPECT_TRUE(in.Failed());
}

TEST(RecordTime, FormsByteForByte) {
  TNTime t;
  t.day = 24;
  t.month = 12;
  t.year = 2026;
  t.hour = 18;
  t.minute = 5;
  t.second = 59;
  t.millisecond = 999;
  struct Case {
    bool seconds;
    bool millis;
    const char* time;
  };
  // Time is hour and minute bytes, then a seconds byte if asked and two little-endian millisecond
  // bytes if asked; 999 is E7 03.
  const Case cases[] = {{false, false, "12 05"},
                        {true, false, "12 05 3B"},
                        {false, true, "12 05 E7 03"},
                        {true, true, "12 05 3B E7 03"}};
  TNRecordWriter date;
  t.WriteDate(date);
  // A date is a day byte, a month byte and the year as two little-endian bytes.
  EXPECT_EQ(Hex(date.Bytes()), "18 0C EA 07");
  for (const Case& c : cases) {
    TNRecordWriter out;
    t.WriteTime(out, c.seconds, c.millis);
    EXPECT_EQ(Hex(out.Bytes()), c.time);
    TNRecordWriter both;
    t.WriteDateTime(both, c.seconds, c.millis);
    EXPECT_EQ(Hex(both.Bytes()), std::string("18 0C EA 07 ") + c.time);

    TNTime back;
    // Preset so the check shows that fields absent from the form are left as they were.
    back.second = 7;
    back.millisecond = 8;
    TNRecordReader in(both.Bytes());
    ASSERT_TRUE(back.ReadDateTime(in, c.seconds, c.millis));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back.day, 24);
    EXPECT_EQ(back.month, 12);
    EXPECT_EQ(back.year, 2026);
    EXPECT_EQ(back.hour, 18);
    EXPECT_EQ(back.minute, 5);
    EXPECT_EQ(back.second, c.seconds ? 59 : 7);
    EXPECT_EQ(back.millisecond, c.millis ? 999 : 8);
  }
}

TEST(RecordTime, FieldsKeepTheBytesAsRead) {
  // A corrupt date is not mended on reading; validation is the caller's business.
  TNRecordReader in(std::string("\x20\x0D\x00\x00\x63\x7F", 6));
  TNTime t;
  ASSERT_TRUE(t.ReadDate(in));
  EXPECT_EQ(t.day, 32);
  EXPECT_EQ(t.month, 13);
  EXPECT_EQ(t.year, 0);
  ASSERT_TRUE(t.ReadTime(in, false, false));
  EXPECT_EQ(t.hour, 99);
  EXPECT_EQ(t.minute, 127);
}

TEST(RecordTime, ShortInputLeavesTheValueAsItWas) {
  TNTime t;
  TNRecordWriter out;
  t.WriteDateTime(out, true, false);
  const std::string full = out.Bytes();
  // Every cut of the seven-byte date, time and seconds form fails as a whole: no field changes and
  // nothing is consumed, so the read is all or nothing.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    TNTime back;
    back.day = 9;
    back.hour = 3;
    TNRecordReader in(full.substr(0, cut));
    EXPECT_FALSE(back.ReadDateTime(in, true, false)) << cut;
    EXPECT_EQ(back.day, 9) << cut;
    EXPECT_EQ(back.hour, 3) << cut;
    EXPECT_EQ(in.Position(), 0u) << cut;
    EXPECT_TRUE(in.Failed());
  }
}

TEST(RecordFile, SettingOfTypeTwoHoldingMinusOne) {
  // One setup item as the settings store writes it: type, key, value.
  TNRecordWriter out;
  TNCommon::WriteHeader("QuenlorAppSetup", 2, out);
  out.WriteInt(1, 4);
  out.WriteInt(2, 1);
  TNString("X").WriteTo(out, true, 8, true);
  // -1 in a two-byte field is stored as FF FF and, with no sign extension, reads back as 65535.
  out.WriteInt(-1, 2);
  const std::string& bytes = out.Bytes();
  EXPECT_EQ(Hex(bytes.substr(bytes.size() - 2)), "FF FF");

  const std::string path = kurk3test::MakeTempDir("rec") + "setup.dat";
  // The saved file must hold exactly the writer's bytes, and a reader loaded from it sees the same
  // fields.
  ASSERT_TRUE(out.SaveAtomic(path));
  EXPECT_EQ(kurk3test::ReadFileBytes(path), bytes);
  TNRecordReader in;
  ASSERT_TRUE(in.LoadFile(path));
  ASSERT_EQ(TNCommon::ReadHeader("QuenlorAppSetup", in), 2);
  EXPECT_EQ(in.ReadInt(4), 1);
  EXPECT_EQ(in.ReadInt(1), 2);
  TNString key;
  ASSERT_TRUE(key.ReadFrom(in, true, 8, true));
  EXPECT_EQ(key.Str(), "X");
  EXPECT_EQ(in.ReadInt(2), 65535);
  EXPECT_FALSE(in.Failed());
}

TEST(RecordFile, LoadFileOfMissingFileFailsAndKeepsNothingStale) {
  const std::string dir = kurk3test::MakeTempDir("rec");
  TNRecordReader in(std::string("old"));
  // A missing path and a folder both fail to load.
  EXPECT_FALSE(in.LoadFile(dir + "missing.dat"));
  EXPECT_FALSE(in.LoadFile(dir));  // a folder is no file
  ASSERT_TRUE(kurk3test::WriteFileBytes(dir + "empty.dat", ""));
  // An empty file loads with nothing to read, and its header read gives 0.
  ASSERT_TRUE(in.LoadFile(dir + "empty.dat"));
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(TNCommon::ReadHeader("QuenlorContacts", in), 0);
}

TEST(RecordFile, FileExistsAndSize) {
  const std::string dir = kurk3test::MakeTempDir("rec");
  ASSERT_TRUE(kurk3test::WriteFileBytes(dir + "five", "12345"));
  ASSERT_TRUE(kurk3test::WriteFileBytes(dir + "zero", ""));
  struct Case {
    std::string path;
    bool exists;
    int64_t size;
  };
  // A folder counts as not existing and reports size 0, the same as a missing path; an empty file
  // exists with size 0.
  const Case cases[] = {
      {dir + "five", true, 5}, {dir + "zero", true, 0}, {dir + "none", false, 0}, {dir, false, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(TNCommon::FileExists(c.path), c.exists) << c.path;
    EXPECT_EQ(TNCommon::FileSize(c.path), c.size) << c.path;
  }
}

}  // namespace
