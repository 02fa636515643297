// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TNString.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// Shared two-byte empty buffer: constructing and clearing never allocate.
char kEmpty[2] = {0, 0};

struct FoldTable {
  uint8_t map[256];
  constexpr FoldTable() : map() {
    for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i);
    // Only ASCII A to Z fold. Bytes above 127 map to themselves, so case-insensitive compares
    // treat those bytes as distinct.
    for (int c = 'A'; c <= 'Z'; ++c) map[c] = static_cast<uint8_t>(c - 'A' + 'a');
  }
};
constexpr FoldTable kFold;

struct DiacriticsTable {
  uint8_t map[256];
  constexpr DiacriticsTable() : map() {
    for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i);
    // Windows-1250 letters with their plain counterparts.
    const unsigned char pairs[][2] = {
        {0xE1, 'a'}, {0xE4, 'a'}, {0xE8, 'c'}, {0xEF, 'd'}, {0xE9, 'e'}, {0xEC, 'e'}, {0xEB, 'e'},
        {0xED, 'i'}, {0xF2, 'n'}, {0xF3, 'o'}, {0xF6, 'o'}, {0xF8, 'r'}, {0x9A, 's'}, {0x9D, 't'},
        {0xFA, 'u'}, {0xF9, 'u'}, {0xFC, 'u'}, {0xFD, 'y'}, {0x9E, 'z'}, {0xC1, 'A'}, {0xC4, 'A'},
        {0xC8, 'C'}, {0xCF, 'D'}, {0xC9, 'E'}, {0xCC, 'E'}, {0xCB, 'E'}, {0xCD, 'I'}, {0xD2, 'N'},
        {0xD3, 'O'}, {0xD6, 'O'}, {0xD8, 'R'}, {0x8A, 'S'}, {0x8D, 'T'}, {0xDA, 'U'}, {0xD9, 'U'},
        {0xDC, 'U'}, {0xDD, 'Y'}, {0x8E, 'Z'}, {0x60, ' '}, {0x7E, ' '}, {0xA1, ' '}, {0xA8, ' '},
        {0xA7, ' '}};
    // Each listed byte maps to its counterpart and every other byte to itself. RemoveDiacritics
    // applies the table byte by byte, so the length never changes.
    for (const auto& p : pairs) map[p[0]] = p[1];
  }
};
constexpr DiacriticsTable kDiacritics;

inline uint8_t U(char c) {
  // Indexing the 256-entry tables with a plain char would go negative for bytes above 127 where
  // char is signed.
  return static_cast<uint8_t>(c);
}

inline bool IsUrlPlain(uint8_t c) {
  // Only ASCII letters and digits pass UrlEncode unchanged. Every other byte except space,
  // including '-', '.' and '_', becomes %XX.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

inline bool IsBlank(uint8_t c) {
  // Tab is not blank, so the trims keep it.
  return c == 0 || c == 10 || c == 13 || c == 32;
}

inline bool EqualBytes(const char* a, const char* b, int32_t n, bool caseSensitive) {
  // Both ranges must hold n bytes; nothing here checks that.
  if (caseSensitive) return std::memcmp(a, b, static_cast<size_t>(n)) == 0;
  for (int32_t i = 0; i < n; ++i)
    if (kFold.map[U(a[i])] != kFold.map[U(b[i])]) return false;
  return true;
}

// The search of TNString::Find over raw bytes; -1 when no candidate is accepted.
// The pattern holds no zero byte, so a compare that would run into the two closing zeros
// fails there; this is why candidates need the whole pattern inside the text unless a limit
// cuts the comparison short.
int32_t FindRaw(const char* d, int32_t len, const char* pat, int32_t m, int32_t start,
                bool caseSensitive, int32_t limit) {
  // An empty pattern, a start at or past the end, or too few bytes after start finds nothing. A
  // negative start counts as 0.
  if (pat == nullptr || m <= 0) return -1;
  if (start < 0) start = 0;
  if (start >= len || len - start < m) return -1;
  const bool bounded = limit > 0;
  // Last candidate whose whole pattern lies inside both the text and the bound.
  int32_t stop = len;
  // limit is the inclusive index of the last byte a full match may use; 0 or below means no bound.
  // Example: len 10, m 3, limit 5 give stop 6 and lastFull 3, so full candidates start at 0..3.
  if (bounded && limit < len) stop = limit + 1;
  const int32_t lastFull = stop - m;
  if (lastFull >= start) {
    const int32_t span = lastFull - start + m;
    if (caseSensitive) {
      // memmem scans exactly the bytes from start through the last byte any full candidate may
      // use.
      const void* hit = memmem(d + start, static_cast<size_t>(span), pat, static_cast<size_t>(m));
      if (hit != nullptr) return static_cast<int32_t>(static_cast<const char*>(hit) - d);
    } else {
      const uint8_t f0 = kFold.map[U(pat[0])];
      if (f0 < 'a' || f0 > 'z') {
        // The first byte has one form only: jump between its occurrences.
        const char* p = d + start;
        const char* const last = d + lastFull;
        while (p <= last) {
          // The scan length ends at last, so no first byte past lastFull is taken.
          p = static_cast<const char*>(std::memchr(p, f0, static_cast<size_t>(last - p + 1)));
          if (p == nullptr) break;
          if (EqualBytes(p + 1, pat + 1, m - 1, false)) return static_cast<int32_t>(p - d);
          ++p;
        }
      } else {
        // A folded letter also has an uppercase form 32 below it. Both forms are tested at every
        // candidate before the rest is compared.
        const uint8_t alt = static_cast<uint8_t>(f0 - 32);
        for (int32_t p = start; p <= lastFull; ++p) {
          const uint8_t c = U(d[p]);
          if ((c == f0 || c == alt) && EqualBytes(d + p + 1, pat + 1, m - 1, false)) return p;
        }
      }
    }
  }
  // A bound inside the text accepts a pattern that matches up to the bound and runs past it.
  if (bounded && limit < len) {
    // Continuing the example (len 10, m 3, limit 5): p runs 4..5 and compares the pattern's first
    // 2, then 1 byte, against the text up to the bound. With limit = len - 1, a pattern whose
    // start matches the text's last bytes is accepted the same way.
    int32_t p = lastFull + 1;
    if (p < start) p = start;
    for (; p <= limit; ++p)
      if (EqualBytes(d + p, pat, limit - p + 1, caseSensitive)) return p;
  }
  return -1;
}

// Digits in order, negative when the first byte is '-'; wraps like 32-bit arithmetic.
int32_t LenientValue(const char* text, int32_t len) {
  if (text == nullptr || len <= 0) return 0;
  uint32_t v = 0;
  for (int32_t i = 0; i < len; ++i) {
    const uint8_t c = U(text[i]);
    // Every non-digit byte is skipped wherever it stands, so "1a2" gives 12, "5-" gives 5 and "-5"
    // gives -5. The unsigned arithmetic wraps instead of overflowing.
    if (c >= '0' && c <= '9') v = v * 10u + static_cast<uint32_t>(c - '0');
  }
  if (text[0] == '-') v = 0u - v;
  return static_cast<int32_t>(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Storage

TNString::TNString() : data_(kEmpty) {}

TNString::TNString(const char* text) : data_(kEmpty) {
  Assign(text);
}

TNString::TNString(const char* bytes, int32_t count) : data_(kEmpty) {
  AssignBytes(bytes, count);
}

// The copy starts on kEmpty, so AssignBytes allocates its own buffer; the tags and search fields
// are copied along with the bytes.
TNString::TNString(const TNString& other)
    : tag1(other.tag1),
      tag2(other.tag2),
      mark(other.mark),
      found(other.found),
      elementStart(other.elementStart),
      elementEnd(other.elementEnd),
      data_(kEmpty) {
  AssignBytes(other.data_, other.length_);
}

TNString::TNString(TNString&& other) noexcept
    : tag1(other.tag1),
      tag2(other.tag2),
      mark(other.mark),
      found(other.found),
      elementStart(other.elementStart),
      elementEnd(other.elementEnd),
      data_(other.data_),
      length_(other.length_),
      capacity_(other.capacity_) {
  // The source is left empty on the shared pair, so its destructor frees nothing. No allocation
  // happens here, which lets the move be noexcept.
  other.data_ = kEmpty;
  other.length_ = 0;
  other.capacity_ = 0;
}

TNString& TNString::operator=(const TNString& other) {
  if (this != &other) {
    AssignBytes(other.data_, other.length_);
    tag1 = other.tag1;
    tag2 = other.tag2;
    mark = other.mark;
    found = other.found;
    elementStart = other.elementStart;
    elementEnd = other.elementEnd;
  }
  return *this;
}

TNString& TNString::operator=(TNString&& other) noexcept {
  if (this != &other) {
    // kEmpty is static storage and must never reach free; every owned buffer comes from malloc,
    // calloc or realloc.
    if (data_ != kEmpty) std::free(data_);
    data_ = other.data_;
    length_ = other.length_;
    capacity_ = other.capacity_;
    tag1 = other.tag1;
    tag2 = other.tag2;
    mark = other.mark;
    found = other.found;
    elementStart = other.elementStart;
    elementEnd = other.elementEnd;
    other.data_ = kEmpty;
    other.length_ = 0;
    other.capacity_ = 0;
  }
  return *this;
}

TNString::~TNString() {
  if (data_ != kEmpty) std::free(data_);
}

bool TNString::Reserve(int32_t n) {
  if (n < 0) return false;
  if (n <= capacity_) return true;
  // Room to grow by half again, so appending a byte at a time stays linear.
  int64_t want = static_cast<int64_t>(capacity_) + capacity_ / 2;
  if (want < n) want = n;
  if (want < 14) want = 14;
  // The cap keeps want + 2 within int32_t; a request above it fails.
  if (want > INT32_MAX - 2) want = INT32_MAX - 2;
  if (want < n) return false;
  char* fresh =
      static_cast<char*>(data_ == kEmpty ? std::malloc(static_cast<size_t>(want) + 2)
                                         : std::realloc(data_, static_cast<size_t>(want) + 2));
  if (fresh == nullptr) return false;
  if (data_ == kEmpty) {
    fresh[0] = 0;
    fresh[1] = 0;
  }
  data_ = fresh;
  capacity_ = static_cast<int32_t>(want);
  return true;
}

char* TNString::Data() {
  // Never hand out the shared empty pair for writing.
  if (data_ == kEmpty) {
    // 16 bytes match Reserve's minimum of 14 plus the two zeros, and calloc makes them the empty
    // text's closing zeros.
    char* own = static_cast<char*>(std::calloc(16, 1));
    if (own != nullptr) {
      data_ = own;
      capacity_ = 14;
    }
  }
  return data_;
}

bool TNString::SetLength(int32_t n) {
  if (n < 0) return false;
  // Whenever data_ is the shared pair, length_ is 0, so this early return keeps a zero length from
  // writing into it.
  if (n == length_) return true;
  if (!Reserve(n)) return false;
  // Growing fills the new bytes with zeros: "ab" set to 4 holds a, b, 0, 0 with length 4.
  // Shrinking keeps the buffer and its capacity.
  if (n > length_) std::memset(data_ + length_, 0, static_cast<size_t>(n - length_));
  length_ = n;
  data_[n] = 0;
  data_[n + 1] = 0;
  return true;
}

bool TNString::AssignBytes(const char* bytes, int32_t count) {
  if (bytes == nullptr || count <= 0) {
    // Only an owned buffer can have length_ above 0, so the zeros are written only then and the
    // shared pair is left alone. The capacity is kept for reuse.
    if (length_ > 0) {
      length_ = 0;
      data_[0] = 0;
      data_[1] = 0;
    }
    return true;
  }
  // The source may lie in our own buffer; it shrinks or stays, so no reallocation moves it.
  const bool inside = bytes >= data_ && bytes < data_ + capacity_ + 2;
  // inside covers the closing zeros too. memmove handles a source that starts inside the text, as
  // TrimLeft and TrimChars pass.
  if (inside) {
    std::memmove(data_, bytes, static_cast<size_t>(count));
  } else {
    if (!Reserve(count)) return false;
    std::memcpy(data_, bytes, static_cast<size_t>(count));
  }
  length_ = count;
  data_[count] = 0;
  data_[count + 1] = 0;
  return true;
}

bool TNString::Assign(const char* text) {
  if (text == nullptr) return AssignBytes(nullptr, 0);
  const size_t n = std::strlen(text);
  // A text too long for the length type fails and leaves the current content.
  if (n > static_cast<size_t>(INT32_MAX - 2)) return false;
  return AssignBytes(text, static_cast<int32_t>(n));
}

bool TNString::AssignFrom(const TNString& other) {
  if (this == &other) return true;
  return AssignBytes(other.data_, other.length_);
}

void TNString::Clear() {
  if (data_ != kEmpty) {
    // The buffer, closing bytes included, is zeroed before it is freed, so the released memory no
    // longer holds the text. Unlike assigning an empty text, Clear also resets every tag and
    // search field.
    std::memset(data_, 0, static_cast<size_t>(capacity_) + 2);
    std::free(data_);
  }
  data_ = kEmpty;
  length_ = 0;
  capacity_ = 0;
  tag1 = 0;
  tag2 = 0;
  mark = 0;
  found = 0;
  elementStart = 0;
  elementEnd = 0;
}

bool TNString::Fill(uint8_t byte) {
  if (length_ > 0) std::memset(data_, byte, static_cast<size_t>(length_));
  return true;
}

bool TNString::SetAt(uint8_t byte, int32_t position) {
  if (position < 0 || position >= length_) return false;
  data_[position] = static_cast<char>(byte);
  return true;
}

void TNString::AppendChar(uint8_t byte) {
  // At the maximum length, or when memory runs out, the byte is dropped without any sign.
  if (length_ == INT32_MAX - 2 || !Reserve(length_ + 1)) return;
  data_[length_] = static_cast<char>(byte);
  ++length_;
  data_[length_] = 0;
  data_[length_ + 1] = 0;
}

void TNString::AppendBytes(const char* bytes, int32_t count) {
  if (bytes == nullptr || count <= 0) return;
  if (count > INT32_MAX - 2 - length_) return;
  // Appending a part of ourselves: remember where it sits, the buffer may move.
  const bool inside = bytes >= data_ && bytes < data_ + capacity_ + 2;
  const std::ptrdiff_t offset = bytes - data_;
  if (!Reserve(length_ + count)) return;
  if (inside) bytes = data_ + offset;
  // memmove lets the source overlap the bytes being written.
  std::memmove(data_ + length_, bytes, static_cast<size_t>(count));
  length_ += count;
  data_[length_] = 0;
  data_[length_ + 1] = 0;
}

void TNString::Append(const char* text, bool encode) {
  if (text == nullptr || *text == 0) return;
  const size_t n = std::strlen(text);
  if (n > static_cast<size_t>(INT32_MAX - 2)) return;
  if (!encode) {
    AppendBytes(text, static_cast<int32_t>(n));
    return;
  }
  // Only the appended part is encoded, in a copy, so the text already held is not encoded a second
  // time.
  TNString part(text, static_cast<int32_t>(n));
  part.UrlEncode();
  AppendBytes(part.data_, part.length_);
}

// ---------------------------------------------------------------------------------------------
// Searching and comparing

int32_t TNString::Find(const char* pattern, int32_t start, bool returnEnd, bool caseSensitive,
                       int32_t limit) {
  // Find returns 0 both for no match and for a match at 0, so callers test found. Example: "xab"
  // searched for "ab" with returnEnd gives 3 and found 1; searching for "q" gives 0 and found 0.
  found = 0;
  if (pattern == nullptr || *pattern == 0) return 0;
  const size_t m = std::strlen(pattern);
  if (m > static_cast<size_t>(length_)) return 0;
  const int32_t p =
      FindRaw(data_, length_, pattern, static_cast<int32_t>(m), start, caseSensitive, limit);
  if (p < 0) return 0;
  found = 1;
  return returnEnd ? p + static_cast<int32_t>(m) : p;
}

bool TNString::Equals(const char* text, bool caseSensitive) const {
  if (text == nullptr) text = "";
  const size_t n = std::strlen(text);
  if (n != static_cast<size_t>(length_)) return false;
  return EqualBytes(data_, text, length_, caseSensitive);
}

bool TNString::Like(const char* pattern, bool caseSensitive) {
  if (pattern == nullptr || *pattern == 0) return false;
  const size_t plen = std::strlen(pattern);
  if (plen > static_cast<size_t>(INT32_MAX)) return false;
  const int32_t n = static_cast<int32_t>(plen);
  const bool leading = pattern[0] == '%';
  // A trailing '%' counts only from four bytes on. So "ab%" is matched as three literal bytes,
  // "abc%" is a prefix test and "%ab%" a containment test. A leading '%' alone asks for a suffix.
  const bool trailing = n >= 4 && pattern[n - 1] == '%';
  const int32_t coreStart = leading ? 1 : 0;
  const int32_t coreLen = n - coreStart - (trailing ? 1 : 0);
  if (coreLen <= 0) return false;
  const std::string core(pattern + coreStart, static_cast<size_t>(coreLen));
  const int32_t at = Find(core.c_str(), 0, false, caseSensitive, 0);
  if (!found) return false;
  // Without '%', the core is the whole pattern, and a match of the text's own length can only be
  // the whole text.
  if (!leading && !trailing) return length_ == n;
  if (trailing && !leading) return at == 0;
  if (leading && !trailing)
    return EqualBytes(data_ + length_ - coreLen, core.data(), coreLen, caseSensitive);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Cleaning

void TNString::RemoveDiacritics() {
  for (int32_t i = 0; i < length_; ++i) data_[i] = static_cast<char>(kDiacritics.map[U(data_[i])]);
}

void TNString::TrimLeft() {
  int32_t i = 0;
  while (i < length_ && IsBlank(U(data_[i]))) ++i;
  // AssignBytes moves the rest down inside the buffer without reallocating.
  if (i > 0) AssignBytes(data_ + i, length_ - i);
}

void TNString::TrimRight() {
  int32_t n = length_;
  while (n > 0 && IsBlank(U(data_[n - 1]))) --n;
  if (n < length_) SetLength(n);
}

void TNString::Trim() {
  // Trimming the right side first leaves fewer bytes for TrimLeft to move.
  TrimRight();
  TrimLeft();
}

void TNString::TrimChars(const char* set) {
  if (set == nullptr || *set == 0 || length_ == 0) return;
  bool in[256] = {};
  for (const char* s = set; *s; ++s) in[U(*s)] = true;
  int32_t b = 0;
  int32_t e = length_;
  while (e > 0 && in[U(data_[e - 1])]) --e;
  while (b < e && in[U(data_[b])]) ++b;
  if (b == 0 && e == length_) return;
  if (b == 0) {
    SetLength(e);
  } else {
    AssignBytes(data_ + b, e - b);
  }
}

void TNString::UrlEncode() {
  int64_t n = 0;
  for (int32_t i = 0; i < length_; ++i) {
    const uint8_t c = U(data_[i]);
    n += (IsUrlPlain(c) || c == ' ') ? 1 : 3;
  }
  // n equals length_ only when no byte needs %XX, so spaces become '+' in place without
  // allocating. Example: "a b&" counts 1+1+1+3 = 6 and becomes "a+b%26".
  if (n == length_) {
    for (int32_t i = 0; i < length_; ++i)
      if (data_[i] == ' ') data_[i] = '+';
    return;
  }
  if (n > INT32_MAX - 2) return;
  char* out = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 2));
  if (out == nullptr) return;
  static const char kHex[] = "0123456789ABCDEF";
  char* w = out;
  for (int32_t i = 0; i < length_; ++i) {
    const uint8_t c = U(data_[i]);
    if (IsUrlPlain(c)) {
      *w++ = static_cast<char>(c);
    } else if (c == ' ') {
      *w++ = '+';
    } else {
      *w++ = '%';
      *w++ = kHex[c >> 4];
      *w++ = kHex[c & 15];
    }
  }
  w[0] = 0;
  w[1] = 0;
  if (data_ != kEmpty) std::free(data_);
  data_ = out;
  length_ = static_cast<int32_t>(n);
  // The new block is exactly n + 2 bytes, so capacity_ equals the length and the next append
  // reallocates.
  capacity_ = length_;
}

void TNString::DecodeEntities() {
  // One pass giving what the six whole-text replacements in the order nbsp, br, quot, amp,
  // lt, gt give: entities never overlap, and only "&amp;" can create a new one, namely an
  // "&lt;" or "&gt;" when "lt;" or "gt;" follows it.
  char* d = data_;
  const int32_t n = length_;
  const char* hit = static_cast<const char*>(std::memchr(d, '&', static_cast<size_t>(n)));
  if (hit == nullptr) return;
  // Reading starts at the first '&'; the bytes before it are already in place. Each entity becomes
  // one byte, so the write index never passes the read index and decoding stays in place. Example:
  // "a&amp;lt;b" becomes "a<b".
  int32_t r = static_cast<int32_t>(hit - d);
  int32_t w = r;
  auto is = [&](int32_t at, const char* name, int32_t len) {
    // Names are compared without case, so "&AMP;" decodes too. A name that would run past the
    // text's end does not match.
    return at + len <= n && EqualBytes(d + at, name, len, false);
  };
  while (r < n) {
    if (d[r] != '&') {
      // Copy the plain run up to the next '&' in one move.
      const char* next =
          static_cast<const char*>(std::memchr(d + r, '&', static_cast<size_t>(n - r)));
      const int32_t stop = next != nullptr ? static_cast<int32_t>(next - d) : n;
      std::memmove(d + w, d + r, static_cast<size_t>(stop - r));
      w += stop - r;
      r = stop;
      continue;
    }
    const int32_t a = r + 1;
    if (is(a, "nbsp;", 5)) {
      d[w++] = ' ';
      r = a + 5;
    } else if (is(a, "br;", 3)) {
      d[w++] = '\n';
      r = a + 3;
    } else if (is(a, "quot;", 5)) {
      d[w++] = '"';
      r = a + 5;
    } else if (is(a, "amp;", 4)) {
      const int32_t b = a + 4;
      if (is(b, "lt;", 3)) {
        d[w++] = '<';
        r = b + 3;
      } else if (is(b, "gt;", 3)) {
        d[w++] = '>';
        r = b + 3;
      } else {
        // "&amp;" not followed by "lt;" or "gt;" gives '&', and the bytes after it are read as
        // plain text, so "&amp;quot;" becomes "&quot;".
        d[w++] = '&';
        r = b;
      }
    } else if (is(a, "lt;", 3)) {
      d[w++] = '<';
      r = a + 3;
    } else if (is(a, "gt;", 3)) {
      d[w++] = '>';
      r = a + 3;
    } else {
      // An '&' that starts no known entity is kept, and reading resumes right after it.
      d[w++] = '&';
      r = a;
    }
  }
  if (w != n) SetLength(w);
}

int32_t TNString::Replace(const char* pattern, const char* replacement, bool caseSensitive,
                          int32_t maxCount) {
  if (pattern == nullptr || *pattern == 0) return 0;
  if (replacement == nullptr) replacement = "";
  // Pattern or replacement may be texts of our own buffer, which is rewritten below.
  std::string patCopy, repCopy;
  const char* bufEnd = data_ + capacity_ + 2;
  if (pattern >= data_ && pattern < bufEnd) {
    patCopy = pattern;
    pattern = patCopy.c_str();
  }
  if (replacement >= data_ && replacement < bufEnd) {
    repCopy = replacement;
    replacement = repCopy.c_str();
  }
  const size_t pm = std::strlen(pattern);
  const size_t rm = std::strlen(replacement);
  // A pattern longer than the text can match nothing. A replacement over half the int32_t range is
  // refused outright.
  if (pm > static_cast<size_t>(length_) || rm > static_cast<size_t>(INT32_MAX / 2)) return 0;
  const int32_t m = static_cast<int32_t>(pm);
  const int32_t r = static_cast<int32_t>(rm);
  const int32_t n = length_;
  const char* d = data_;

  // Example: "aXbXc" with "X" replaced by "" gives "abc" and returns 2. The write index trails the
  // scan index by the bytes saved so far, so plain runs move left and nothing unread is
  // overwritten.
  if (r <= m) {
    // Never longer: compact in place, left to right.
    char* out = data_;
    int32_t scan = 0, w = 0, count = 0;
    while (scan <= n - m) {
      const int32_t p = FindRaw(d, n, pattern, m, scan, caseSensitive, 0);
      if (p < 0) break;
      // While nothing has shrunk yet, the bytes already sit where they belong.
      if (w != scan) std::memmove(out + w, d + scan, static_cast<size_t>(p - scan));
      w += p - scan;
      std::memcpy(out + w, replacement, static_cast<size_t>(r));
      w += r;
      // Matches do not overlap: the scan resumes after the whole match, so "aaa" with "aa"
      // replaces once. A maxCount of 0 or below replaces all.
      scan = p + m;
      ++count;
      if (maxCount > 0 && count >= maxCount) break;
    }
    if (count == 0) return 0;
    if (w != scan) std::memmove(out + w, d + scan, static_cast<size_t>(n - scan));
    w += n - scan;
    SetLength(w);
    return count;
  }

  // Growing: count first, then build the new text in one go.
  int32_t count = 0;
  int32_t scan = 0;
  while (scan <= n - m) {
    const int32_t p = FindRaw(d, n, pattern, m, scan, caseSensitive, 0);
    if (p < 0) break;
    scan = p + m;
    ++count;
    if (maxCount > 0 && count >= maxCount) break;
  }
  if (count == 0) return 0;
  // Example: "a.b" with "." replaced by "--" counts 1 and gives 3 + 1 × (2 − 1) = 4 bytes.
  const int64_t newLen = static_cast<int64_t>(n) + static_cast<int64_t>(count) * (r - m);
  if (newLen > INT32_MAX - 2) return 0;
  char* out = static_cast<char*>(std::malloc(static_cast<size_t>(newLen) + 2));
  if (out == nullptr) return 0;
  int32_t w = 0;
  scan = 0;
  for (int32_t k = 0; k < count; ++k) {
    // This pass repeats the first pass's searches on the unchanged text, so it finds the same
    // count positions.
    const int32_t p = FindRaw(d, n, pattern, m, scan, caseSensitive, 0);
    std::memcpy(out + w, d + scan, static_cast<size_t>(p - scan));
    w += p - scan;
    std::memcpy(out + w, replacement, static_cast<size_t>(r));
    w += r;
    scan = p + m;
  }
  std::memcpy(out + w, d + scan, static_cast<size_t>(n - scan));
  w += n - scan;
  out[w] = 0;
  out[w + 1] = 0;
  if (data_ != kEmpty) std::free(data_);
  data_ = out;
  length_ = w;
  capacity_ = w;
  return count;
}

// ---------------------------------------------------------------------------------------------
// Extraction

bool TNString::Substring(int32_t index, int32_t count, TNString& out) const {
  if (index < 0) return false;
  if (count < 1) {
    // A count below 1 means up to the end. Example: with length 5, index 2 and count 0 give 3
    // bytes. Index 7 with count 0 fails; with count 3 it gives an empty text and true.
    count = length_ - index;
    if (count < 0) return false;
  }
  int32_t avail = length_ > index ? length_ - index : 0;
  if (count > avail) count = avail;
  return out.AssignBytes(count > 0 ? data_ + index : nullptr, count);
}

bool TNString::Between(const char* startMarker, const char* endMarker, TNString& out,
                       bool caseSensitive) {
  return TakeBetween(startMarker, endMarker, false, false, false, out, caseSensitive);
}

bool TNString::TakeBetween(const char* startMarker, const char* endMarker, bool removeContent,
                           bool removeEnd, bool removeStart, TNString& out, bool caseSensitive) {
  // p is the position just after the start marker, and the end marker is searched from there.
  const int32_t p = Find(startMarker, 0, true, caseSensitive, 0);
  if (!found) return false;
  const int32_t q = Find(endMarker, p, false, caseSensitive, 0);
  if (!found) return false;
  TNString content(data_ + p, q - p);
  // Markers may be texts of our own buffer or of out; keep them while we change both.
  const std::string startCopy = startMarker;
  const std::string endCopy = endMarker;
  // The content was copied before any removal, so out gets it unchanged. Each Replace with
  // maxCount 1 removes the first occurrence found from the text's start.
  if (removeStart) Replace(startCopy.c_str(), "", caseSensitive, 1);
  if (removeEnd) Replace(endCopy.c_str(), "", caseSensitive, 1);
  if (removeContent) Replace(content.c_str(), "", caseSensitive, 1);
  out.AssignFrom(content);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Tagged elements

bool TNString::FindElement(const char* name, int32_t start, int32_t limit, int32_t& attributeStart,
                           int32_t& attributeEnd, int32_t& contentStart, int32_t& contentEnd) {
  if (name == nullptr) return false;
  std::string open = "<";
  open += name;
  const int32_t n = Find(open.c_str(), start, true, false, limit);
  if (!found) return false;
  // A match cut short by the limit can end past the text.
  if (n >= length_ || (data_[n] != '>' && data_[n] != ' ')) {
    found = 0;
    return false;
  }
  const int32_t g = Find(">", n, true, false, limit);
  if (!found) return false;
  std::string close = "</";
  close += name;
  close += '>';
  const int32_t e = Find(close.c_str(), g, false, false, limit);
  if (!found) return false;
  // Example: "<a x=1>hi</a>" gives n 2, g 7 and e 9. The attributes run from 3 up to the '>' at 6
  // (end exclusive, as CompactCopy takes it), and the content is 7 to 8 inclusive.
  attributeStart = n + 1;
  attributeEnd = g - 1;
  contentStart = g;
  contentEnd = e - 1;
  return true;
}

bool TNString::FindPath(const char* path, int32_t& start, int32_t& end) {
  if (path == nullptr) {
    start = 0;
    end = length_ - 1;
    return true;
  }
  const size_t plen = std::strlen(path);
  int32_t s = 0;
  // Each name in the path narrows the search to the content of the element found: "a b" finds <a>,
  // then <b> inside it. limit is an inclusive index, the form FindRaw takes.
  int32_t limit = length_ - 1;
  std::string name;
  auto isSep = [](char c) {
    return c == ' ' || c == ',' || c == ';' || c == '\r' || c == '\n' || c == 0;
  };
  for (size_t i = 0; i < plen; ++i) {
    const bool last = i + 1 == plen;
    if (last || isSep(path[i])) {
      // The last byte belongs to the last name, separator or not.
      if (last) name += path[i];
      if (!name.empty()) {
        if (name.size() > 511) return false;
        int32_t as, ae, cs, ce;
        if (!FindElement(name.c_str(), s, limit, as, ae, cs, ce)) return false;
        s = cs;
        limit = ce;
        name.clear();
      }
    } else {
      name += path[i];
      if (name.size() > 511) return false;
    }
  }
  start = s;
  end = limit;
  return true;
}

bool TNString::ExtractAt(const char* name, int32_t index, int32_t start, int32_t limit, bool decode,
                         TNString& out, int32_t& attributeStart, int32_t& attributeEnd) {
  if (name == nullptr || *name == 0 || index < 0) return false;
  if (std::strlen(name) >= 512) return false;
  // A limit of 0 becomes the text's last index, used as an inclusive bound by every FindElement
  // below.
  if (limit == 0) limit = length_ - 1;
  int32_t s = start;
  int32_t as = 0, ae = 0, cs = 0, ce = 0;
  for (int32_t k = 0;; ++k) {
    if (!FindElement(name, s, limit, as, ae, cs, ce)) return false;
    if (k == index) break;
    // The next search starts at the content end of the match, so index 1 gives the second element
    // after start.
    s = ce;
  }
  // elementStart and elementEnd keep the inclusive content range for the caller.
  elementStart = cs;
  elementEnd = ce;
  attributeStart = as;
  attributeEnd = ae;
  // An empty element gives ce = cs - 1, so count 0 and an empty out.
  const int32_t count = ce - cs + 1;
  out.AssignBytes(count > 0 ? data_ + cs : nullptr, count);
  if (decode) out.DecodeEntities();
  return true;
}

bool TNString::ExtractElement(const char* name, int32_t index, int32_t start, int32_t limit,
                              bool decode, TNString& out) {
  int32_t as, ae;
  return ExtractAt(name, index, start, limit, decode, out, as, ae);
}

bool TNString::ElementText(const char* name, const char* path, bool decode, TNString& out,
                           int32_t index) {
  int32_t s, e;
  if (!FindPath(path, s, e)) return false;
  return ExtractElement(name, index, s, e, decode, out);
}

bool TNString::ElementWithAttributes(const char* name, const char* path, bool decode,
                                     TNString& outAttributes, TNString& outContent, int32_t index) {
  int32_t s, e, as, ae;
  if (!FindPath(path, s, e)) return false;
  if (!ExtractAt(name, index, s, e, decode, outContent, as, ae)) return false;
  return CompactCopy(as, ae, outAttributes);
}

bool TNString::ElementWithAttribute(const char* name, const char* path, bool decode,
                                    TNString& outAttributes, TNString& outContent,
                                    const char* value, const char* attributeName) {
  int32_t s, e;
  if (!FindPath(path, s, e)) return false;
  if (name == nullptr) return false;
  // step is the length of "<name".
  const int32_t step = static_cast<int32_t>(std::strlen(name)) + 1;
  while (s < e) {
    int32_t as, ae;
    if (!ExtractAt(name, 0, s, e, decode, outContent, as, ae)) return false;
    if (!CompactCopy(as, ae, outAttributes)) return false;
    if (outAttributes.AttributeIs(attributeName, value)) return true;
    // Every start up to the element's "<" finds this same element again; skip those steps.
    const int32_t tagAt = as - step - 1;  // position of '<'
    if (tagAt >= s)
      s += ((tagAt - s) / step + 1) * step;
    else
      s += step;
  }
  return false;
}

bool TNString::CompactCopy(int32_t start, int32_t end, TNString& out) const {
  if (start < 0) start = 0;
  if (end > length_) end = length_;
  // end is exclusive. An empty range clears out, tags included, and returns false.
  if (start >= end) {
    out.Clear();
    return false;
  }
  std::string buf;
  buf.reserve(static_cast<size_t>(end - start));
  bool quoted = false;
  for (int32_t i = start; i < end; ++i) {
    const uint8_t c = U(data_[i]);
    // A double quote toggles quoting unless a backslash precedes it. Outside quotes, every byte up
    // to 32 (spaces and control bytes) is dropped. Example: x = "a b" y=1 becomes x="a b"y=1.
    if (c == '"' && i != 0 && data_[i - 1] != '\\') quoted = !quoted;
    if (c <= 32 && !quoted) continue;
    buf.push_back(static_cast<char>(c));
  }
  out.AssignBytes(buf.data(), static_cast<int32_t>(buf.size()));
  return true;
}

bool TNString::Attribute(const char* name, TNString& out) {
  if (name == nullptr || *name == 0) return false;
  const size_t nl = std::strlen(name);
  if (nl > 512) return false;
  const int32_t m = static_cast<int32_t>(nl);
  std::string key(name);
  key += '=';
  int32_t s = 0;
  // The key is the name followed by '=' and is found without case. A match must start the text or
  // follow a space or a quote; any other byte before it ends the search with false.
  while (s < length_ - m) {
    const int32_t p = Find(key.c_str(), s, false, false, 0);
    if (!found) return false;
    if (p != 0) {
      const char before = data_[p - 1];
      if (before != ' ' && before != '"' && before != '\'') return false;
    }
    const int32_t v = p + m + 1;  // inside the text or at its closing zero
    const char q = data_[v];
    // The value ends at the next quote of the same kind: in a='x y' b=2 the value of a is x y.
    // Without a closing quote the attribute is not found.
    if (q == '"' || q == '\'') {
      const void* close = v + 1 < length_
                              ? std::memchr(data_ + v + 1, q, static_cast<size_t>(length_ - v - 1))
                              : nullptr;
      if (close == nullptr) return false;
      const int32_t ce = static_cast<int32_t>(static_cast<const char*>(close) - data_);
      out.AssignBytes(data_ + v + 1, ce - v - 1);
      return true;
    }
    // Unquoted values are passed over; every start up to p meets this occurrence again.
    const int32_t step = m + 1;
    // Example: m 1, step 2, s 0 and p 5 move s to 6, the first start past this occurrence.
    s += ((p - s) / step + 1) * step;
  }
  return false;
}

bool TNString::AttributeInt(const char* name, int32_t& out) {
  TNString value;
  if (!Attribute(name, value)) return false;
  // The value is parsed leniently, so "1,5" gives 15.
  out = LenientValue(value.data_, value.length_);
  return true;
}

bool TNString::AttributeIs(const char* name, const char* value) {
  TNString got;
  if (!Attribute(name, got)) return false;
  if (value == nullptr) value = "";
  // The value is compared with case; a null value matches only an empty attribute.
  return got.Equals(value, true);
}

// ---------------------------------------------------------------------------------------------
// TNStringList

TNStringList::~TNStringList() {
  // SetCount(0) deletes every item and frees the array, so the free that follows gets a null
  // pointer and does nothing.
  SetCount(0);
  std::free(items_);
}

bool TNStringList::SetCount(int32_t n) {
  if (n < 0) return false;
  if (n == count_) return true;
  if (n < count_) {
    // The list owns each item, so shrinking deletes the dropped ones; at 0 the array itself is
    // released.
    for (int32_t i = n; i < count_; ++i) delete items_[i];
    count_ = n;
    if (n == 0) {
      std::free(items_);
      items_ = nullptr;
      capacity_ = 0;
    }
    return true;
  }
  if (n > capacity_) {
    // The array grows by half, to at least 8 slots. A size whose array would pass the int32_t byte
    // range fails. Example: 8 full slots plus one more give 12.
    int64_t want = static_cast<int64_t>(capacity_) + capacity_ / 2;
    if (want < n) want = n;
    if (want < 8) want = 8;
    if (want > INT32_MAX / static_cast<int64_t>(sizeof(TNString*))) return false;
    auto** fresh = static_cast<TNString**>(
        std::realloc(items_, static_cast<size_t>(want) * sizeof(TNString*)));
    if (fresh == nullptr) return false;
    items_ = fresh;
    capacity_ = static_cast<int32_t>(want);
  }
  for (int32_t i = count_; i < n; ++i) {
    TNString* item = new (std::nothrow) TNString();
    if (item == nullptr) {
      // An item that cannot be made ends the growth at i items and reports failure.
      SetCount(i);
      return false;
    }
    items_[i] = item;
    count_ = i + 1;
  }
  return true;
}

int32_t TNStringList::Add(const char* text) {
  const int32_t before = count_;
  if (before == INT32_MAX || !SetCount(before + 1)) return -1;
  // If the text fails to assign, the new item is removed again, so the count is as before and -1
  // comes back.
  if (!items_[before]->Assign(text)) {
    SetCount(before);
    return -1;
  }
  return before;
}

bool TNStringList::AddTagged(const char* text, int32_t tag1, int32_t tag2) {
  const int32_t i = Add(text);
  if (i < 0) return false;
  // The tags are set only after Add succeeds, so a failed Add leaves nothing tagged.
  items_[i]->tag1 = tag1;
  items_[i]->tag2 = tag2;
  return true;
}
