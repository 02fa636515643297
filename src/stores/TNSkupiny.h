// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Contact groups: the table "ConGroups" ("Name", "Note") of the groups database and beside it
// "ConGroupMembers" ("ContactID", "Name"), one row per membership (a contact may be in several
// groups). Both live in groups.xml of the contacts folder as tagged-text tables. A group's
// position is its place among the live rows; names are unique and never empty, so memberships
// can follow a group by its name. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "core/TNString.h"

class TNDatabase;
class TNDirs;
class TNTable;

class TNSkupiny {
 public:
  static constexpr const char* kFileName = "groups.xml";
  static constexpr const char* kTabulka = "ConGroups";
  static constexpr const char* kClenove = "ConGroupMembers";

  explicit TNSkupiny(TNDatabase& db);
  TNSkupiny(const TNSkupiny&) = delete;
  TNSkupiny& operator=(const TNSkupiny&) = delete;

  // Creates both tables with their columns; running it again changes nothing.
  static bool Priprav(TNDatabase& db);

  int32_t Pocet() const;
  TNString Jmeno(int32_t i) const;
  TNString Poznamka(int32_t i) const;
  // Position of the group of exactly that name, or -1.
  int32_t Najdi(const TNString& jmeno) const;
  // Position of the new group; -1 for an empty or taken name or lack of memory.
  int32_t Pridej(const TNString& jmeno);
  // False for an empty name or one another group has; the members follow the group.
  bool Prejmenuj(int32_t i, const TNString& jmeno);
  bool NastavPoznamku(int32_t i, const TNString& poznamka);
  // Removes the group and its memberships.
  bool Vymaz(int32_t i);
  // Exchanges the groups at positions i and j (their members go with them).
  bool Prohod(int32_t i, int32_t j);

  // Contact numbers (TNKontakt::cislo) of the group's members, in the order they joined.
  std::vector<int32_t> Clenove(const TNString& skupina) const;
  bool JeClenem(int32_t kontakt, const TNString& skupina) const;
  // False when the group does not exist; adding a member twice keeps one membership.
  bool PridejClena(int32_t kontakt, const TNString& skupina);
  bool OdeberClena(int32_t kontakt, const TNString& skupina);
  // Names of the groups the contact is in, in the groups' order.
  std::vector<TNString> SkupinyKontaktu(int32_t kontakt) const;
  // A deleted contact leaves every group; true when it was in one.
  bool OdeberKontakt(int32_t kontakt);

  // Every group and membership gone (the tables stay).
  void Vymaz();

  // groups.xml in dirs.ToContactsFolder(). A missing file is no groups; a file that exists but
  // is not read whole is reported to TNDataFile (what could be read is kept).
  bool Nacti(TNDirs& dirs);
  bool Uloz(TNDirs& dirs) const;
  bool NactiSoubor(const std::string& path);
  bool UlozSoubor(const std::string& path) const;
  // The file's bytes for the groups and memberships held now.
  std::string Text() const;

 private:
  TNTable* Skupiny() const;
  TNTable* Clenstvi() const;
  // Table row of position i, or -1.
  int32_t Radek(int32_t i) const;
  int32_t RadekClena(int32_t kontakt, const TNString& skupina) const;

  TNDatabase& db_;
};
