// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabledb/TNAppDatabases.h"

#include <mutex>

#include "tabledb/TNMTSQL.h"

namespace {

struct ColumnDef {
  const char* name;
  int32_t type;
};

// Finds or adds the table, then adds each column with length 0. Every column is tried even after
// one fails, and any failure makes the result false.
bool PrepareOne(TNDatabase& db, const char* table, std::initializer_list<ColumnDef> columns) {
  int32_t t = db.AddTable(table);
  if (t < 0) return false;
  TNTable* tab = db.Table(t);
  bool ok = true;
  // ok comes after the call, so a failed column does not stop the later ones from being added.
  for (const ColumnDef& c : columns) ok = tab->AddColumn(c.name, c.type, 0) >= 0 && ok;
  return ok;
}

}  // namespace

bool TNAppDatabases::PrepareTables(TNDatabase& advertisements, TNDatabase& contacts,
                                   TNDatabase& mail) {
  // Each database is prepared even when an earlier one failed. The result is true only when all
  // three succeed.
  bool ok =
      PrepareOne(advertisements, "Advertisement", {{"Title", 50}, {"Text", 50}, {"Link", 50}});
  ok = PrepareOne(contacts, "Contacts",
                  {{"FullName", 51},
                   {"Gender", 1},
                   {"BirthDay", 100},
                   {"BirthDayAlert", 150},
                   {"MainGroup", 0},
                   {"MobilePhone", 51},
                   {"SmsGate", 1},
                   {"Email", 51},
                   {"Note", 52}}) &&
       ok;
  ok = PrepareOne(mail, "Mail",
                  {{"SentDate", 100},
                   {"MobilePhone", 51},
                   {"SmsGate", 1},
                   {"FullName", 51},
                   {"Text", 52}}) &&
       ok;
  // The groups database's tables belong to the contact groups' store (TNSkupiny), which
  // creates them.
  return ok;
}

bool TNAppDatabases::Prepare() {
  return PrepareTables(advertisements, contacts, mail);
}

bool TNAppDatabases::RefillAdvertisements(TNDatabase& advertisements, TNTableIndex& rows,
                                          const TNString& xml) {
  TNTable* table = advertisements.GetTable("Advertisement");
  if (table == nullptr) return false;
  bool loaded;
  bool indexed;
  {
    // Deleting, loading, indexing and resetting the cursor all happen under one lock. A reader
    // therefore never sees the table emptied but not yet refilled, or the row list out of step
    // with the rows.
    std::lock_guard<std::mutex> guard(table->Lock());
    table->DeleteAllRows();
    loaded = table->LoadTable("Advertisement", "advertisement", xml);
    indexed = table->BuildRowIndex(rows, false);
    table->cursor = 0;
  }
  // The box may wait for the main thread, which may be waiting for the lock: tell after it.
  if (!indexed) TNTable::TellOutOfMemory();
  // The old rows are deleted before the load, so a failed load does not bring them back. False
  // when the xml did not load or the row list could not be built.
  return loaded && indexed;
}

bool TNAppDatabases::RefillAdvertisements(const TNString& xml) {
  return RefillAdvertisements(advertisements, advertisementRows, xml);
}

bool TNAppDatabases::AttachTo(TNMTSQL& sql) {
  // Every name is tried even when an earlier one fails. The databases are attached by address, so
  // they must stay alive while sql holds them.
  bool ok = sql.AttachDatabase("groups", &groups);
  ok = sql.AttachDatabase("spare", &spare) && ok;
  ok = sql.AttachDatabase("advertisements", &advertisements) && ok;
  ok = sql.AttachDatabase("contacts", &contacts) && ok;
  return sql.AttachDatabase("mail", &mail) && ok;
}
