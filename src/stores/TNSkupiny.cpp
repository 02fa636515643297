// SPDX-License-Identifier: GPL-3.0-or-later
#include "stores/TNSkupiny.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "core/TNDirs.h"
#include "core/TNRecord.h"
#include "platform/TNDataFile.h"
#include "stores/TNEntity.h"
#include "tabledb/TNDatabase.h"

namespace {

constexpr const char* kKoren = "groups";

// Entity-encodes a cell value the way Text writes it into the file; JakoVeSouboru uses it to
// repeat that round trip in memory.
std::string Zakoduj(std::string_view text) {
  return ZakodujEntity(text, false);
}

// What a text becomes once written and read back: the reader turns an "&lt;" or "&gt;" the user
// typed into "<" or ">", so the groups in memory hold that already and never differ from the file.
TNString JakoVeSouboru(const TNString& text) {
  // Only a text containing '&' goes through the encode-then-decode round trip; any other text is
  // returned unchanged.
  if (text.View().find('&') == std::string_view::npos) return text;
  TNString t(Zakoduj(text.View()).c_str());
  t.DecodeEntities();
  return t;
}

// Accepts only 1 to 10 ASCII digits, so signs, spaces and empty text fail. Ten digits fit in a
// long long before the INT32_MAX check: "2147483648" fails, while "007" gives 7, just as "7" does.
bool Cislo(const TNString& text, int32_t& out) {
  const std::string s = text.Str();
  if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

TNSkupiny::TNSkupiny(TNDatabase& db) : db_(db) {
  Priprav(db_);
}

// A column is added only when its table's index is non-negative. The result is true only when both
// tables exist and every AddColumn succeeded.
bool TNSkupiny::Priprav(TNDatabase& db) {
  bool ok = true;
  const int32_t s = db.AddTable(kTabulka);
  if (s >= 0) {
    // ok is written last in each condition, so every AddColumn still runs after an earlier
    // failure.
    ok = db.Table(s)->AddColumn("Name", 50, 0) >= 0 && ok;
    ok = db.Table(s)->AddColumn("Note", 50, 0) >= 0 && ok;
  }
  const int32_t c = db.AddTable(kClenove);
  if (c >= 0) {
    // Text, so that a value that is no number is seen when the file is read.
    ok = db.Table(c)->AddColumn("ContactID", 50, 0) >= 0 && ok;
    ok = db.Table(c)->AddColumn("Name", 50, 0) >= 0 && ok;
  }
  return s >= 0 && c >= 0 && ok;
}

TNTable* TNSkupiny::Skupiny() const {
  return db_.GetTable(kTabulka);
}

TNTable* TNSkupiny::Clenstvi() const {
  return db_.GetTable(kClenove);
}

// Removed groups stay in the table as dead rows, so the count covers live rows only, and a group
// index is not a row number.
int32_t TNSkupiny::Pocet() const {
  const TNTable* t = Skupiny();
  if (t == nullptr) return 0;
  int32_t n = 0;
  for (int32_t r = 0; r < t->RowCount(); ++r) n += t->IsLive(r) ? 1 : 0;
  return n;
}

// Maps the i-th live group to its row. With rows [live, dead, live], i = 1 is decremented to 0 at
// row 0 and matches at row 2. A negative or too-large i gives -1.
int32_t TNSkupiny::Radek(int32_t i) const {
  const TNTable* t = Skupiny();
  if (t == nullptr || i < 0) return -1;
  for (int32_t r = 0; r < t->RowCount(); ++r) {
    if (!t->IsLive(r)) continue;
    if (i-- == 0) return r;
  }
  return -1;
}

// An index with no live group leaves the text empty.
TNString TNSkupiny::Jmeno(int32_t i) const {
  TNString s;
  const int32_t r = Radek(i);
  if (r >= 0) Skupiny()->GetText("Name", r, s);
  return s;
}

TNString TNSkupiny::Poznamka(int32_t i) const {
  TNString s;
  const int32_t r = Radek(i);
  if (r >= 0) Skupiny()->GetText("Note", r, s);
  return s;
}

// The wanted name is normalised like stored names, then compared exactly. Each Jmeno call rescans
// the rows from the start.
int32_t TNSkupiny::Najdi(const TNString& jmeno) const {
  const TNString hledane = JakoVeSouboru(jmeno);
  const int32_t n = Pocet();
  for (int32_t i = 0; i < n; ++i)
    if (Jmeno(i).View() == hledane.View()) return i;
  return -1;
}

// Rejects a name that is empty after normalising, or already taken. The new group's index is taken
// to be the last live position, Pocet() - 1.
int32_t TNSkupiny::Pridej(const TNString& jmeno) {
  TNTable* t = Skupiny();
  const TNString j = JakoVeSouboru(jmeno);
  if (t == nullptr || j.IsEmpty() || Najdi(j) >= 0) return -1;
  const int32_t r = t->AddRow();
  if (r < 0) return -1;
  t->SetText("Name", r, j);
  return Pocet() - 1;
}

// Memberships point to groups by name text, not by row, so rows still holding the old name are
// rewritten. Renaming to the group's own current name succeeds without a write; renaming to
// another group's name fails.
bool TNSkupiny::Prejmenuj(int32_t i, const TNString& jmeno) {
  const int32_t r = Radek(i);
  const TNString j = JakoVeSouboru(jmeno);
  if (r < 0 || j.IsEmpty()) return false;
  const TNString stare = Jmeno(i);
  if (stare.View() == j.View()) return true;
  if (Najdi(j) >= 0) return false;
  Skupiny()->SetText("Name", r, j);
  TNTable* c = Clenstvi();
  TNString s;
  for (int32_t m = 0; c != nullptr && m < c->RowCount(); ++m) {
    if (c->IsLive(m) && c->GetText("Name", m, s) && s.View() == stare.View())
      c->SetText("Name", m, j);
  }
  return true;
}

// The note is normalised like names, so it matches what a reload gives.
bool TNSkupiny::NastavPoznamku(int32_t i, const TNString& poznamka) {
  const int32_t r = Radek(i);
  return r >= 0 && Skupiny()->SetText("Note", r, JakoVeSouboru(poznamka));
}

// The name is read before the row is marked dead, because afterwards index i would find the next
// live group. Every live membership with that name is removed too.
bool TNSkupiny::Vymaz(int32_t i) {
  const int32_t r = Radek(i);
  if (r < 0) return false;
  const TNString jmeno = Jmeno(i);
  Skupiny()->SetLive(r, false);
  TNTable* c = Clenstvi();
  TNString s;
  for (int32_t m = 0; c != nullptr && m < c->RowCount(); ++m) {
    if (c->IsLive(m) && c->GetText("Name", m, s) && s.View() == jmeno.View()) c->SetLive(m, false);
  }
  return true;
}

// Swaps the names and notes of the two rows, not the rows themselves. A's values are copied first,
// before row a is overwritten. Memberships, matched by name, follow their group.
bool TNSkupiny::Prohod(int32_t i, int32_t j) {
  const int32_t a = Radek(i);
  const int32_t b = Radek(j);
  if (a < 0 || b < 0) return false;
  if (a == b) return true;
  TNTable* t = Skupiny();
  const TNString jmenoA = Jmeno(i), poznamkaA = Poznamka(i);
  t->SetText("Name", a, Jmeno(j));
  t->SetText("Note", a, Poznamka(j));
  t->SetText("Name", b, jmenoA);
  t->SetText("Note", b, poznamkaA);
  return true;
}

// Matches the group name exactly as passed, without normalising. Membership rows whose ContactID
// is not a number are skipped.
int32_t TNSkupiny::RadekClena(int32_t kontakt, const TNString& skupina) const {
  const TNTable* c = Clenstvi();
  TNString s, id;
  int32_t cislo = 0;
  for (int32_t m = 0; c != nullptr && m < c->RowCount(); ++m) {
    if (!c->IsLive(m)) continue;
    if (c->GetText("ContactID", m, id) && Cislo(id, cislo) && cislo == kontakt &&
        c->GetText("Name", m, s) && s.View() == skupina.View())
      return m;
  }
  return -1;
}

std::vector<int32_t> TNSkupiny::Clenove(const TNString& skupina) const {
  std::vector<int32_t> r;
  const TNTable* c = Clenstvi();
  TNString s, id;
  int32_t cislo = 0;
  for (int32_t m = 0; c != nullptr && m < c->RowCount(); ++m) {
    if (c->IsLive(m) && c->GetText("Name", m, s) && s.View() == skupina.View() &&
        c->GetText("ContactID", m, id) && Cislo(id, cislo))
      r.push_back(cislo);
  }
  return r;
}

bool TNSkupiny::JeClenem(int32_t kontakt, const TNString& skupina) const {
  return RadekClena(kontakt, skupina) >= 0;
}

// The group must exist (Najdi normalises) and the contact must be non-negative. An existing
// membership counts as success and adds no row.
bool TNSkupiny::PridejClena(int32_t kontakt, const TNString& skupina) {
  TNTable* c = Clenstvi();
  if (c == nullptr || kontakt < 0 || Najdi(skupina) < 0) return false;
  if (JeClenem(kontakt, skupina)) return true;
  const int32_t m = c->AddRow();
  if (m < 0) return false;
  c->SetText("ContactID", m, TNString(std::to_string(kontakt).c_str()));
  c->SetText("Name", m, JakoVeSouboru(skupina));
  return true;
}

bool TNSkupiny::OdeberClena(int32_t kontakt, const TNString& skupina) {
  const int32_t m = RadekClena(kontakt, skupina);
  return m >= 0 && Clenstvi()->SetLive(m, false);
}

// Names come back in group order, each tested with a full membership scan.
std::vector<TNString> TNSkupiny::SkupinyKontaktu(int32_t kontakt) const {
  std::vector<TNString> r;
  const int32_t n = Pocet();
  for (int32_t i = 0; i < n; ++i) {
    TNString j = Jmeno(i);
    if (JeClenem(kontakt, j)) r.push_back(std::move(j));
  }
  return r;
}

// Marks every membership of the contact dead and reports whether there was any.
bool TNSkupiny::OdeberKontakt(int32_t kontakt) {
  TNTable* c = Clenstvi();
  TNString id;
  int32_t cislo = 0;
  bool byl = false;
  for (int32_t m = 0; c != nullptr && m < c->RowCount(); ++m) {
    if (c->IsLive(m) && c->GetText("ContactID", m, id) && Cislo(id, cislo) && cislo == kontakt) {
      c->SetLive(m, false);
      byl = true;
    }
  }
  return byl;
}

// After Clear, the table name is assigned again, and Priprav re-adds the columns before any load
// or insert.
void TNSkupiny::Vymaz() {
  for (const char* jmeno : {kTabulka, kClenove}) {
    TNTable* t = db_.GetTable(jmeno);
    if (t == nullptr) continue;
    // Cleared rather than marked, so that loading again does not pile up dead rows.
    t->Clear();
    t->name.Assign(jmeno);
  }
  Priprav(db_);
}

// Only live rows are written, so dead rows vanish at the next save. The rows attribute gives the
// live count that NactiSoubor checks on reading. Both columns of each table are declared with type
// 50.
std::string TNSkupiny::Text() const {
  std::string out = "<groups version=\"1\">\n";
  auto tabulka = [&out](const TNTable* t, const char* prvni, const char* prvniTyp,
                        const char* druhy) {
    std::vector<int32_t> radky;
    for (int32_t r = 0; t != nullptr && r < t->RowCount(); ++r)
      if (t->IsLive(r)) radky.push_back(r);
    out += "<table name=\"" + t->name.Str() + "\" rows=\"" + std::to_string(radky.size()) +
           "\">\n<col>\n";
    out += std::string("<item name=\"") + prvni + "\" type=\"" + prvniTyp + "\">" + prvni +
           "</item>\n";
    out += std::string("<item name=\"") + druhy + "\" type=\"50\">" + druhy + "</item>\n</col>\n";
    TNString a, b;
    for (int32_t r : radky) {
      t->GetText(prvni, r, a);
      t->GetText(druhy, r, b);
      out += "<row><item>" + Zakoduj(a.View()) + "</item><item>" + Zakoduj(b.View()) +
             "</item></row>\n";
    }
    out += "</table>\n";
  };
  if (const TNTable* t = Skupiny()) tabulka(t, "Name", "50", "Note");
  if (const TNTable* c = Clenstvi()) tabulka(c, "ContactID", "50", "Name");
  out += "</groups>\n";
  return out;
}

// The whole document is built in memory first, then handed to SaveAtomic.
bool TNSkupiny::UlozSoubor(const std::string& path) const {
  const std::string text = Text();
  TNRecordWriter w;
  w.WriteBytes(text.data(), text.size());
  return w.SaveAtomic(path);
}

// A missing file returns false and leaves the tables as they were. An unreadable file is reported
// and also returns false. Otherwise both tables are emptied, and the result is true even when
// damage is reported.
bool TNSkupiny::NactiSoubor(const std::string& path) {
  std::string bytes, why;
  const TNDataFile::State state = TNDataFile::Read(path, bytes, &why);
  if (state == TNDataFile::State::Missing) return false;
  if (state == TNDataFile::State::Unreadable) {
    TNDataFile::ReportDamaged(path, why);
    return false;
  }
  Vymaz();
  TNString text(bytes.data(), static_cast<int32_t>(bytes.size()));
  std::string vada;
  // When the root element is not found, the path is empty, so each table is then searched for
  // without it.
  const char* cesta = kKoren;
  {
    TNString hledani(text);
    int32_t s = 0, e = 0;
    if (!hledani.FindPath(kKoren, s, e)) {
      // Cut short before its end: whatever whole tables it holds are still read.
      vada = "soubor končí předčasně nebo nemá tvar seznamu skupin";
      cesta = "";
    }
  }
  int64_t chybi = 0, ocekavano = 0;
  for (const char* jmeno : {kTabulka, kClenove}) {
    TNTable* t = db_.GetTable(jmeno);
    TNString hledani(text), atributy, obsah;
    // A table that cannot be found gives WrongHeader unless a problem is already recorded; the
    // other table is still loaded.
    if (!hledani.ElementWithAttribute("table", cesta[0] ? cesta : nullptr, false, atributy, obsah,
                                      jmeno, "name")) {
      if (vada.empty()) vada = TNDataFile::WrongHeader();
      continue;
    }
    // A declared row count is compared with the rows actually loaded. rows="5" with 3 loaded adds
    // 2 missing of 5 expected; rows="3" with 5 loaded also adds 2, of 3.
    int32_t pocet = -1;
    if (!atributy.AttributeInt("rows", pocet)) pocet = -1;
    const int32_t pred = t->RowCount();
    t->LoadTable(jmeno, cesta, text);
    const int32_t nacteno = t->RowCount() - pred;
    if (pocet >= 0 && nacteno != pocet) {
      chybi += std::abs(static_cast<int64_t>(pocet) - nacteno);
      ocekavano += pocet;
    }
  }
  // Groups without a name or with a name taken before cannot be told apart: the first stays.
  int32_t spatne = 0;
  // Groups are checked first, so the membership check below only sees names that survived.
  if (TNTable* t = Skupiny()) {
    std::set<std::string> jmena;
    TNString j;
    for (int32_t r = 0; r < t->RowCount(); ++r) {
      t->GetText("Name", r, j);
      if (j.IsEmpty() || !jmena.insert(j.Str()).second) {
        t->SetLive(r, false);
        ++spatne;
      }
    }
  }
  // A membership needs a numeric contact and a surviving group name. A repeat of the same pair is
  // dropped without counting as invalid, and so is "007" after "7".
  if (TNTable* c = Clenstvi()) {
    TNString id, j;
    int32_t cislo = 0;
    std::set<std::pair<int32_t, std::string>> videno;
    for (int32_t m = 0; m < c->RowCount(); ++m) {
      c->GetText("ContactID", m, id);
      c->GetText("Name", m, j);
      if (!Cislo(id, cislo) || Najdi(j) < 0) {
        c->SetLive(m, false);
        ++spatne;
      } else if (!videno.insert({cislo, j.Str()}).second) {
        c->SetLive(m, false);  // a repeated membership says nothing new
      }
    }
  }
  // Only one problem is reported, in this order of priority: missing root, missing table, row
  // shortfall, invalid rows.
  if (vada.empty() && chybi > 0) vada = TNDataFile::Shortfall(ocekavano - chybi, ocekavano);
  if (vada.empty() && spatne > 0) vada = "neplatných řádků: " + std::to_string(spatne);
  if (!vada.empty()) TNDataFile::ReportDamaged(path, vada);
  return true;
}

// Both the load and the save use the same file name in the contacts folder.
bool TNSkupiny::Nacti(TNDirs& dirs) {
  return NactiSoubor(dirs.ToContactsFolder() + kFileName);
}

bool TNSkupiny::Uloz(TNDirs& dirs) const {
  return UlozSoubor(dirs.ToContactsFolder() + kFileName);
}
