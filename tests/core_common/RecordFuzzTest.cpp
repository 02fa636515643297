// SPDX-License-Identifier: GPL-3.0-or-later
// Random and cut-short input for the record readers; run under the sanitizers, a read past the
// bytes is a crash, and the position checks catch a reader that skips more than it should.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/TNCommon.h"
#include "core/TNRecord.h"
#include "core/TNString.h"
#include "core/TNTime.h"

namespace {

// Reads one contact record the way the contacts file lays it out; false at the first failed read.
bool ReadContact(TNRecordReader& in) {
  TNString text;
  TNTime birth;
  // Integer and boolean reads give 0 or false on a short input instead of a failure result, so
  // their values are ignored here and the Failed check at the end catches them.
  in.ReadInt(4);
  // Each text uses a complemented length prefix of 8, 32 or 16 bits, matching the width ValidFile
  // writes for the same field; a mismatch would shift every later field to the wrong offset.
  if (!text.ReadFrom(in, true, 8, true)) return false;
  in.ReadInt(1);
  if (!birth.ReadDate(in)) return false;
  in.ReadBool();
  if (!text.ReadFrom(in, true, 32, true)) return false;
  in.ReadInt(2);
  if (!text.ReadFrom(in, true, 8, true)) return false;
  in.ReadInt(2);
  if (!text.ReadFrom(in, true, 8, true)) return false;
  if (!text.ReadFrom(in, true, 16, true)) return false;
  return !in.Failed();
}

// Builds a contacts file of identical contacts after the header and three 4-byte integers, the
// middle one being the count ReadFile loops over; each contact's fields follow ReadContact's order
// and widths.
std::string ValidFile(int contacts) {
  TNRecordWriter out;
  TNCommon::WriteHeader("QuenlorContacts", 1, out);
  out.WriteInt(0, 4);
  out.WriteInt(contacts, 4);
  out.WriteInt(contacts + 1, 4);
  for (int i = 0; i < contacts; ++i) {
    TNTime birth;
    out.WriteInt(i + 1, 4);
    TNString("Jana Nováková").WriteTo(out, true, 8, true);
    out.WriteInt(2, 1);
    birth.WriteDate(out);
    out.WriteBool(true);
    // An empty text under a 32-bit prefix is just four zero bytes.
    TNString("").WriteTo(out, true, 32, true);
    out.WriteInt(3, 2);
    TNString("777123456").WriteTo(out, true, 8, true);
    out.WriteInt(4, 2);
    TNString("jana@example.org").WriteTo(out, true, 8, true);
    TNString("poznámka").WriteTo(out, true, 16, true);
  }
  return out.Bytes();
}

// Returns the number of whole contacts read.
int ReadFile(const std::string& bytes) {
  TNRecordReader in(bytes);
  // Gives -1 when the header does not carry the expected name with version 1, which also covers a
  // cut inside the header.
  if (TNCommon::ReadHeader("QuenlorContacts", in) != 1) return -1;
  in.ReadInt(4);
  const int32_t count = in.ReadInt(4);
  in.ReadInt(4);
  int read = 0;
  // Stops at the first failed field, so a contact cut short is not counted.
  for (int32_t i = 0; i < count && !in.Failed(); ++i) {
    if (!ReadContact(in)) break;
    EXPECT_LE(in.Position(), bytes.size());
    ++read;
  }
  EXPECT_LE(in.Position(), bytes.size());
  return read;
}

TEST(RecordFuzz, EveryCutOfAValidFileStopsInsideTheBytes) {
  const std::string full = ValidFile(3);
  ASSERT_EQ(ReadFile(full), 3);
  // Every proper prefix, from empty to one byte short, must read fewer than three contacts: a cut
  // in the header gives -1, a cut inside the third contact gives 2.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    const std::string part = full.substr(0, cut);
    const int read = ReadFile(part);
    EXPECT_LT(read, 3) << "cut at " << cut;
  }
}

TEST(RecordFuzz, RandomBytesNeverReadPastTheEnd) {
  // A fixed seed makes each round repeat the same bytes and operations, so a failing round number
  // can be replayed.
  std::mt19937 rng(20261215u);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> size(0, 96);
  std::uniform_int_distribution<int> op(0, 9);
  // 7 is no valid prefix width, so those text reads must fail.
  const int widths[] = {8, 16, 24, 32, 7};
  for (int round = 0; round < 50000; ++round) {
    std::string bytes(static_cast<size_t>(size(rng)), '\0');
    for (char& c : bytes) c = static_cast<char>(byte(rng));
    // Small length prefixes now and then, so texts are also read whole.
    if (!bytes.empty() && round % 3 == 0) bytes[0] = static_cast<char>(bytes[0] & 0x1F);
    TNRecordReader in(bytes);
    // At most 24 operations per round, stopping once the input is used up.
    for (int step = 0; step < 24 && in.Remaining() > 0; ++step) {
      const size_t before = in.Position();
      TNString text;
      TNTime t;
      bool ok = false;
      size_t expected = 0;
      const int kind = op(rng);
      switch (kind) {
        case 0:
        case 1: {
          const int bits = widths[static_cast<size_t>(step) % 5];
          ok = text.ReadFrom(in, true, bits, (round & 1) != 0);
          // A whole prefixed text moves by its prefix bytes plus its length, e.g. 16 bits and 5
          // characters give 7.
          expected = ok ? static_cast<size_t>(bits / 8 + text.Length()) : 0;
          break;
        }
        case 2: {
          // Lengths run from -8 to 247, so negative and too-long raw reads are both tried, and a
          // failed one must not move.
          const int32_t length = byte(rng) - 8;
          ok = text.ReadFrom(in, false, 0, true, length);
          expected = ok ? static_cast<size_t>(length) : 0;
          break;
        }
        case 3:
          ok = t.ReadDate(in);
          expected = ok ? 4 : 0;
          break;
        case 4:
          ok = t.ReadTime(in, true, true);
          expected = ok ? 5 : 0;
          break;
        case 5:
          ok = t.ReadDateTime(in, step % 2 == 0, step % 3 == 0);
          // Six bytes of date and time, one more with seconds and two more with milliseconds: step
          // 0 asks for both and expects 9.
          expected = ok ? 6u + (step % 2 == 0) + 2u * (step % 3 == 0) : 0;
          break;
        case 6:
          // How far a header read gets depends on where its name stops matching, so only the
          // bounds check applies.
          TNCommon::ReadHeader("QuenlorAppSetup", in);
          ok = true;
          expected = in.Position() - before;  // checked against the bounds below
          break;
        case 7: {
          const int n = 1 + step % 4;
          // ReadInt gives no failure result, so success is judged from the remaining bytes
          // beforehand; a short read must not move.
          ok = in.Remaining() >= static_cast<size_t>(n);
          in.ReadInt(n);
          expected = ok ? static_cast<size_t>(n) : 0;
          break;
        }
        case 8:
          ok = in.Remaining() >= 1;
          in.ReadBool();
          expected = ok ? 1 : 0;
          break;
        default: {
          char sink[16];
          const size_t n = static_cast<size_t>(step % 16);
          ok = in.ReadBytes(sink, n);
          expected = ok ? n : 0;
          break;
        }
      }
      ASSERT_LE(in.Position(), bytes.size()) << "round " << round << " op " << kind;
      // A failed prefixed text read may already have consumed its prefix, so its move is left to
      // the bounds check alone.
      if (kind != 6 && !(kind <= 1 && !ok)) {
        ASSERT_EQ(in.Position() - before, expected) << "round " << round << " op " << kind;
      }
    }
  }
}

}  // namespace
