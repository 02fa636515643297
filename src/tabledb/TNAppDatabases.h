// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's five databases and the row list of the advertisement rotation.
#include "tabledb/TNDatabase.h"
#include "tabledb/TNTableIndex.h"

class TNMTSQL;

class TNAppDatabases {
 public:
  TNDatabase groups;
  TNDatabase spare;  // a developer's scratch database
  TNDatabase advertisements;
  TNDatabase contacts;
  TNDatabase mail;
  TNTableIndex advertisementRows;

  // Start-up and every profile login; running it again changes nothing.
  bool Prepare();
  static bool PrepareTables(TNDatabase& advertisements, TNDatabase& contacts, TNDatabase& mail);

  // Lets statements reach the five databases as "groups", "spare", "advertisements",
  // "contacts" and "mail"; false when a name is taken in sql already.
  bool AttachTo(TNMTSQL& sql);

  // Replaces the live advertisements by the rows of the "Advertisement" table in xml (the
  // content of a login reply's xml element), rebuilds the row list and resets the cursor.
  // Runs under the table's Lock(); readers of the table, the row list and the cursor take it too.
  bool RefillAdvertisements(const TNString& xml);
  static bool RefillAdvertisements(TNDatabase& advertisements, TNTableIndex& rows,
                                   const TNString& xml);
};
