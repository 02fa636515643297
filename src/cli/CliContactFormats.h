// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Contacts in and out of the address book as vCard 3.0 and CSV (UTF-8). Readers give contact
// fields by name (name, number, gateway, email, gender, birthday, reminder, note) as the
// command line takes them, so one validation serves typed and imported contacts.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

class TNKontakt;

namespace kurk3cli {

// A contact's fields by name, in name order. A handful of names: a sorted vector costs one
// allocation where a tree costs one per field (imports hold a hundred thousand of them).
class ContactFields {
 public:
  using Entry = std::pair<std::string, std::string>;
  std::string& operator[](const std::string& name) {
    auto it = Lower(name);
    if (it == items_.end() || it->first != name) it = items_.insert(it, Entry(name, std::string()));
    return it->second;
  }
  size_t count(const std::string& name) const {
    auto it = Lower(name);
    return it != items_.end() && it->first == name ? 1 : 0;
  }
  void erase(const std::string& name) {
    auto it = Lower(name);
    if (it != items_.end() && it->first == name) items_.erase(it);
  }
  bool empty() const { return items_.empty(); }
  size_t size() const { return items_.size(); }
  void reserve(size_t n) { items_.reserve(n); }
  std::vector<Entry>::const_iterator begin() const { return items_.begin(); }
  std::vector<Entry>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<Entry>::iterator Lower(const std::string& name) {
    return std::lower_bound(items_.begin(), items_.end(), name,
                            [](const Entry& e, const std::string& n) { return e.first < n; });
  }
  std::vector<Entry>::const_iterator Lower(const std::string& name) const {
    return std::lower_bound(items_.begin(), items_.end(), name,
                            [](const Entry& e, const std::string& n) { return e.first < n; });
  }
  std::vector<Entry> items_;
};

struct ParsedContact {
  ContactFields fields;
  int line = 0;  // where the record starts, for messages
};

class CliContactFormats {
 public:
  // False with a message naming the line when the text is not a well-formed vCard file.
  static bool ReadVCards(const std::string& text, std::vector<ParsedContact>& out,
                         std::string& error);
  // False with a message naming the line for an unknown column, an unclosed quote or a row
  // whose field count differs from the header's.
  static bool ReadCsv(const std::string& text, std::vector<ParsedContact>& out, std::string& error);

  static std::string WriteVCard(const TNKontakt& k);
  static std::string CsvHeader();
  static std::string WriteCsvRow(const TNKontakt& k);

  // True when the contact carries a birthday worth exporting (a date other than the empty
  // default, or the reminder on).
  static bool HasBirthday(const TNKontakt& k);
};

}  // namespace kurk3cli
