#include "stores/TNCollation.h"

#include <algorithm>

namespace {

// The upper-case partner of a Windows-1250 letter; other bytes stay.
uint8_t Upper(uint8_t b) {
  if (b >= 'a' && b <= 'z') return static_cast<uint8_t>(b - 32);
  if (b >= 0xE0 && b != 0xF7 && b != 0xFF) return static_cast<uint8_t>(b - 32);
  if (b >= 0x9A && b <= 0x9F && b != 0x9B) return static_cast<uint8_t>(b - 16);
  switch (b) {
    case 0xB3:
      return 0xA3;  // ł
    case 0xB9:
      return 0xA5;  // ą
    case 0xBA:
      return 0xAA;  // ş
    case 0xBF:
      return 0xAF;  // ż
    case 0xBE:
      return 0xBC;  // ľ
    default:
      return b;
  }
}

bool Letter(uint8_t b) {
  const uint8_t u = Upper(b);
  return (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u != 0xD7 && u != 0xF7) ||
         (u >= 0x8A && u <= 0x8F && u != 0x8B) || u == 0xA3 || u == 0xA5 || u == 0xAA ||
         u == 0xAF || u == 0xBC;
}

// Letters of their own in Czech although written with a mark: Č, Ř, Š, Ž.
bool OwnLetter(uint8_t upper) {
  return upper == 0xC8 || upper == 0xD8 || upper == 0x8A || upper == 0x8E;
}

}  // namespace

TNCollation::TNCollation(const uint8_t* table) {
  std::fill(std::begin(rank_), std::end(rank_), static_cast<int16_t>(-1));
  if (!table) {
    rank_[0] = 0;
  } else {
    for (int i = kRanked - 1; i >= 0; --i) rank_[table[i]] = static_cast<int16_t>(i);
  }
  // A letter files under the plain capital that the table lists before it (Á and á under A),
  // unless it is a letter of its own; without such a capital it files under itself.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    int16_t base = rank_[b];
    const uint8_t upper = Upper(byte);
    if (table && rank_[b] >= 0 && Letter(byte)) {
      for (int i = rank_[b]; i >= 0; --i) {
        const uint8_t t = table[i];
        if (!Letter(t)) break;
        if (OwnLetter(Upper(t)) && Upper(t) != upper) continue;  // Č between C and Ć
        if ((t >= 'A' && t <= 'Z') || (OwnLetter(t) && Upper(t) == t)) {
          base = static_cast<int16_t>(i);
          break;
        }
      }
    }
    letter_[b] = base;
    accent_[b] = rank_[upper] >= 0 ? rank_[upper] : rank_[b];
  }
  digraph_ = table && rank_['C'] >= 0 && rank_['H'] >= 0 && rank_['h'] >= 0;
}

TNCollation::Key TNCollation::Unit(const uint8_t* p, int32_t length, int32_t& i) const {
  const uint8_t b = p[i++];
  // Czech files "ch" under its own letter after h.
  if (digraph_ && (b == 'C' || b == 'c') && i < length && (p[i] == 'h' || p[i] == 'H')) {
    const bool upperH = p[i++] == 'H';
    const int ch = letter_['H'] * 4 + 1;
    return {ch, ch, rank_['h'] * 4 + (b == 'c' ? 3 : upperH ? 1 : 2)};  // CH, Ch, ch
  }
  return {letter_[b] * 4, accent_[b] * 4, rank_[b] * 4};
}

int TNCollation::Compare(const TNString& a, const TNString& b) const {
  const int32_t la = a.Length();
  const int32_t lb = b.Length();
  // Both buffers keep a zero byte after the text: the shorter text's terminator takes part.
  const auto* pa = reinterpret_cast<const uint8_t*>(a.c_str());
  const auto* pb = reinterpret_cast<const uint8_t*>(b.c_str());
  // Letters first, then their marks, then the table's own order (case).
  for (int level = 0; level < 3; ++level) {
    int32_t i = 0;
    int32_t j = 0;
    while (i < la || j < lb) {
      const Key ka = Unit(pa, la, i);
      const Key kb = Unit(pb, lb, j);
      const int d = level == 0   ? ka.letter - kb.letter
                    : level == 1 ? ka.accent - kb.accent
                                 : ka.rank - kb.rank;
      if (d != 0) return d;
      if (i > la || j > lb) break;  // a terminator compared equal
    }
  }
  return 0;
}
