#pragma once
// Contacts in and out of the address book as vCard 3.0 and CSV (UTF-8). Readers give contact
// fields by name (name, number, gateway, email, gender, birthday, reminder, note) as the
// command line takes them, so one validation serves typed and imported contacts.
#include <map>
#include <string>
#include <vector>

class TNKontakt;

namespace kurk3cli {

using ContactFields = std::map<std::string, std::string>;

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
