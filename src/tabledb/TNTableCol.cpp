// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabledb/TNTableCol.h"

#include <cstring>

// Each band of 50 codes is one kind: 0-49 Integer, 50-99 Text, 100-149 Time, 150-199 Boolean; for
// example 101 gives 101 / 50 = 2, Time. Negative codes and codes above 199, such as 255, give
// None.
TNKind TNTableCol::KindOf(int32_t typeCode) {
  if (typeCode < 0 || typeCode > 199) return TNKind::None;
  return static_cast<TNKind>(typeCode / 50);
}

int32_t TNTableCol::TypeCodeOfWord(const char* word) {
  struct Entry {
    const char* word;
    int32_t code;
  };
  static const Entry kWords[] = {
      {"INT", 0},        {"BIGINT", 0},       {"TINYINT", 1},     {"CHAR", 1},
      {"SMALLINT", 2},   {"MEDIUMINT", 3},    {"VARCHAR", 50},    {"TEXT", 50},
      {"LONGTEXT", 50},  {"TINYTEXT", 51},    {"MEDIUMTEXT", 53}, {"BINARY", 54},
      {"VARBINARY", 54}, {"DATE", 100},       {"YEAR", 100},      {"TIMESTAMP", 101},
      {"TIME", 101},     {"DATETIME", 102},   {"BIT", 150},       {"BOOL", 150},
      {"FLOAT", 255},    {"DOUBLE", 255},     {"DECIMAL", 255},   {"TINYBLOB", 255},
      {"BLOB", 255},     {"MEDIUMBLOB", 255}, {"LONGBLOB", 255},  {"ENUM", 255},
      {"SET", 255},
  };
  if (word == nullptr) return -1;
  // Matching compares lengths first, then upper-cases only ASCII a-z of the word, so "varchar"
  // matches VARCHAR and gives 50; the first entry that matches wins.
  for (const Entry& e : kWords) {
    size_t n = std::strlen(e.word);
    if (std::strlen(word) != n) continue;
    size_t i = 0;
    for (; i < n; ++i) {
      char c = word[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != e.word[i]) break;
    }
    if (i == n) return e.code;
  }
  return -1;
}
