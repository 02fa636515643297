// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliContactFormats.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "cli/CliValues.h"
#include "core/TNText.h"
#include "core/TNTime.h"
#include "stores/TNKontakt.h"

namespace kurk3cli {

namespace {

// The CSV columns accepted in a header row, in the order CsvHeader writes them.
const char* const kColumns[] = {"name",   "number",   "gateway",  "email",
                                "gender", "birthday", "reminder", "note"};

std::string Upper(std::string s) {
  // The cast to unsigned char keeps bytes above 127, as in UTF-8 text, from being passed as
  // negative values, which toupper does not accept.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Trims only blanks and tabs; a string of nothing else becomes empty.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Lines of the text after unfolding (a line break followed by a blank or tab continues the
// line), each with its number in the file.
std::vector<std::pair<int, std::string>> UnfoldedLines(const std::string& text) {
  std::vector<std::pair<int, std::string>> lines;
  // Skips a UTF-8 byte order mark at the start.
  size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  int number = 0;
  // The <= makes an empty text yield one empty line, and a text ending in a newline yields a final
  // empty line.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++number;
    // A continuation loses exactly one leading blank and joins the previous line, which keeps that
    // line's number; a continuation on the very first line stands alone.
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
      lines.back().second += line.substr(1);
    } else {
      lines.emplace_back(number, line);
    }
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return lines;
}

// A spreadsheet takes a cell beginning with one of these as a formula; a leading apostrophe
// makes it plain text. Cells already beginning with apostrophes before such a character get
// one more, so that removing one on import gives back every text.
bool FormulaLike(const std::string& v) {
  // Leading apostrophes are skipped, so "'=1" also counts: export writes "''=1" and import removes
  // one to give back "'=1".
  size_t i = v.find_first_not_of('\'');
  return i != std::string::npos && std::string_view("=+-@").find(v[i]) != std::string_view::npos;
}

// Backslash escapes: \n or \N become a newline, any other escaped character stands for itself, and
// a lone backslash at the end is kept.
std::string Unescape(const std::string& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      char n = v[++i];
      out += (n == 'n' || n == 'N') ? '\n' : n;
    } else {
      out += v[i];
    }
  }
  return out;
}

// The inverse of Unescape for vCard values; carriage returns are dropped, so a CRLF in a note
// becomes one \n.
std::string Escape(const std::string& v) {
  std::string out;
  for (char c : v) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case ',':
        out += "\\,";
        break;
      case ';':
        out += "\\;";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        break;
      default:
        out += c;
    }
  }
  return out;
}

// "=" followed by two hex digits becomes that byte; a lone "=" at the very end is dropped, and any
// other "=" is kept as it is.
std::string DecodeQuotedPrintable(const std::string& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '=' && i + 2 < v.size() && std::isxdigit(static_cast<unsigned char>(v[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(v[i + 2]))) {
      out += static_cast<char>(std::stoi(v.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else if (v[i] != '=' || i + 1 < v.size()) {
      out += v[i];
    }
  }
  return out;
}

// Splits a structured value at unescaped semicolons.
std::vector<std::string> Components(const std::string& v) {
  // Always returns at least one part, so parts[0] is always valid; escape pairs stay escaped for a
  // later Unescape.
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      parts.back() += v.substr(i, 2);
      ++i;
    } else if (v[i] == ';') {
      parts.emplace_back();
    } else {
      parts.back() += v[i];
    }
  }
  return parts;
}

// Folds a content line at 75 octets without cutting a UTF-8 sequence.
std::string Fold(const std::string& line) {
  std::string out;
  size_t start = 0;
  size_t limit = 75;
  // Example: a 160-byte ASCII line gives pieces of 75, 74 and 11 bytes, each continuation starting
  // with a blank.
  while (line.size() - start > limit) {
    size_t cut = start + limit;
    while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out += line.substr(start, cut - start) + "\r\n ";
    start = cut;
    limit = 74;  // the leading blank of a continuation counts
  }
  return out + line.substr(start) + "\r\n";
}

std::string Utf8(const TNString& s) {
  return TNText::ToUtf8(s);
}

// A vCard date "YYYY-MM-DD", "YYYYMMDD" or with a time after "T": the date alone.
std::string VCardDate(const std::string& v) {
  std::string d = v.substr(0, v.find('T'));
  if (d.size() == 8 && d.find('-') == std::string::npos)
    d = d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
  return d;
}

}  // namespace

// True when the reminder is on or any part of the date differs from a default TNTime, so a set
// reminder alone still writes a date.
bool CliContactFormats::HasBirthday(const TNKontakt& k) {
  TNTime none;
  return k.upozornovat || k.narozeni.day != none.day || k.narozeni.month != none.month ||
         k.narozeni.year != none.year;
}

// Reads the text line by line while tracking whether a card is open; the first malformed line
// stops everything with its line number in error, and known properties fill ParsedContact fields
// by column name.
bool CliContactFormats::ReadVCards(const std::string& text, std::vector<ParsedContact>& out,
                                   std::string& error) {
  bool inCard = false;
  ParsedContact card;
  std::string family, given;
  bool telCell = false;
  for (const auto& [number, line] : UnfoldedLines(text)) {
    auto fail = [&, n = number](const std::string& why) {
      error = "Vadná vizitka (vCard) na řádku " + std::to_string(n) + ": " + why;
      return false;
    };
    if (Trim(line).empty()) continue;
    size_t colon = std::string::npos;
    bool quoted = false;
    // A colon inside double quotes belongs to a parameter value and does not end the name.
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') quoted = !quoted;
      if (line[i] == ':' && !quoted) {
        colon = i;
        break;
      }
    }
    if (colon == std::string::npos) return fail("řádek bez dvojtečky");
    std::string head = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    std::vector<std::string> params;
    size_t semi = head.find(';');
    std::string name = Upper(head.substr(0, semi));
    // Drops a group prefix, so "item1.TEL" is handled as "TEL".
    if (size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
    std::string paramText = semi == std::string::npos ? "" : Upper(head.substr(semi + 1));
    // Decoding happens before dispatch, so any property may be quoted-printable.
    if (paramText.find("QUOTED-PRINTABLE") != std::string::npos)
      value = DecodeQuotedPrintable(value);

    if (name == "BEGIN") {
      if (Upper(Trim(value)) != "VCARD") return fail("neznámý začátek " + value);
      if (inCard) return fail("vizitka začíná uvnitř jiné vizitky");
      inCard = true;
      card = ParsedContact();
      card.line = number;
      family.clear();
      given.clear();
      telCell = false;
      continue;
    }
    if (!inCard) return fail("údaj mimo BEGIN:VCARD … END:VCARD");
    if (name == "END") {
      if (Upper(Trim(value)) != "VCARD") return fail("neznámý konec " + value);
      // Without a usable FN, the name is composed from N: "N:Family;Given" gives "Given Family".
      if (!card.fields.count("name")) {
        std::string composed = Trim(given + " " + family);
        if (composed.empty()) return fail("vizitka nemá jméno (FN ani N)");
        card.fields["name"] = composed;
      }
      out.push_back(std::move(card));
      card = ParsedContact();
      inCard = false;
      continue;
    }
    if (name == "VERSION") {
      std::string v = Trim(value);
      // Any VERSION other than 2.1, 3.0 or 4.0 rejects the whole file.
      if (v != "2.1" && v != "3.0" && v != "4.0") return fail("nepodporovaná verze " + v);
    } else if (name == "FN") {
      card.fields["name"] = Trim(Unescape(value));
      // An empty FN does not count, so N supplies the name at END.
      if (card.fields["name"].empty()) card.fields.erase("name");
    } else if (name == "N") {
      std::vector<std::string> parts = Components(value);
      family = Trim(Unescape(parts[0]));
      given = parts.size() > 1 ? Trim(Unescape(parts[1])) : "";
    } else if (name == "TEL") {
      bool cell = paramText.find("CELL") != std::string::npos;
      // The first mobile number wins, else the first number of any kind.
      if (!card.fields.count("number") || (cell && !telCell)) {
        std::string v = Trim(value);
        // A "tel:" URI prefix is removed whatever its letter case.
        if (Lower(v).compare(0, 4, "tel:") == 0) v = v.substr(4);
        card.fields["number"] = v;
        telCell = cell;
      }
    } else if (name == "EMAIL") {
      if (!card.fields.count("email")) card.fields["email"] = Trim(Unescape(value));
    } else if (name == "BDAY") {
      card.fields["birthday"] = VCardDate(Trim(value));
    } else if (name == "NOTE") {
      card.fields["note"] = Unescape(value);
    } else if (name == "GENDER" || name == "X-GENDER") {
      std::string g = Upper(Trim(Components(value)[0]));
      // F or FEMALE gives "1", M or MALE gives "2", and anything else "0", the codes WriteVCard
      // writes back as F and M.
      card.fields["gender"] = g == "F" || g == "FEMALE" ? "1" : g == "M" || g == "MALE" ? "2" : "0";
    } else if (name == "X-KURK3-GATEWAY") {
      card.fields["gateway"] = Trim(value);
    } else if (name == "X-KURK3-REMINDER") {
      card.fields["reminder"] = Trim(value);
    }
  }
  if (inCard) {
    error = "Vadná vizitka (vCard): chybí END:VCARD na konci souboru.";
    return false;
  }
  if (out.empty()) {
    error = "Soubor neobsahuje žádnou vizitku (vCard).";
    return false;
  }
  return true;
}

// A single pass over the characters with a quote state; the first row names the columns, and each
// later row must have exactly as many fields.
bool CliContactFormats::ReadCsv(const std::string& text, std::vector<ParsedContact>& out,
                                std::string& error) {
  std::vector<std::string> columns;  // from the first row
  bool header = true;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, fieldStarted = false;
  int line = 1;
  size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  int rowLine = 1;
  // Comma-separated, or semicolon-separated as spreadsheets in Czech settings write it.
  std::string first = text.substr(pos, text.find('\n', pos) - pos);
  // ";" is chosen only when the first line has semicolons and no commas; otherwise the separator
  // is ",".
  char sep =
      first.find(',') == std::string::npos && first.find(';') != std::string::npos ? ';' : ',';
  // One contact per newline at most, so a single reservation covers every row.
  out.reserve(out.size() + static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
  // Each row becomes a contact as soon as it ends: no second copy of the whole file.
  auto takeRow = [&]() -> bool {
    // Header names are trimmed and lowercased, "e-mail" is taken as "email", and a single unknown
    // name rejects the file.
    if (header) {
      header = false;
      for (const std::string& h : row) {
        std::string name = Lower(Trim(h));
        if (name == "e-mail") name = "email";
        bool known = false;
        for (const char* c : kColumns) known = known || name == c;
        if (!known) {
          error = "Neznámý sloupec CSV \"" + h +
                  "\" (platné: name, number, gateway, email, gender, birthday, reminder, note).";
          return false;
        }
        columns.push_back(name);
      }
      return true;
    }
    if (row.size() != columns.size()) {
      error = "Vadný soubor CSV na řádku " + std::to_string(rowLine) + ": " +
              std::to_string(row.size()) + " polí místo " + std::to_string(columns.size()) + ".";
      return false;
    }
    ParsedContact pc;
    pc.line = rowLine;
    pc.fields.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
      std::string& cell = row[i];
      // Removes one apostrophe only when the rest still looks like a formula, undoing what
      // WriteCsvRow adds.
      if (!cell.empty() && cell[0] == '\'' && FormulaLike(cell)) cell.erase(0, 1);
      pc.fields[columns[i]] = std::move(cell);
    }
    out.push_back(std::move(pc));
    return true;
  };
  auto endRow = [&]() -> bool {
    row.push_back(std::move(field));
    field.clear();
    fieldStarted = false;
    // A line with no characters gives one empty field and is skipped, even in place of the header.
    const bool blank = row.size() == 1 && row[0].empty();
    const bool ok = blank || takeRow();
    row.clear();
    return ok;
  };
  for (; pos < text.size(); ++pos) {
    char c = text[pos];
    if (quoted) {
      if (c == '"') {
        if (pos + 1 < text.size() && text[pos + 1] == '"') {
          field += '"';
          ++pos;
        } else {
          quoted = false;
        }
      } else {
        // Newlines inside quotes still advance the line count, so later error messages point at
        // the right line.
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    // A quote opens a quoted field only as its first character; anywhere else it is an error.
    if (c == '"' && !fieldStarted) {
      quoted = fieldStarted = true;
    } else if (c == '"') {
      error = "Vadný soubor CSV na řádku " + std::to_string(line) + ": uvozovka uprostřed pole.";
      return false;
    } else if (c == sep) {
      row.push_back(std::move(field));
      field.clear();
      fieldStarted = false;
    } else if (c == '\n') {
      if (!endRow()) return false;
      // The next record starts on the following line.
      rowLine = ++line;
    } else if (c != '\r') {
      field += c;
      fieldStarted = true;
    }
  }
  if (quoted) {
    error =
        "Vadný soubor CSV: neuzavřené uvozovky v záznamu od řádku " + std::to_string(rowLine) + ".";
    return false;
  }
  // Takes a last row that has no trailing newline.
  if ((!field.empty() || !row.empty()) && !endRow()) return false;
  // Still reading the header means the file had no non-blank line.
  if (header) {
    error = "Soubor CSV je prázdný; první řádek má nést názvy sloupců.";
    return false;
  }
  return true;
}

std::string CliContactFormats::WriteVCard(const TNKontakt& k) {
  std::string name = Utf8(k.jmeno);
  size_t space = name.rfind(' ');
  // The name splits at its last blank: "A B C" gives family "C" and given "A B"; a name without a
  // blank is all family.
  std::string family = space == std::string::npos ? name : name.substr(space + 1);
  std::string given = space == std::string::npos ? "" : name.substr(0, space);
  std::string out = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  out += Fold("FN:" + Escape(name));
  out += Fold("N:" + Escape(family) + ";" + Escape(given) + ";;;");
  // The stored number is written with a +420 prefix before it.
  if (!k.mobil.IsEmpty()) out += Fold("TEL;TYPE=CELL:+420" + Utf8(k.mobil));
  if (!k.email.IsEmpty()) out += Fold("EMAIL;TYPE=INTERNET:" + Escape(Utf8(k.email)));
  if (HasBirthday(k)) out += "BDAY:" + CliValues::IsoDate(k.narozeni) + "\r\n";
  if (k.pohlavi == 1 || k.pohlavi == 2)
    out += std::string("X-GENDER:") + (k.pohlavi == 1 ? "F" : "M") + "\r\n";
  if (!k.poznamka.IsEmpty()) out += Fold("NOTE:" + Escape(Utf8(k.poznamka)));
  // Gateway 0 and a reminder that is off are left out of the card.
  if (k.brana) out += "X-KURK3-GATEWAY:" + std::to_string(k.brana) + "\r\n";
  if (k.upozornovat) out += "X-KURK3-REMINDER:1\r\n";
  return out + "END:VCARD\r\n";
}

std::string CliContactFormats::CsvHeader() {
  return "name,number,gateway,email,gender,birthday,reminder,note\r\n";
}

std::string CliContactFormats::WriteCsvRow(const TNKontakt& k) {
  // The apostrophe comes first so that it sits inside any quoting; semicolons are quoted too,
  // since the reader may choose ";" as the separator.
  auto quote = [](std::string v) {
    if (FormulaLike(v)) v.insert(0, 1, '\'');
    if (v.find_first_of(",;\"\r\n") == std::string::npos) return v;
    std::string q = "\"";
    for (char c : v) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
  };
  // Numeric columns and the birthday are never quoted, and a missing birthday is an empty field.
  std::string row = quote(Utf8(k.jmeno)) + "," + quote(Utf8(k.mobil)) + "," +
                    std::to_string(k.brana) + "," + quote(Utf8(k.email)) + "," +
                    std::to_string(k.pohlavi) + "," +
                    (HasBirthday(k) ? CliValues::IsoDate(k.narozeni) : "") + "," +
                    (k.upozornovat ? "1" : "0") + "," + quote(Utf8(k.poznamka));
  return row + "\r\n";
}

}  // namespace kurk3cli
