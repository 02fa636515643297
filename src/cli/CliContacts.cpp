// SPDX-License-Identifier: GPL-3.0-or-later
// kurk3-cli contacts: list, add, edit, remove, import and export of the address book.
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "cli/CliContactFormats.h"
#include "cli/CliContext.h"
#include "cli/CliValues.h"
#include "core/TNCommon.h"
#include "core/TNDirs.h"
#include "core/TNRecord.h"
#include "core/TNText.h"
#include "platform/TNFileSystem.h"
#include "sending/TNComposer.h"
#include "stores/TNKontakty.h"
#include "stores/TNSkupiny.h"
#include "tabledb/TNDatabase.h"

namespace kurk3cli {

namespace {

// Options that take a value for every contacts subcommand. "e-mail" is an accepted spelling that
// FieldsFromOptions folds into "email". "format" only picks the import or export format and is
// never passed on as a field.
const std::set<std::string> kFieldOptions = {"name",   "number",   "gateway",  "email", "e-mail",
                                             "gender", "birthday", "reminder", "note",  "format"};

// Lowercases ASCII only. UTF-8 bytes of letters such as "Ž" pass unchanged, which is why the
// gender check below also lists the capitalised Czech words.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// Applies the fields to the contact after checking every one of them; `where` prefixes the
// messages (the record of an imported file). A file may also carry gateway 4, which the window's
// contact editor stores for its "----------" row and an export therefore writes.
bool ApplyFields(CliContext& cx, const ContactFields& fields, TNKontakt& k,
                 const std::string& where, bool fromFile = false) {
  // All changes go to a copy, so a field that fails leaves k untouched. k receives the copy only
  // after every field has passed and a name is present.
  TNKontakt c;
  c.KopirujZ(k);
  auto fail = [&](const std::string& why) {
    cx.err << where << why << "\n";
    return false;
  };
  // Fields arrive in name order, because ContactFields keeps them sorted, and the first bad one
  // stops the loop. Names not handled below, such as "wait", are passed over without effect.
  for (const auto& [name, value] : fields) {
    if (name == "name") {
      if (value.find_first_not_of(" \t") == std::string::npos)
        return fail("Jméno kontaktu nesmí být prázdné.");
      if (!cx.ToStored(value, "jméno", c.jmeno, 255)) return false;
    } else if (name == "number") {
      std::string digits;
      std::string rest;
      // rest drops the usual separators only to decide whether the number is blank. "+420 " gives
      // rest "+420", counts as blank, and stores an empty number because digits stays empty.
      for (char ch : value)
        if (ch != ' ' && ch != '-' && ch != '(' && ch != ')' && ch != '/') rest += ch;
      const bool blank = rest.empty() || rest == "+420";
      // A non-blank value must pass DevetCislic, which fills digits. Otherwise ChybaCisla supplies
      // the message.
      if (!blank && !TNSkladani::DevetCislic(value, digits))
        return fail(TNSkladani::ChybaCisla(value));
      c.mobil = TNString(digits.c_str());
      c.predvolba = 0;
    } else if (name == "gateway") {
      static const std::pair<const char*, int> kNames[] = {{"", 0},
                                                           {"none", 0},
                                                           {"vodafone", 1},
                                                           {"o2", 2},
                                                           {"t-mobile", 3},
                                                           {"tmobile", 3},
                                                           {"smsmanager-high", 5},
                                                           {"high", 5},
                                                           {"smsmanager-lowcost", 6},
                                                           {"lowcost", 6}};
      // An integer is taken as it stands. Only text that ParseInt rejects is looked up by name
      // after lowercasing: "T-Mobile" becomes "t-mobile" and gives 3. An unknown word leaves -1
      // and fails the range check.
      int64_t n = -1;
      if (!CliValues::ParseInt(value, n)) {
        for (const auto& [word, code] : kNames)
          if (Lower(value) == word) n = code;
      }
      // Accepts 0 to 6, but 4 only when fromFile is set. A typed --gateway 4 is refused.
      if (n < 0 || n > 6 || (n == 4 && !fromFile))
        return fail("Brána \"" + value +
                    "\" neexistuje (0 žádná, 1 Vodafone, 2 O2, 3 T-Mobile, 5 SMSmanager High, 6 "
                    "SMSmanager Lowcost).");
      c.brana = static_cast<int32_t>(n);
    } else if (name == "email") {
      // An empty value clears the address. Otherwise there must be exactly one '@', neither first
      // nor last, and no whitespace, comma or semicolon. "a@b" passes (at 1, 2 < 3); "@b" and "a@"
      // fail.
      size_t at = value.find('@');
      bool ok = value.empty() || (at != std::string::npos && at > 0 && at + 1 < value.size() &&
                                  value.find_first_of(" \t\r\n,;") == std::string::npos &&
                                  value.find('@', at + 1) == std::string::npos);
      if (!ok) return fail("E-mail \"" + value + "\" nemá tvar jmeno@domena.");
      if (!cx.ToStored(value, "e-mail", c.email, 255)) return false;
    } else if (name == "gender") {
      // Because Lower leaves non-ASCII bytes alone, "ŽENA" matches nothing and is refused.
      std::string g = Lower(value);
      if (g.empty() || g == "0") {
        c.pohlavi = 0;
      } else if (g == "1" || g == "f" || g == "žena" || g == "zena" || g == "Žena") {
        c.pohlavi = 1;
      } else if (g == "2" || g == "m" || g == "muž" || g == "muz" || g == "Muž") {
        c.pohlavi = 2;
      } else {
        return fail("Pohlaví \"" + value + "\" neznám (0 neuvedeno, 1 žena, 2 muž).");
      }
    } else if (name == "birthday") {
      TNTime d;
      // An empty value skips parsing, so the birthday becomes whatever a default-constructed
      // TNTime holds.
      if (!value.empty() && !CliValues::ParseDate(value, d))
        return fail("Datum narození \"" + value + "\" není platné datum (D.M.RRRR).");
      c.narozeni.day = d.day;
      c.narozeni.month = d.month;
      c.narozeni.year = d.year;
    } else if (name == "reminder") {
      bool b = false;
      if (!CliValues::ParseBool(value, b))
        return fail("Upozornění \"" + value + "\" má být ano, nebo ne.");
      c.upozornovat = b ? 1 : 0;
    } else if (name == "note") {
      if (!cx.ToStored(value, "poznámka", c.poznamka, 32000)) return false;
    }
  }
  // Checked after the loop, so an edit without --name passes when the stored contact already has a
  // name. An add without --name fails here.
  if (c.jmeno.IsEmpty()) return fail("Jméno kontaktu je povinné (--name).");
  k.KopirujZ(c);
  return true;
}

// json, reveal and format are command switches, not contact fields. "e-mail" is stored under
// "email", so both spellings reach the same branch of ApplyFields.
ContactFields FieldsFromOptions(const CliContext& cx) {
  ContactFields f;
  for (const auto& [name, value] : cx.options) {
    if (name == "json" || name == "reveal" || name == "format") continue;
    f[name == "e-mail" ? "email" : name] = value;
  }
  return f;
}

// kontakty holds a pointer to collation (set in Open), so collation is declared first and
// therefore destroyed last.
struct Book {
  TNCommon collation;
  TNKontakty kontakty;
};

// The comparison is set before the contacts are read, so the store is ready when Store sorts it.
void Open(CliContext& cx, Book& b) {
  b.collation.LoadCollation(cx.Dirs().ToProgramFolder() + "znaky.dat");
  b.kontakty.NastavPorovnani(&b.collation);
  b.kontakty.Nacti(cx.Dirs());
}

// Sorted by name as the program lists them, then written.
int Store(CliContext& cx, Book& b) {
  b.kontakty.nutnoRadit = true;
  b.kontakty.Serad(0, false);
  // SaveFailed builds its message from the file system's last write failure, naming the path and
  // error when known.
  if (!b.kontakty.Uloz(cx.Dirs())) return cx.SaveFailed("Kontakty");
  return kOk;
}

// Matches the stored id (cislo), not the list position, by a linear scan. Returns the index, or -1
// for non-numeric text or an id not in the book.
int32_t FindId(const TNKontakty& k, const std::string& text) {
  int64_t id = 0;
  if (!CliValues::ParseInt(text, id)) return -1;
  for (int32_t i = 0; i < k.Pocet(); ++i)
    if (k[i].cislo == id) return i;
  return -1;
}

// --format wins. Otherwise the text after the last dot is lowercased, so "Book.CSV" gives csv. Any
// other extension, no dot, or "-" gives vcard.
std::string Format(const CliContext& cx, const std::string& file) {
  std::string f = Lower(cx.Option("format"));
  if (!f.empty()) return f;
  std::string ext =
      Lower(file.substr(file.rfind('.') == std::string::npos ? file.size() : file.rfind('.')));
  if (ext == ".csv") return "csv";
  return "vcard";
}

int List(CliContext& cx) {
  Book b;
  Open(cx, b);
  const TNKontakty& k = b.kontakty;
  // With --json, one object per contact joined by ",\n " inside an array. Otherwise one
  // tab-separated line each, with text passed through Field so embedded tabs and newlines cannot
  // split columns.
  if (cx.json) cx.out << "[";
  for (int32_t i = 0; i < k.Pocet(); ++i) {
    const TNKontakt& c = k[i];
    if (cx.json) {
      cx.out << (i ? ",\n " : "") << "{\"id\":" << c.cislo
             << ",\"name\":" << CliContext::Json(c.jmeno) << ",\"gender\":" << c.pohlavi
             << ",\"birthday\":" << CliContext::Json(CliValues::IsoDate(c.narozeni))
             << ",\"reminder\":" << (c.upozornovat ? "true" : "false")
             << ",\"reserved\":" << CliContext::Json(c.rezerva) << ",\"prefix\":" << c.predvolba
             << ",\"number\":" << CliContext::Json(c.mobil) << ",\"gateway\":" << c.brana
             << ",\"email\":" << CliContext::Json(c.email)
             << ",\"note\":" << CliContext::Json(c.poznamka) << "}";
      continue;
    }
    cx.out << c.cislo << "\t" << CliContext::Field(c.jmeno) << "\t" << c.pohlavi << "\t"
           << CliValues::FormatDate(c.narozeni) << "\t" << (c.upozornovat ? 1 : 0) << "\t"
           << CliContext::Field(c.rezerva) << "\t" << c.predvolba << "\t"
           << CliContext::Field(c.mobil) << "\t" << c.brana << "\t" << CliContext::Field(c.email)
           << "\t" << CliContext::Field(c.poznamka) << "\n";
  }
  if (cx.json) cx.out << "]\n";
  return kOk;
}

int Add(CliContext& cx) {
  if (cx.positional.size() != 1)
    return cx.Fail("Použití: kurk3-cli contacts add --name JMÉNO [--number ČÍSLO] ...", kUsage);
  TNKontakt fresh;
  // The contact is validated before the lock is taken, so bad input fails without waiting or
  // reading the book.
  if (!ApplyFields(cx, FieldsFromOptions(cx), fresh, "")) return kBadInput;
  if (!cx.BeginChange()) return kLocked;
  Book b;
  Open(cx, b);
  // Pridej assigns a new id. kCislaVycerpana means no id is left; any other negative result is
  // reported as lack of memory.
  int32_t i = b.kontakty.Pridej(fresh.jmeno);
  if (i == TNKontakty::kCislaVycerpana) return cx.Fail(TNKontakty::kCislaVycerpanaText, kBadInput);
  if (i < 0) return cx.Fail("Kontakt se nepodařilo přidat: nedostatek paměti.", kFailed);
  int32_t id = b.kontakty[i].cislo;
  // The id Pridej assigned is put back after the copy, so copying fresh cannot replace it.
  b.kontakty[i].KopirujZ(fresh);
  b.kontakty[i].cislo = id;
  int status = Store(cx, b);
  // The new id goes to standard output only after a successful save.
  if (status == kOk) cx.out << id << "\n";
  return status;
}

int Edit(CliContext& cx) {
  if (cx.positional.size() != 2)
    return cx.Fail("Použití: kurk3-cli contacts edit ID --POLE HODNOTA ...", kUsage);
  ContactFields fields = FieldsFromOptions(cx);
  if (fields.empty()) return cx.Fail("Zadejte aspoň jedno pole ke změně (např. --number).", kUsage);
  if (!cx.BeginChange()) return kLocked;
  Book b;
  Open(cx, b);
  int32_t i = FindId(b.kontakty, cx.positional[1]);
  if (i < 0) return cx.Fail("Kontakt s ID " + cx.positional[1] + " neexistuje.");
  // ApplyFields writes into the stored contact only on success. A rejection returns before Store,
  // so nothing is written.
  if (!ApplyFields(cx, fields, b.kontakty[i], "")) return kBadInput;
  return Store(cx, b);
}

int Remove(CliContext& cx) {
  if (cx.positional.size() < 2) return cx.Fail("Použití: kurk3-cli contacts remove ID...", kUsage);
  if (!cx.BeginChange()) return kLocked;
  Book b;
  Open(cx, b);
  TNDatabase db;
  TNSkupiny skupiny(db);
  skupiny.Nacti(cx.Dirs());
  bool veSkupine = false;
  // Marks are cleared first, so only the listed contacts are removed. A repeated id just marks the
  // same contact again.
  b.kontakty.OznacVse(0);
  // Every id is resolved before anything is deleted. One unknown id ends the command with nothing
  // written.
  for (size_t a = 1; a < cx.positional.size(); ++a) {
    int32_t i = FindId(b.kontakty, cx.positional[a]);
    if (i < 0) return cx.Fail("Kontakt s ID " + cx.positional[a] + " neexistuje.");
    b.kontakty[i].oznaceni = 1;
    // The call comes before `||` so it runs for every id. veSkupine records whether any group lost
    // a member.
    veSkupine = skupiny.OdeberKontakt(b.kontakty[i].cislo) || veSkupine;
  }
  b.kontakty.OdstranOznacene();
  const int status = Store(cx, b);
  // The groups follow only once the contacts are gone: a failed write leaves both as they were.
  if (status == kOk && veSkupine && !skupiny.Uloz(cx.Dirs()))
    return cx.Fail("Skupiny kontaktů se nepodařilo uložit.", kFailed);
  return status;
}

bool ReadInput(CliContext& cx, const std::string& file, std::string& text) {
  // "-" reads all of standard input. Otherwise the whole file is loaded and copied byte for byte
  // into text.
  if (file == "-") {
    text.assign(std::istreambuf_iterator<char>(cx.in), std::istreambuf_iterator<char>());
    return true;
  }
  TNRecordReader reader;
  if (!reader.LoadFile(file)) {
    cx.err << "Soubor " << file << " nelze otevřít.\n";
    return false;
  }
  text.resize(reader.Remaining());
  reader.ReadBytes(text.data(), text.size());
  return true;
}

int Import(CliContext& cx) {
  if (cx.positional.size() != 2)
    return cx.Fail("Použití: kurk3-cli contacts import SOUBOR [--format vcard|csv]", kUsage);
  const std::string& file = cx.positional[1];
  std::string format = Format(cx, file);
  if (format != "vcard" && format != "csv") return cx.Fail("Neznámý formát: " + format, kUsage);
  std::string text;
  if (!ReadInput(cx, file, text)) return kBadInput;
  std::vector<ParsedContact> parsed;
  std::string error;
  bool ok = format == "csv" ? CliContactFormats::ReadCsv(text, parsed, error)
                            : CliContactFormats::ReadVCards(text, parsed, error);
  if (!ok) return cx.Fail(error);
  // Every record is checked before anything changes.
  std::vector<TNKontakt> contacts(parsed.size());
  // The message prefix names the file and the line where the record starts, and the first bad
  // record stops the import.
  for (size_t i = 0; i < parsed.size(); ++i) {
    std::string where = file + ", záznam na řádku " + std::to_string(parsed[i].line) + ": ";
    if (!ApplyFields(cx, parsed[i].fields, contacts[i], where, true)) return kBadInput;
  }
  // The file and its fields are no longer needed: the book about to be read gets their memory.
  std::vector<ParsedContact>().swap(parsed);
  // Swapping with an empty object frees the capacity; clear would keep it.
  std::string().swap(text);
  if (!cx.BeginChange()) return kLocked;
  Book b;
  Open(cx, b);
  int added = 0, skipped = 0;
  // Name and number of every contact, so that each imported record is checked in constant time.
  auto entry = [](const TNKontakt& k) {
    std::string e(k.jmeno.View());
    e += '\0';
    e += k.mobil.View();
    return e;
  };
  std::unordered_set<std::string> known;
  // Room for the book plus the file, so inserts never rehash.
  known.reserve(static_cast<size_t>(b.kontakty.Pocet()) + contacts.size());
  for (int32_t i = 0; i < b.kontakty.Pocet(); ++i) known.insert(entry(b.kontakty[i]));
  for (const TNKontakt& c : contacts) {
    // insert fails on a duplicate. This covers a contact already in the book and a record repeated
    // within the file: the first copy is added and later ones are counted as skipped.
    if (!known.insert(entry(c)).second) {
      ++skipped;
      continue;
    }
    int32_t i = b.kontakty.Pridej(c.jmeno);
    // Returns before Store, so contacts added so far in this run are never saved.
    if (i == TNKontakty::kCislaVycerpana)
      return cx.Fail(std::string(TNKontakty::kCislaVycerpanaText) + " Nic se nezměnilo.",
                     kBadInput);
    if (i < 0) return cx.Fail("Kontakt se nepodařilo přidat: nedostatek paměti.", kFailed);
    int32_t id = b.kontakty[i].cislo;
    b.kontakty[i].KopirujZ(c);
    b.kontakty[i].cislo = id;
    ++added;
  }
  int status = Store(cx, b);
  if (status == kOk)
    cx.out << "Přidáno kontaktů: " << added << ", už v adresáři: " << skipped << "\n";
  return status;
}

int Export(CliContext& cx) {
  if (cx.positional.size() != 2)
    return cx.Fail("Použití: kurk3-cli contacts export SOUBOR [--format vcard|csv]", kUsage);
  const std::string& file = cx.positional[1];
  std::string format = Format(cx, file);
  if (format != "vcard" && format != "csv") return cx.Fail("Neznámý formát: " + format, kUsage);
  Book b;
  // Export only reads the book, so it does not call BeginChange.
  Open(cx, b);
  std::string text = format == "csv" ? CliContactFormats::CsvHeader() : "";
  for (int32_t i = 0; i < b.kontakty.Pocet(); ++i)
    text += format == "csv" ? CliContactFormats::WriteCsvRow(b.kontakty[i])
                            : CliContactFormats::WriteVCard(b.kontakty[i]);
  if (file == "-") {
    cx.out << text;
    return kOk;
  }
  TNRecordWriter w;
  w.WriteBytes(text.data(), text.size());
  // Written through SaveAtomic. On failure, the error text is added only when LastWriteFailure
  // reports a nonzero code.
  if (!w.SaveAtomic(file)) {
    const int error = TNFileSystem::LastWriteFailure().error;
    return cx.Fail("Soubor " + CliContext::Visible(file) + " se nepodařilo zapsat" +
                       (error ? ": " + TNFileSystem::WriteErrorText(error) : std::string()) + ".",
                   kFailed);
  }
  return kOk;
}

}  // namespace

int RunContacts(CliContext& cx) {
  // Field options are allowed for every subcommand, so list and remove accept them and ignore
  // them. "list" with any extra argument falls through to the usage message.
  if (!cx.ParseOptions(kFieldOptions)) return kUsage;
  std::string sub = cx.positional.empty() ? "" : cx.positional[0];
  if (sub == "list" && cx.positional.size() == 1) return List(cx);
  if (sub == "add") return Add(cx);
  if (sub == "edit") return Edit(cx);
  if (sub == "remove") return Remove(cx);
  if (sub == "import") return Import(cx);
  if (sub == "export") return Export(cx);
  return cx.Fail(
      "Použití: kurk3-cli contacts list | add | edit ID | remove ID... | import SOUBOR | export "
      "SOUBOR\nPole: --name --number --gateway --email --gender --birthday --reminder --note",
      kUsage);
}

}  // namespace kurk3cli
