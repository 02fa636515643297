// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Growable byte text (Windows-1250 in practice) with the search, extraction and cleaning
// operations the page readers, tagged-text readers, query language and stores share.
// Positions are 0-based byte offsets. Only A-Z/a-z are folded when case is ignored.
#include <cstdint>
#include <string>
#include <string_view>

class TNRecordReader;
class TNRecordWriter;

class TNString {
 public:
  TNString();
  TNString(const char* text);  // NOLINT: implicit on purpose, texts are passed around freely
  TNString(const char* bytes, int32_t count);
  TNString(const TNString& other);
  TNString(TNString&& other) noexcept;
  TNString& operator=(const TNString& other);
  TNString& operator=(TNString&& other) noexcept;
  ~TNString();

  // Storage. A false result means memory was not available or the argument was rejected;
  // the text is then as it was.
  bool SetLength(int32_t n);
  bool Assign(const char* text);
  bool AssignBytes(const char* bytes, int32_t count);
  bool AssignFrom(const TNString& other);
  void Clear();
  bool Fill(uint8_t byte);
  bool SetAt(uint8_t byte, int32_t position);
  void AppendChar(uint8_t byte);
  void Append(const char* text, bool encode = false);
  void AppendBytes(const char* bytes, int32_t count);

  // Access. The buffer always has two zero bytes after the text.
  const char* c_str() const { return data_; }
  // Writable bytes; an empty text gets a buffer of its own first.
  char* Data();
  int32_t Length() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  uint8_t At(int32_t i) const { return static_cast<uint8_t>(data_[i]); }
  std::string_view View() const { return std::string_view(data_, static_cast<size_t>(length_)); }
  std::string Str() const { return std::string(data_, static_cast<size_t>(length_)); }

  // Record-file text field: optional length prefix of 8/16/24/32 bits, optional complement.
  bool ReadFrom(TNRecordReader& in, bool prefixed, int prefixBits, bool complemented,
                int32_t length = 0);
  bool WriteTo(TNRecordWriter& out, bool prefixed, int prefixBits, bool complemented) const;

  // Searching and comparing. Find sets `found`; callers decide by it, since 0 is a position too.
  int32_t Find(const char* pattern, int32_t start = 0, bool returnEnd = false,
               bool caseSensitive = true, int32_t limit = 0);
  bool Equals(const char* text, bool caseSensitive = true) const;
  bool Like(const char* pattern, bool caseSensitive = true);

  // Cleaning, in place.
  void RemoveDiacritics();
  void TrimLeft();
  void TrimRight();
  void Trim();
  void TrimChars(const char* set);
  void UrlEncode();
  void DecodeEntities();
  // Returns the number of replacements made.
  int32_t Replace(const char* pattern, const char* replacement, bool caseSensitive = true,
                  int32_t maxCount = 0);

  // Extraction; out is replaced by the result.
  bool Substring(int32_t index, int32_t count, TNString& out) const;
  bool Between(const char* startMarker, const char* endMarker, TNString& out,
               bool caseSensitive = false);
  bool TakeBetween(const char* startMarker, const char* endMarker, bool removeContent,
                   bool removeEnd, bool removeStart, TNString& out, bool caseSensitive = false);

  // Tagged elements: "<name" ... ">" content "</name>".
  bool FindElement(const char* name, int32_t start, int32_t limit, int32_t& attributeStart,
                   int32_t& attributeEnd, int32_t& contentStart, int32_t& contentEnd);
  bool FindPath(const char* path, int32_t& start, int32_t& end);
  bool ExtractElement(const char* name, int32_t index, int32_t start, int32_t limit, bool decode,
                      TNString& out);
  bool ElementText(const char* name, const char* path, bool decode, TNString& out,
                   int32_t index = 0);
  bool ElementWithAttributes(const char* name, const char* path, bool decode,
                             TNString& outAttributes, TNString& outContent, int32_t index = 0);
  bool ElementWithAttribute(const char* name, const char* path, bool decode,
                            TNString& outAttributes, TNString& outContent, const char* value,
                            const char* attributeName);
  bool CompactCopy(int32_t start, int32_t end, TNString& out) const;
  bool Attribute(const char* name, TNString& out);
  bool AttributeInt(const char* name, int32_t& out);
  bool AttributeIs(const char* name, const char* value);

  // Owner's fields.
  int32_t tag1 = 0;
  int32_t tag2 = 0;
  uint8_t mark = 0;
  uint8_t found = 0;
  int32_t elementStart = 0;
  int32_t elementEnd = 0;

 private:
  bool Reserve(int32_t n);
  bool ExtractAt(const char* name, int32_t index, int32_t start, int32_t limit, bool decode,
                 TNString& out, int32_t& attributeStart, int32_t& attributeEnd);
  char* data_;
  int32_t length_ = 0;
  int32_t capacity_ = 0;  // bytes usable for text; the buffer holds capacity_ + 2
};

class TNStringList {
 public:
  TNStringList() = default;
  TNStringList(const TNStringList&) = delete;
  TNStringList& operator=(const TNStringList&) = delete;
  ~TNStringList();

  bool SetCount(int32_t n);
  int32_t Add(const char* text);
  bool AddTagged(const char* text, int32_t tag1, int32_t tag2);
  int32_t Count() const { return count_; }
  TNString& operator[](int32_t i) { return *items_[i]; }
  const TNString& operator[](int32_t i) const { return *items_[i]; }

 private:
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  TNString** items_ = nullptr;
};
