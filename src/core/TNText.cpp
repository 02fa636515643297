// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TNText.h"

#include <array>
#include <cstdint>

namespace {

// Windows-1250 bytes 0x80-0xFF as Unicode code points. The five bytes the code page leaves
// unassigned (81, 83, 88, 90, 98) stand for the C1 controls of the same number, so every byte
// survives a round trip.
constexpr uint16_t kHigh[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// ISO-8859-2 bytes 0xA0-0xBF as Unicode code points; from 0xC0 up it agrees with Windows-1250.
constexpr uint16_t kLatin2[32] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,  // A0
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,  // A8
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,  // B0
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,  // B8
};

constexpr uint32_t kReverseSize = 0x2200;  // above the highest code point of the table

// Code point -> byte for everything below kReverseSize; 0 means "not in the code page".
struct Reverse {
  std::array<uint8_t, kReverseSize> map{};
  constexpr Reverse() {
    for (uint32_t i = 0; i < 128; ++i) map[i] = static_cast<uint8_t>(i);
    for (uint32_t i = 0; i < 128; ++i) map[kHigh[i]] = static_cast<uint8_t>(0x80 + i);
  }
};
constexpr Reverse kReverse;

void PutUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

namespace TNText {

std::string Utf8ToCp1250(std::string_view utf8, bool* lossy) {
  std::string out;
  out.reserve(utf8.size());
  bool lost = false;
  const size_t n = utf8.size();
  size_t i = 0;
  while (i < n) {
    const uint8_t b = static_cast<uint8_t>(utf8[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // Decode one sequence; anything malformed (stray continuation, overlong form, surrogate,
    // cut short) counts as one unmappable character and we resume at the next byte.
    uint32_t cp = 0;
    size_t extra = 0;
    uint32_t min = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      cp = b & 0x1F;
      extra = 1;
      min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      cp = b & 0x0F;
      extra = 2;
      min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      cp = b & 0x07;
      extra = 3;
      min = 0x10000;
    } else {
      out.push_back('?');
      lost = true;
      ++i;
      continue;
    }
    bool ok = false;
    size_t k = 1;  // lead byte plus the continuation bytes that fit
    if (i + extra < n) {
      for (; k <= extra; ++k) {
        const uint8_t c = static_cast<uint8_t>(utf8[i + k]);
        if ((c & 0xC0) != 0x80) break;
        cp = (cp << 6) | (c & 0x3F);
      }
      ok = k > extra;
    } else {
      while (i + k < n && (static_cast<uint8_t>(utf8[i + k]) & 0xC0) == 0x80) ++k;
    }
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back('?');
      lost = true;
      i += k;
      continue;
    }
    i += extra + 1;
    const uint8_t mapped = cp < kReverseSize ? kReverse.map[cp] : 0;
    if (mapped == 0) {
      out.push_back('?');
      lost = true;
    } else {
      out.push_back(static_cast<char>(mapped));
    }
  }
  if (lossy != nullptr) *lossy = lost;
  return out;
}

std::string Cp1250ToUtf8(std::string_view cp1250) {
  std::string out;
  out.reserve(cp1250.size() + cp1250.size() / 4);
  for (char ch : cp1250) {
    const uint8_t b = static_cast<uint8_t>(ch);
    if (b < 0x80) {
      out.push_back(ch);
    } else {
      PutUtf8(out, kHigh[b - 0x80]);
    }
  }
  return out;
}

std::string Latin2ToCp1250(std::string_view latin2) {
  std::string out;
  out.reserve(latin2.size());
  for (char ch : latin2) {
    const uint8_t b = static_cast<uint8_t>(ch);
    if (b < 0x80 || b >= 0xC0) {
      out.push_back(ch);
      continue;
    }
    // 0x80-0x9F are the C1 controls; the code page keeps five of them.
    const uint32_t cp = b < 0xA0 ? b : kLatin2[b - 0xA0];
    const uint8_t mapped = kReverse.map[cp];
    out.push_back(mapped == 0 ? '?' : static_cast<char>(mapped));
  }
  return out;
}

TNString FromUtf8(std::string_view utf8, bool* lossy) {
  const std::string bytes = Utf8ToCp1250(utf8, lossy);
  return TNString(bytes.data(), static_cast<int32_t>(bytes.size()));
}

std::string ToUtf8(const TNString& text) {
  return Cp1250ToUtf8(text.View());
}

}  // namespace TNText
