// SPDX-License-Identifier: GPL-3.0-or-later
// kurk3-cli groups: the contact groups and their members (groups.xml beside the contacts).
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/CliContext.h"
#include "cli/CliValues.h"
#include "core/TNDirs.h"
#include "stores/TNKontakty.h"
#include "stores/TNSkupiny.h"
#include "tabledb/TNDatabase.h"

namespace kurk3cli {

namespace {

// Byte limits for ToStored: kMaxJmeno for a name that is about to be stored (groups add, and the
// new name of groups rename), kMaxPoznamka for the note of groups add. Names only looked up go
// through Existing, which passes no limit.
constexpr int32_t kMaxJmeno = 255;
constexpr int32_t kMaxPoznamka = 1000;

// Members are constructed in declaration order, and skupiny is built from db, so db has to stay
// declared before skupiny; moving it below would hand TNSkupiny a database that is not yet
// constructed.
struct Data {
  TNKontakty kontakty;
  TNDatabase db;
  TNSkupiny skupiny{db};
};

// Loads the contacts before the groups, both from the same folders of cx. No lock is taken here:
// the changing commands call BeginChange before Open, so what they read cannot change before Store
// writes it back.
void Open(CliContext& cx, Data& d) {
  d.kontakty.Nacti(cx.Dirs());
  d.skupiny.Nacti(cx.Dirs());
}

// Writes only the groups, because no command in this file changes the contacts. Gives kOk, or
// kFailed with the message printed.
int Store(CliContext& cx, Data& d) {
  if (!d.skupiny.Uloz(cx.Dirs())) return cx.Fail("Skupiny kontaktů se nepodařilo uložit.", kFailed);
  return kOk;
}

// The contact with that ID (TNKontakt::cislo), or -1.
int32_t FindId(const TNKontakty& k, int32_t id) {
  // A linear search that returns the index into k, not the ID. Members calls it once per member
  // ID, so a listing costs contacts times members.
  for (int32_t i = 0; i < k.Pocet(); ++i)
    if (k[i].cislo == id) return i;
  return -1;
}

// Used for names that are about to be stored, with the byte limit. The empty check must come after
// the conversion: an empty argument converts without error and would otherwise become a group with
// no name.
bool GroupName(CliContext& cx, const std::string& utf8, TNString& out) {
  if (!cx.ToStored(utf8, "název skupiny", out, kMaxJmeno)) return false;
  if (out.IsEmpty()) {
    cx.err << "Vyplňte název skupiny!\n";
    return false;
  }
  return true;
}

// The group named by a positional argument; -1 with the message printed.
int32_t Existing(CliContext& cx, Data& d, const std::string& utf8) {
  // Unlike GroupName there is no byte limit and no empty check, because the name is only looked
  // up. A name that cannot be converted fails with ToStored's message. A name that is not found is
  // echoed through Visible, so control characters in the argument cannot act on the terminal.
  TNString jmeno;
  if (!cx.ToStored(utf8, "název skupiny", jmeno)) return -1;
  const int32_t i = d.skupiny.Najdi(jmeno);
  if (i < 0) cx.err << "Skupina \"" << CliContext::Visible(utf8) << "\" neexistuje.\n";
  return i;
}

// Members that are contacts of the address book, in its order of IDs.
std::vector<int32_t> Members(const Data& d, const TNString& skupina) {
  // Drops IDs whose contact no longer exists and sorts the rest in ascending order. For example,
  // if Clenove gives 7, 3 and 9 and contact 9 is gone, the result is {3, 7}. The member count
  // shown by List is the size of this filtered vector.
  std::vector<int32_t> ids;
  for (int32_t id : d.skupiny.Clenove(skupina))
    if (FindId(d.kontakty, id) >= 0) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Reads without the lock and lists the groups in their index order. JSON gives each group's member
// IDs as numbers; the text form gives only their count in the third column.
int List(CliContext& cx) {
  Data d;
  Open(cx, d);
  if (cx.json) cx.out << "[";
  for (int32_t i = 0; i < d.skupiny.Pocet(); ++i) {
    const TNString jmeno = d.skupiny.Jmeno(i);
    const std::vector<int32_t> ids = Members(d, jmeno);
    if (cx.json) {
      // Every object after the first is preceded by a comma, a line feed and a space, so the
      // output reads "[{...},\n {...}]\n". With no groups, JSON prints "[]\n" and the text form
      // prints nothing.
      cx.out << (i ? ",\n " : "") << "{\"name\":" << CliContext::Json(jmeno)
             << ",\"note\":" << CliContext::Json(d.skupiny.Poznamka(i)) << ",\"members\":[";
      for (size_t m = 0; m < ids.size(); ++m) cx.out << (m ? "," : "") << ids[m];
      cx.out << "]}";
      continue;
    }
    // Field escapes tabs and line ends, so a tab in a name or a note cannot split the line into
    // extra columns.
    cx.out << CliContext::Field(jmeno) << "\t" << CliContext::Field(d.skupiny.Poznamka(i)) << "\t"
           << ids.size() << "\n";
  }
  if (cx.json) cx.out << "]\n";
  return kOk;
}

// The name and the note are checked before BeginChange, so bad input fails at once without waiting
// for the lock.
int Add(CliContext& cx) {
  if (cx.positional.size() != 2)
    return cx.Fail("Použití: kurk3-cli groups add NÁZEV [--note POZNÁMKA]", kUsage);
  TNString jmeno, poznamka;
  if (!GroupName(cx, cx.positional[1], jmeno)) return kBadInput;
  if (!cx.ToStored(cx.Option("note"), "poznámka", poznamka, kMaxPoznamka)) return kBadInput;
  if (!cx.BeginChange()) return kLocked;
  Data d;
  Open(cx, d);
  // The duplicate check runs on data loaded under the lock, so it sees the file as it is now,
  // including groups that another command added while this one waited.
  if (d.skupiny.Najdi(jmeno) >= 0) return cx.Fail("Takto pojmenovaná skupina již existuje!");
  const int32_t i = d.skupiny.Pridej(jmeno);
  if (i < 0) return cx.Fail("Skupinu se nepodařilo přidat: nedostatek paměti.", kFailed);
  d.skupiny.NastavPoznamku(i, poznamka);
  return Store(cx, d);
}

// The new name is checked before the lock is taken, the old one after loading. Because of jina !=
// i, renaming a group to its own name passes: "groups rename Rodina Rodina" finds jina == i and
// saves the group unchanged.
int Rename(CliContext& cx) {
  if (cx.positional.size() != 3)
    return cx.Fail("Použití: kurk3-cli groups rename NÁZEV NOVÝ_NÁZEV", kUsage);
  TNString nove;
  if (!GroupName(cx, cx.positional[2], nove)) return kBadInput;
  if (!cx.BeginChange()) return kLocked;
  Data d;
  Open(cx, d);
  const int32_t i = Existing(cx, d, cx.positional[1]);
  if (i < 0) return kBadInput;
  const int32_t jina = d.skupiny.Najdi(nove);
  if (jina >= 0 && jina != i) return cx.Fail("Takto pojmenovaná skupina již existuje!");
  d.skupiny.Prejmenuj(i, nove);
  return Store(cx, d);
}

int Remove(CliContext& cx) {
  if (cx.positional.size() != 2) return cx.Fail("Použití: kurk3-cli groups remove NÁZEV", kUsage);
  if (!cx.BeginChange()) return kLocked;
  Data d;
  Open(cx, d);
  const int32_t i = Existing(cx, d, cx.positional[1]);
  if (i < 0) return kBadInput;
  d.skupiny.Vymaz(i);
  return Store(cx, d);
}

// "--add ID ID --remove ID": each ID belongs to the last of the two options before it.
bool MemberChanges(CliContext& cx, std::vector<std::string>& pridat,
                   std::vector<std::string>& odebrat) {
  // Scans the raw args again, because ParseOptions registered add and remove as bare flags and
  // keeps only their presence. kam points to the list that collects bare words. For "members
  // Rodina --add 3 7 --remove 5", pridat gets {3, 7} and odebrat gets {5}. "--add=4" stores 4 and
  // still leaves kam on pridat, so later words join it.
  std::vector<std::string>* kam = nullptr;
  // Counts bare words seen while no list is collecting. A third one fails. For example, in
  // "members Rodina --add 3 --json 7", --json resets kam, so 7 is the third loose word and is
  // rejected.
  int vedle = 0;  // words of the form before any option: "members" and the group
  for (size_t a = 0; a < cx.args.size(); ++a) {
    std::string w = cx.args[a];
    std::string hodnota;
    bool sHodnotou = false;
    // A bare "--" is only two characters long, so it is not taken as an option. It goes on as a
    // word, to a list or to the count.
    if (w.compare(0, 2, "--") == 0 && w.size() > 2) {
      if (size_t eq = w.find('='); eq != std::string::npos) {
        hodnota = w.substr(eq + 1);
        w = w.substr(0, eq);
        sHodnotou = true;
      }
      if (w == "--add" || w == "--remove") {
        kam = w == "--add" ? &pridat : &odebrat;
        if (sHodnotou) kam->push_back(hodnota);
      } else if (w == "--wait") {
        // The separate value of --wait is skipped, so the seconds are never read as an ID or as an
        // extra word. Every option other than --add and --remove stops collection.
        if (!sHodnotou) ++a;
        kam = nullptr;
      } else {
        kam = nullptr;
      }
      continue;
    }
    if (kam) {
      kam->push_back(w);
    } else if (++vedle > 2) {
      cx.err << "Nadbytečný argument: " << CliContext::Visible(w) << "\n";
      return false;
    }
  }
  return true;
}

// The IDs that ParseOptions leaves among the positionals (it sees --add as a bare flag) make the
// count larger than two, which is why only a minimum is checked here.
int Members(CliContext& cx) {
  if (cx.positional.size() < 2)
    return cx.Fail("Použití: kurk3-cli groups members NÁZEV [--add ID...] [--remove ID...]",
                   kUsage);
  std::vector<std::string> pridat, odebrat;
  if (!MemberChanges(cx, pridat, odebrat)) return kUsage;
  // The presence of --add or --remove alone decides that this is a change. A bare "--add" with no
  // IDs still takes the lock and saves the group as it was.
  const bool zmena = cx.Has("add") || cx.Has("remove");
  if (zmena && cx.json) return cx.Fail("Volba --json patří jen k výpisu členů.", kUsage);
  std::vector<int32_t> plus, minus;
  // Each pair holds pointers, so the structured binding copies only the pointers; the parsed IDs
  // still land in plus and minus.
  for (auto [texty, cisla] : {std::pair{&pridat, &plus}, std::pair{&odebrat, &minus}}) {
    for (const std::string& t : *texty) {
      int64_t id = 0;
      // ParseInt fills an int64_t, so the range test can catch both negative values and values
      // above INT32_MAX before the narrowing cast. For example, "-1" and "2147483648" are both
      // refused.
      if (!CliValues::ParseInt(t, id) || id < 0 || id > INT32_MAX)
        return cx.Fail("\"" + CliContext::Visible(t) + "\" není ID kontaktu.");
      cisla->push_back(static_cast<int32_t>(id));
    }
  }
  // Refused before the lock is taken or any file is read. The check compares every added ID with
  // every removed one.
  for (int32_t id : plus)
    if (std::find(minus.begin(), minus.end(), id) != minus.end())
      return cx.Fail("Kontakt s ID " + std::to_string(id) + " nelze přidat a zároveň odebrat.");
  // Only a change takes the lock; listing members reads without it.
  if (zmena && !cx.BeginChange()) return kLocked;
  Data d;
  Open(cx, d);
  const int32_t g = Existing(cx, d, cx.positional[1]);
  if (g < 0) return kBadInput;
  const TNString jmeno = d.skupiny.Jmeno(g);
  if (zmena) {
    // Every ID to add is checked before any is added, so one unknown ID returns before Store and
    // leaves the file untouched.
    for (int32_t id : plus)
      if (FindId(d.kontakty, id) < 0)
        return cx.Fail("Kontakt s ID " + std::to_string(id) + " neexistuje.");
    for (int32_t id : plus) d.skupiny.PridejClena(id, jmeno);
    // A removed contact's ID may linger in the group; it goes whether the contact exists or not.
    for (int32_t id : minus) {
      // The removal checks run after the additions were made in memory. A failing one returns
      // before Store, so nothing is saved, including the additions.
      if (!d.skupiny.JeClenem(id, jmeno))
        return cx.Fail("Kontakt s ID " + std::to_string(id) + " ve skupině není.");
      d.skupiny.OdeberClena(id, jmeno);
    }
    return Store(cx, d);
  }
  if (cx.json) cx.out << "[";
  bool prvni = true;
  for (int32_t id : Members(d, jmeno)) {
    // FindId cannot give -1 here, because Members keeps only IDs of existing contacts.
    const TNKontakt& k = d.kontakty[FindId(d.kontakty, id)];
    if (cx.json) {
      cx.out << (prvni ? "" : ",\n ") << "{\"id\":" << id
             << ",\"name\":" << CliContext::Json(k.jmeno)
             << ",\"number\":" << CliContext::Json(k.mobil) << "}";
    } else {
      cx.out << id << "\t" << CliContext::Field(k.jmeno) << "\t" << CliContext::Field(k.mobil)
             << "\n";
    }
    prvni = false;
  }
  if (cx.json) cx.out << "]\n";
  return kOk;
}

}  // namespace

// note takes a value, while add and remove are flags only so that ParseOptions accepts them; their
// IDs are gathered later by MemberChanges.
int RunGroups(CliContext& cx) {
  // --add and --remove take every ID up to the next option: they are read from the arguments.
  if (!cx.ParseOptions({"note"}, {"add", "remove"})) return kUsage;
  std::string sub = cx.positional.empty() ? "" : cx.positional[0];
  // Options are checked against the subcommand before dispatch, so a misplaced option fails with
  // kUsage before any lock or file is touched.
  if (sub != "members" && (cx.Has("add") || cx.Has("remove")))
    return cx.Fail("Volby --add a --remove patří k příkazu groups members.", kUsage);
  if (sub != "add" && cx.Has("note"))
    return cx.Fail("Volba --note patří k příkazu groups add.", kUsage);
  // "list" accepts no further positionals: "groups list x" falls through to the usage message. So
  // does a missing or unknown subcommand.
  if (sub == "list" && cx.positional.size() == 1) return List(cx);
  if (sub == "add") return Add(cx);
  if (sub == "rename") return Rename(cx);
  if (sub == "remove") return Remove(cx);
  if (sub == "members") return Members(cx);
  return cx.Fail(
      "Použití: kurk3-cli groups list | add NÁZEV | rename NÁZEV NOVÝ_NÁZEV | remove NÁZEV | "
      "members NÁZEV [--add ID...] [--remove ID...]",
      kUsage);
}

}  // namespace kurk3cli
