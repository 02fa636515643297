// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small statement language modelled on SQL (SELECT, DELETE, INSERT, CREATE TABLE) over the
// tables of the databases the processor holds. Each statement leaves a result object behind.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/TNString.h"
#include "tabledb/TNDatabase.h"
#include "tabledb/TNTableIndex.h"

class TNMTSQL {
 public:
  TNMTSQL();
  ~TNMTSQL();
  TNMTSQL(const TNMTSQL&) = delete;
  TNMTSQL& operator=(const TNMTSQL&) = delete;

  // --- Databases. The processor finds them by the name they were added or attached under.
  // Adds a new empty database the processor owns; an existing name gives its index. -1 for an
  // empty name or no memory.
  int32_t AddDatabase(const char* name);
  // Lets statements reach a database owned elsewhere (the application's databases are
  // nameless, so they enter under a name of the caller's choice). False for an empty name, a
  // name already used or no database.
  bool AttachDatabase(const char* name, TNDatabase* database);
  bool DetachDatabase(const char* name);
  int32_t FindDatabase(const char* name) const;
  int32_t DatabaseCount() const { return static_cast<int32_t>(databases_.size()); }
  TNDatabase* Database(int32_t index) { return databases_[static_cast<size_t>(index)].database; }
  // Makes the database of that name the current one; none when there is no such database.
  TNDatabase* UseDatabase(const char* name);
  const TNString& CurrentDatabaseName() const { return currentName_; }
  TNDatabase* CurrentDatabase() { return current_; }

  // --- Results. Every Query appends one; they live as long as the processor.
  // With no name (or an empty one) the result is named "idx<counter>".
  int32_t NewResult(const char* name = nullptr);
  int32_t FindResult(const char* name) const;
  int32_t ResultCount() const { return static_cast<int32_t>(results_.size()); }
  TNTableIndex* Result(int32_t index) { return results_[static_cast<size_t>(index)].get(); }
  int32_t ResultCounter() const { return resultCounter_; }
  void SetResultCounter(int32_t value) { resultCounter_ = value; }

  // Runs one statement; its result object, or none on failure or for an empty text.
  TNTableIndex* Query(const TNString& statement);

  // Messages, one line each; dropped while no list is attached.
  void AttachMessages(TNStringList* lines) { messages_ = lines; }
  void DetachMessages() { messages_ = nullptr; }

  // Splits a statement into tokens (tag1 quoted, tag2 operator code, mark consumed).
  static bool Tokenize(const TNString& statement, TNStringList& tokens);
  static int32_t OperatorCode(const TNString& token);

 private:
  struct Entry {
    TNString name;
    std::unique_ptr<TNDatabase> owned;
    TNDatabase* database = nullptr;
  };

  void Say(const std::string& line);
  bool RunSelect(TNTableIndex& r);
  bool RunInsert(TNTableIndex& r);
  bool RunCreate(TNTableIndex& r);
  bool Resolve(TNTableIndex& r, bool needTable);
  bool ReadConditions(TNTableIndex& r);
  bool Execute(TNTableIndex& r);
  bool OrderRows(TNTableIndex& r);

  std::vector<Entry> databases_;
  TNString currentName_;
  TNDatabase* current_ = nullptr;
  std::vector<std::unique_ptr<TNTableIndex>> results_;
  std::unordered_map<std::string, int32_t> resultNames_;  // first result of each name
  int32_t resultCounter_ = 1;
  TNStringList* messages_ = nullptr;
};
