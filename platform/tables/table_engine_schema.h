// Table definitions of the table engine and the SQL that lays them out: field type texts,
// quoted names, the CREATE TABLE text and reading a definition back from a file.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/table_engine_results.h"

struct FieldDefinition {
  enum class Kind { kText, kNumber };
  std::string name;
  Kind kind = Kind::kText;
  int width = 0;  // most characters a text field holds; 0 for numbers
  friend bool operator==(const FieldDefinition&, const FieldDefinition&) = default;
};

struct TableDefinition {
  std::vector<FieldDefinition> fields;
  int keyFieldCount = 0;  // the key is fields 1 to keyFieldCount; 0: no key
  friend bool operator==(const TableDefinition&, const TableDefinition&) = default;
};

inline constexpr int kMaxTextWidth = 255;
inline constexpr int kMaxFieldCount = 255;

// "A1" to "A255" or "N" (either case); nothing for any other text.
std::optional<FieldDefinition> ParseFieldType(std::string_view name, std::string_view typeText);

// A name as a SQL identifier: in double quotes, inner quotes doubled.
std::string QuoteIdentifier(std::string_view name);

// A bare table name: not empty, at most 64 bytes, letters, digits, '_' and '-' only, so that it
// names one file in the current directory and nothing else.
bool IsBareTableName(std::string_view name);

// Field names: none empty, none holding a NUL, none repeated without regard to ASCII case
// (SQLite column names compare that way).
bool AreFieldNamesUsable(std::span<const FieldDefinition> fields);

// CREATE TABLE for the definition under the given table name. Keyed tables keep their rows in
// key order (WITHOUT ROWID); key fields may not be blank.
std::string CreateTableSql(std::string_view table, const TableDefinition& definition);

// Reads the definition of table from the open file: kTableMissing when the file has no such
// table, kDamaged when its columns are not of this engine's kinds.
TableResult ReadTableDefinition(sqlite3* db, std::string_view table, TableDefinition& definition);

// Whether the file holds table; a file that is not a database gives its failure.
TableResult HasTable(sqlite3* db, std::string_view table, bool& exists);
