// SPDX-License-Identifier: GPL-3.0-or-later
#include "stores/TNFronta.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>

#include "core/TNDirs.h"
#include "platform/TNClock.h"
#include "platform/TNDataFile.h"
#include "platform/TNFileSystem.h"
#include "stores/TNEntity.h"

namespace {

constexpr std::string_view kKoren = "queue";

// Columns are written in this order but read by name, so a file listing them in another order
// loads the same.
const char* const kSloupceZprav[] = {"Number",  "Due",       "Queued",      "Gateway",
                                     "Archive", "ClearText", "ClearNumber", "Text"};
const char* const kSloupcePrijemcu[] = {"Number", "Phone", "Name", "Error"};

// Unlike groups.xml, carriage returns are written as &cr;, which Dekoduj turns back.
std::string Zakoduj(std::string_view text) {
  return ZakodujEntity(text, true);
}

// Each entity once, left to right, so that every text comes back as it was written.
std::string Dekoduj(std::string_view text) {
  static const std::pair<std::string_view, char> kEntity[] = {{"&amp;", '&'}, {"&lt;", '<'},
                                                              {"&gt;", '>'},  {"&quot;", '"'},
                                                              {"&br;", '\n'}, {"&cr;", '\r'}};
  std::string out;
  out.reserve(text.size());
  // A single pass means "&amp;lt;" decodes to "&lt;", not "<". An '&' that starts no known entity
  // is copied as it is.
  for (size_t i = 0; i < text.size();) {
    bool hotovo = false;
    if (text[i] == '&') {
      for (const auto& [jmeno, znak] : kEntity) {
        if (text.substr(i, jmeno.size()) == jmeno) {
          out += znak;
          i += jmeno.size();
          hotovo = true;
          break;
        }
      }
    }
    if (!hotovo) out += text[i++];
  }
  return out;
}

bool Cislo(std::string_view s, int32_t& out) {
  // Only digits are taken, at most 10 of them, so strtoll cannot overflow and no sign is allowed.
  // A value above INT32_MAX, such as 2147483648, is refused.
  if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  const long long v = std::strtoll(std::string(s).c_str(), nullptr, 10);
  if (v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// The value of name="..." in a start tag's text.
bool Atribut(std::string_view tag, std::string_view name, std::string& out) {
  // The leading space keeps a name from matching the end of a longer one. The value ends at the
  // first quote, which works because the writer encodes quotes as &quot;.
  const std::string hledane = " " + std::string(name) + "=\"";
  const size_t a = tag.find(hledane);
  if (a == std::string_view::npos) return false;
  const size_t s = a + hledane.size();
  const size_t e = tag.find('"', s);
  if (e == std::string_view::npos) return false;
  out = Dekoduj(tag.substr(s, e - s));
  return true;
}

// One table of the file as read: column names and the rows that were closed.
struct Tabulka {
  bool nalezena = false;
  int32_t ohlaseno = -1;  // the rows attribute
  std::vector<std::string> sloupce;
  std::vector<std::vector<std::string>> radky;
  int32_t spatne = 0;  // rows whose items do not match the columns
};

Tabulka CtiTabulku(std::string_view text, const char* jmeno) {
  Tabulka t;
  const std::string zacatek = std::string("<table name=\"") + jmeno + "\"";
  size_t a = text.find(zacatek);
  // A match followed by anything but a space or '>' is a longer table name, so the search goes on
  // past it.
  while (a != std::string_view::npos && text.substr(a + zacatek.size(), 1) != " " &&
         text.substr(a + zacatek.size(), 1) != ">")
    a = text.find(zacatek, a + 1);
  if (a == std::string_view::npos) return t;
  const size_t konecZnacky = text.find('>', a);
  if (konecZnacky == std::string_view::npos) return t;
  t.nalezena = true;
  std::string hodnota;
  // A missing or malformed rows attribute leaves -1, which turns off the row-count check for this
  // table.
  if (Atribut(text.substr(a, konecZnacky - a), "rows", hodnota) && !Cislo(hodnota, t.ohlaseno))
    t.ohlaseno = -1;
  // A table cut short ends where the next one starts; its whole rows count.
  const size_t konec = std::min(
      {text.find("</table>", konecZnacky), text.find("<table ", konecZnacky), text.size()});
  const std::string_view obsah = text.substr(konecZnacky + 1, konec - konecZnacky - 1);

  const size_t col = obsah.find("<col>");
  const size_t colKonec = obsah.find("</col>");
  size_t radky = 0;
  // Columns count only when <col> comes before </col>. Rows are then looked for after the column
  // block; without one, from the start of the table.
  if (col != std::string_view::npos && colKonec != std::string_view::npos && col < colKonec) {
    const std::string_view sloupce = obsah.substr(col, colKonec - col);
    for (size_t i = sloupce.find("<item"); i != std::string_view::npos;
         i = sloupce.find("<item", i + 1)) {
      const size_t e = sloupce.find('>', i);
      if (e == std::string_view::npos) break;
      std::string nazev;
      t.sloupce.push_back(Atribut(sloupce.substr(i, e - i), "name", nazev) ? nazev : "");
    }
    radky = colKonec;
  }
  for (size_t r = obsah.find("<row>", radky); r != std::string_view::npos;
       r = obsah.find("<row>", r + 1)) {
    const size_t e = obsah.find("</row>", r);
    if (e == std::string_view::npos) break;  // a row cut short was never written whole
    const std::string_view radek = obsah.substr(r + 5, e - r - 5);
    std::vector<std::string> polozky;
    size_t i = 0;
    bool dobry = true;
    // A row must be nothing but consecutive <item>...</item> pairs. Any other text between them,
    // or an item with no close, makes the row bad.
    while (i < radek.size()) {
      if (radek.substr(i, 6) != "<item>") {
        dobry = false;
        break;
      }
      const size_t k = radek.find("</item>", i + 6);
      if (k == std::string_view::npos) {
        dobry = false;
        break;
      }
      polozky.push_back(Dekoduj(radek.substr(i + 6, k - i - 6)));
      i = k + 7;
    }
    // A row whose item count differs from the column count is counted bad rather than read, for
    // example three items under four columns.
    if (dobry && polozky.size() == t.sloupce.size())
      t.radky.push_back(std::move(polozky));
    else
      ++t.spatne;
    r = e;
  }
  return t;
}

bool Dny(uint16_t rok, uint16_t mesic, uint16_t den) {
  static const uint16_t kDny[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mesic < 1 || mesic > 12 || den < 1) return false;
  // Gregorian leap rule: a year divisible by 100 but not by 400 gets 28 days in February, and one
  // divisible by 400 gets 29.
  const bool prestupny = (rok % 4 == 0 && rok % 100 != 0) || rok % 400 == 0;
  return den <= kDny[mesic - 1] + (mesic == 2 && prestupny ? 1 : 0);
}

// Digits from text[i], at least min and at most max of them.
bool Cislice(const std::string& text, size_t& i, size_t min, size_t max, uint16_t& out) {
  size_t n = 0;
  unsigned v = 0;
  // Digits are read greedily, up to max of them. With fewer than min, i stays where it was and
  // false is returned. max is at most 4 in every call, so the value fits in uint16_t.
  while (i + n < text.size() && n < max && text[i + n] >= '0' && text[i + n] <= '9')
    v = v * 10 + static_cast<unsigned>(text[i + n++] - '0');
  if (n < min) return false;
  i += n;
  out = static_cast<uint16_t>(v);
  return true;
}

bool Znak(const std::string& text, size_t& i, char c) {
  if (i >= text.size() || text[i] != c) return false;
  ++i;
  return true;
}

}  // namespace

// ----- TNTermin ---------------------------------------------------------------------------------

bool TNTermin::Platny() const {
  // The year is kept to four digits so that Soubor's %04u output always has the 16 characters
  // PrectiSoubor demands.
  return rok >= 1000 && rok <= 9999 && Dny(rok, mesic, den) && hodina < 24 && minuta < 60;
}

bool TNTermin::Precti(const std::string& text, TNTermin& out) {
  TNTermin t;
  size_t i = 0;
  // This is the typed form: day and month of one or two digits, a four-digit year, one or two hour
  // digits and exactly two minute digits, with nothing after. out is written only when the whole
  // text parses and is a valid time.
  if (!Cislice(text, i, 1, 2, t.den) || !Znak(text, i, '.') || !Cislice(text, i, 1, 2, t.mesic) ||
      !Znak(text, i, '.') || !Cislice(text, i, 4, 4, t.rok) || !Znak(text, i, ' ') ||
      !Cislice(text, i, 1, 2, t.hodina) || !Znak(text, i, ':') ||
      !Cislice(text, i, 2, 2, t.minuta) || i != text.size() || !t.Platny())
    return false;
  out = t;
  return true;
}

bool TNTermin::PrectiSoubor(const std::string& text, TNTermin& out) {
  TNTermin t;
  size_t i = 0;
  // The file form is fixed width, year-month-day then hour:minute, exactly as Soubor writes it, so
  // a saved value reads back unchanged.
  if (text.size() != 16 || !Cislice(text, i, 4, 4, t.rok) || !Znak(text, i, '-') ||
      !Cislice(text, i, 2, 2, t.mesic) || !Znak(text, i, '-') || !Cislice(text, i, 2, 2, t.den) ||
      !Znak(text, i, ' ') || !Cislice(text, i, 2, 2, t.hodina) || !Znak(text, i, ':') ||
      !Cislice(text, i, 2, 2, t.minuta) || !t.Platny())
    return false;
  out = t;
  return true;
}

TNTermin TNTermin::Ted() {
  const TNClockFields f = TNClock::Now();
  return {f.year, f.month, f.day, f.hour, f.minute};
}

std::string TNTermin::Text() const {
  char buf[32];
  // The output is zero-padded, which Precti also accepts, since it allows one or two digits for
  // day, month and hour.
  std::snprintf(buf, sizeof buf, "%02u.%02u.%04u %02u:%02u", den, mesic, rok, hodina, minuta);
  return buf;
}

std::string TNTermin::Soubor() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u", rok, mesic, den, hodina, minuta);
  return buf;
}

// ----- TNZpravaFronty ---------------------------------------------------------------------------

TNSlozenaZprava TNZpravaFronty::Zprava(size_t i) const {
  TNSlozenaZprava z;
  // An index past the recipients leaves the recipient and contact name empty, while the message
  // fields are still copied.
  if (i < prijemci.size()) {
    z.prijemce = prijemci[i].cislo;
    z.jmenoKontaktu = prijemci[i].jmeno;
  }
  z.brana = brana;
  z.text = text;
  z.archivovat = archivovat;
  z.vymazatText = vymazatText;
  z.vymazatCislo = vymazatCislo;
  return z;
}

// ----- TNFronta ---------------------------------------------------------------------------------

const TNZpravaFronty* TNFronta::Najdi(int32_t cislo) const {
  for (const TNZpravaFronty& z : zpravy_)
    if (z.cislo == cislo) return &z;
  return nullptr;
}

TNZpravaFronty* TNFronta::Zprava(int32_t cislo) {
  for (TNZpravaFronty& z : zpravy_)
    if (z.cislo == cislo) return &z;
  return nullptr;
}

void TNFronta::Serad() {
  std::stable_sort(zpravy_.begin(), zpravy_.end(),
                   [](const TNZpravaFronty& a, const TNZpravaFronty& b) {
                     // Messages sort by due time first, then by number. Numbers are unique, so the
                     // order is fully determined and every re-sort after a change gives the same
                     // result.
                     return a.kdy != b.kdy ? a.kdy < b.kdy : a.cislo < b.cislo;
                   });
}

int32_t TNFronta::Pridej(TNZpravaFronty zprava) {
  // Refuses a message with no recipients, an invalid due time, a gateway outside 0 to 6 or an
  // exhausted counter. The return value 0 means refused, since numbers start at 1. Any number the
  // caller put in cislo is replaced.
  if (zprava.prijemci.empty() || !zprava.kdy.Platny() || zprava.brana < 0 || zprava.brana > 6 ||
      dalsi_ == INT32_MAX)
    return 0;
  zprava.cislo = dalsi_++;
  const int32_t cislo = zprava.cislo;
  zpravy_.push_back(std::move(zprava));
  Serad();
  return cislo;
}

bool TNFronta::Vymaz(int32_t cislo) {
  const auto it = std::find_if(zpravy_.begin(), zpravy_.end(),
                               [cislo](const TNZpravaFronty& z) { return z.cislo == cislo; });
  if (it == zpravy_.end()) return false;
  zpravy_.erase(it);
  return true;
}

bool TNFronta::ZmenTermin(int32_t cislo, const TNTermin& kdy) {
  TNZpravaFronty* z = Zprava(cislo);
  if (z == nullptr || !kdy.Platny()) return false;
  z->kdy = kdy;
  Serad();
  return true;
}

bool TNFronta::Doruceno(int32_t cislo, const std::string& prijemce) {
  TNZpravaFronty* z = Zprava(cislo);
  if (z == nullptr) return false;
  const auto it =
      std::find_if(z->prijemci.begin(), z->prijemci.end(),
                   [&prijemce](const TNPrijemceFronty& p) { return p.cislo == prijemce; });
  if (it == z->prijemci.end()) return false;
  z->prijemci.erase(it);
  // Delivery to the last recipient removes the whole message.
  if (z->prijemci.empty()) Vymaz(cislo);
  return true;
}

bool TNFronta::Selhalo(int32_t cislo, const std::string& prijemce, const std::string& chyba) {
  TNZpravaFronty* z = Zprava(cislo);
  if (z == nullptr) return false;
  for (TNPrijemceFronty& p : z->prijemci) {
    if (p.cislo != prijemce) continue;
    // A failed recipient stays in the message with its error text, which is saved in the Error
    // column.
    p.chyba = chyba;
    return true;
  }
  return false;
}

std::vector<int32_t> TNFronta::NaRade(const TNTermin& ted) const {
  std::vector<int32_t> r;
  for (const TNZpravaFronty& z : zpravy_)
    if (z.kdy <= ted) r.push_back(z.cislo);
  return r;
}

std::string TNFronta::Text() const {
  std::string out = "<queue version=\"1\" next=\"" + std::to_string(dalsi_) + "\">\n";
  auto hlavicka = [&out](const char* jmeno, size_t radku, const auto& sloupce) {
    // The rows attribute carries the count written, so the reader can tell when a file was cut
    // short.
    out += std::string("<table name=\"") + jmeno + "\" rows=\"" + std::to_string(radku) +
           "\">\n<col>\n";
    for (const char* s : sloupce)
      out += std::string("<item name=\"") + s + "\" type=\"50\">" + s + "</item>\n";
    out += "</col>\n";
  };
  auto radek = [&out](const std::vector<std::string>& polozky) {
    out += "<row>";
    for (const std::string& p : polozky) out += "<item>" + Zakoduj(p) + "</item>";
    out += "</row>\n";
  };
  hlavicka(TNFronta::kTabulka, zpravy_.size(), kSloupceZprav);
  size_t prijemcu = 0;
  for (const TNZpravaFronty& z : zpravy_) {
    prijemcu += z.prijemci.size();
    radek({std::to_string(z.cislo), z.kdy.Soubor(), z.zarazeno.Soubor(), std::to_string(z.brana),
           z.archivovat ? "1" : "0", z.vymazatText ? "1" : "0", z.vymazatCislo ? "1" : "0",
           z.text});
  }
  out += "</table>\n";
  hlavicka(TNFronta::kPrijemci, prijemcu, kSloupcePrijemcu);
  for (const TNZpravaFronty& z : zpravy_)
    for (const TNPrijemceFronty& p : z.prijemci)
      radek({std::to_string(z.cislo), p.cislo, p.jmeno, p.chyba});
  out += "</table>\n</queue>\n";
  return out;
}

bool TNFronta::UlozSoubor(const std::string& path) const {
  return TNFileSystem::WriteAtomic(path, Text());
}

bool TNFronta::NactiSoubor(const std::string& path) {
  // The queue is emptied and the counter set to 1 before reading, so every early return leaves an
  // empty queue.
  zpravy_.clear();
  dalsi_ = 1;
  std::string bytes, why;
  const TNDataFile::State state = TNDataFile::Read(path, bytes, &why);
  // A missing file returns false without a report; an unreadable one is reported as damaged.
  if (state == TNDataFile::State::Missing) return false;
  if (state == TNDataFile::State::Unreadable) {
    TNDataFile::ReportDamaged(path, why);
    return false;
  }
  const std::string_view text(bytes);

  std::string vada;
  const std::string koren = "<" + std::string(kKoren);
  const size_t konecKorene = text.find('>');
  std::string verze, dalsi;
  // The text must open with "<queue " and carry version="1" in the root tag.
  if (text.substr(0, koren.size() + 1) != koren + " " || konecKorene == std::string_view::npos ||
      !Atribut(text.substr(0, konecKorene), "version", verze) || verze != "1") {
    // Not a queue this program knows: nothing of it is taken, and it is kept aside whole.
    TNDataFile::ReportDamaged(path, TNDataFile::WrongHeader());
    return true;
  }
  int32_t dalsiCislo = 0;
  // A missing or bad next attribute leaves 0, which is reported later only if nothing graver was
  // found.
  if (!Atribut(text.substr(0, konecKorene), "next", dalsi) || !Cislo(dalsi, dalsiCislo))
    dalsiCislo = 0;
  // No closing root tag marks the file as cut short, though the whole rows it has are still read.
  if (text.find("</" + std::string(kKoren) + ">") == std::string_view::npos)
    vada = "soubor končí předčasně nebo nemá tvar fronty zpráv";

  const Tabulka zpravy = CtiTabulku(text, kTabulka);
  const Tabulka prijemci = CtiTabulku(text, kPrijemci);
  int64_t ocekavano = 0, chybi = 0;
  int32_t spatne = 0;
  // Rows read counts good and bad rows alike. For example, rows="5" with 2 good rows and 1 bad row
  // read gives chybi 2 and ocekavano 5, reported through Shortfall(3, 5).
  for (const Tabulka* t : {&zpravy, &prijemci}) {
    if (!t->nalezena) {
      if (vada.empty()) vada = TNDataFile::WrongHeader();
      continue;
    }
    spatne += t->spatne;
    const int64_t nacteno = static_cast<int64_t>(t->radky.size()) + t->spatne;
    if (t->ohlaseno >= 0 && nacteno != t->ohlaseno) {
      chybi += std::abs(static_cast<int64_t>(t->ohlaseno) - nacteno);
      ocekavano += t->ohlaseno;
    }
  }
  auto sloupec = [](const Tabulka& t, const char* jmeno) {
    const auto it = std::find(t.sloupce.begin(), t.sloupce.end(), jmeno);
    return it == t.sloupce.end() ? -1 : static_cast<int>(it - t.sloupce.begin());
  };
  std::map<std::string, int> z, p;
  bool sloupceZprav = true, sloupcePrijemcu = true;
  // The assignment comes before the &&, so every column's index is stored even after one is found
  // missing. A table lacking any of its columns then has none of its rows read.
  for (const char* s : kSloupceZprav)
    sloupceZprav = (z[s] = sloupec(zpravy, s)) >= 0 && sloupceZprav;
  for (const char* s : kSloupcePrijemcu)
    sloupcePrijemcu = (p[s] = sloupec(prijemci, s)) >= 0 && sloupcePrijemcu;
  if ((zpravy.nalezena && !sloupceZprav) || (prijemci.nalezena && !sloupcePrijemcu)) {
    if (vada.empty()) vada = "chybí sloupec tabulky";
  }

  int32_t nejvyssi = 0;
  std::vector<TNZpravaFronty> nactene;
  std::set<int32_t> cisla;
  auto priznak = [](const std::string& s, bool& out) {
    if (s != "0" && s != "1") return false;
    out = s == "1";
    return true;
  };
  for (const auto& r : sloupceZprav ? zpravy.radky : decltype(zpravy.radky){}) {
    TNZpravaFronty m;
    int32_t brana = -1;
    // The number is recorded as soon as it parses, so of two rows with one number the later one is
    // refused, even when the first fails a later check. Gateway cannot be negative, because Cislo
    // takes digits only.
    if (!Cislo(r[z["Number"]], m.cislo) || m.cislo < 1 || !cisla.insert(m.cislo).second ||
        !TNTermin::PrectiSoubor(r[z["Due"]], m.kdy) ||
        !TNTermin::PrectiSoubor(r[z["Queued"]], m.zarazeno) || !Cislo(r[z["Gateway"]], brana) ||
        brana > 6 || !priznak(r[z["Archive"]], m.archivovat) ||
        !priznak(r[z["ClearText"]], m.vymazatText) ||
        !priznak(r[z["ClearNumber"]], m.vymazatCislo)) {
      ++spatne;
      continue;
    }
    m.brana = brana;
    m.text = r[z["Text"]];
    nejvyssi = std::max(nejvyssi, m.cislo);
    nactene.push_back(std::move(m));
  }
  for (const auto& r : sloupcePrijemcu ? prijemci.radky : decltype(prijemci.radky){}) {
    int32_t cislo = 0;
    TNZpravaFronty* m = nullptr;
    // A recipient belongs to the loaded message with its number. A row for a refused or unknown
    // message is counted bad.
    if (Cislo(r[p["Number"]], cislo))
      for (TNZpravaFronty& n : nactene)
        if (n.cislo == cislo) m = &n;
    const std::string& telefon = r[p["Phone"]];
    bool dvakrat = false;
    for (const TNPrijemceFronty& q : m ? m->prijemci : std::vector<TNPrijemceFronty>{})
      dvakrat = dvakrat || q.cislo == telefon;
    // An empty phone, or one already listed for that message, is refused too, so a loaded message
    // lists each phone once.
    if (m == nullptr || telefon.empty() || dvakrat) {
      ++spatne;
      continue;
    }
    m->prijemci.push_back({telefon, r[p["Name"]], r[p["Error"]]});
  }
  for (TNZpravaFronty& m : nactene) {
    if (m.prijemci.empty()) {
      ++spatne;  // a message nobody is to get
      continue;
    }
    zpravy_.push_back(std::move(m));
  }
  // For the counter below: next="4" with message 9 loaded gives 10. A message numbered INT32_MAX
  // leaves the counter at INT32_MAX, and Pridej then refuses.
  Serad();
  // A number once given is never given again, even when the counter was lost.
  dalsi_ = std::max(dalsiCislo, nejvyssi == INT32_MAX ? INT32_MAX : nejvyssi + 1);
  // Only the first fault found is reported, in this order: header or table faults, the missing
  // counter, a short row count, then bad rows.
  if (vada.empty() && dalsiCislo == 0) vada = "chybí číslo další zprávy";
  if (vada.empty() && chybi > 0) vada = TNDataFile::Shortfall(ocekavano - chybi, ocekavano);
  if (vada.empty() && spatne > 0) vada = "neplatných řádků: " + std::to_string(spatne);
  if (!vada.empty()) TNDataFile::ReportDamaged(path, vada);
  // Returns true whenever the file was read, damaged or not, and what loaded is kept.
  return true;
}

bool TNFronta::Nacti(TNDirs& dirs) {
  return NactiSoubor(dirs.ToContactsFolder() + kFileName);
}

bool TNFronta::Uloz(TNDirs& dirs) const {
  return UlozSoubor(dirs.ToContactsFolder() + kFileName);
}
