/*
 * Converts field definitions to SQL column types and back, so that a table's definition can be
 * read again from the SQLite schema itself. CreateTableSql writes a number as INTEGER, a text as
 * TEXT(width), and the key as the leading columns; ReadTableDefinition accepts just that form and
 * reports other column types as kDamaged. ParseFieldType reads a shorter notation but shares
 * ReadWidth, so both ways in keep the same width limits. A change to the written form must be made
 * on the reading side too.
 */
#include "platform/tables/table_engine_schema.h"

#include <cctype>
#include <charconv>

#include "platform/tables/table_engine_sqlite.h"

namespace {

constexpr std::string_view kTextTypePrefix = "TEXT(";
constexpr std::string_view kNumberType = "INTEGER";

// The leading-zero rule gives each width one spelling: "40" passes, "040" does not. Checking end
// refuses trailing characters, as in "4x". On failure width may already have been overwritten.
bool ReadWidth(std::string_view digits, int& width) {
  if (digits.empty() || digits.size() > 3 || digits.front() == '0') return false;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), width);
  return error == std::errc() && end == digits.data() + digits.size() && width >= 1 &&
         width <= kMaxTextWidth;
}

std::string ColumnTypeSql(const FieldDefinition& field) {
  if (field.kind == FieldDefinition::Kind::kNumber) return std::string(kNumberType);
  return std::string(kTextTypePrefix) + std::to_string(field.width) + ")";
}

// A column type as this engine writes it; anything else is not one of its tables.
std::optional<FieldDefinition> FieldOfColumnType(std::string_view name, std::string_view type) {
  FieldDefinition field{std::string(name), FieldDefinition::Kind::kNumber, 0};
  if (type == kNumberType) return field;
  if (!type.starts_with(kTextTypePrefix) || !type.ends_with(')')) return std::nullopt;
  // "TEXT(40)" has 8 characters, so 8 - 5 - 1 leaves the two digits. The subtraction can't wrap: a
  // type that passed both tests has at least the 6 characters of "TEXT()", whose empty digits
  // ReadWidth refuses.
  const std::string_view digits =
      type.substr(kTextTypePrefix.size(), type.size() - kTextTypePrefix.size() - 1);
  field.kind = FieldDefinition::Kind::kText;
  if (!ReadWidth(digits, field.width)) return std::nullopt;
  return field;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// SQLite ignores case in column names for ASCII letters alone, so other bytes must match exactly
// here.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// The view points into the statement's memory and dies with the next step, so callers must copy
// what they keep. The byte count is asked for after the text, since fetching the text may convert
// the value.
std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (!text) return {};
  return {text, std::size_t(sqlite3_column_bytes(statement, column))};
}

}  // namespace

// "N" gives a number and "A40" a text of width 40, in either case of the letter; "A" without
// digits and "N5" are refused.
std::optional<FieldDefinition> ParseFieldType(std::string_view name, std::string_view typeText) {
  if (typeText == "N" || typeText == "n") {
    return FieldDefinition{std::string(name), FieldDefinition::Kind::kNumber, 0};
  }
  if (typeText.empty() || (typeText.front() != 'A' && typeText.front() != 'a')) {
    return std::nullopt;
  }
  FieldDefinition field{std::string(name), FieldDefinition::Kind::kText, 0};
  if (!ReadWidth(typeText.substr(1), field.width)) return std::nullopt;
  return field;
}

std::string QuoteIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) {
    // A quote inside the name is doubled, so a"b becomes "a""b" and can't end the identifier
    // early.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

bool IsBareTableName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (const char c : name) {
    // isalnum is undefined for negative values, hence the cast. Because '-' is allowed, such a
    // name needs quoting in SQL.
    const bool usable = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    if (!usable) return false;
  }
  return true;
}

bool AreFieldNamesUsable(std::span<const FieldDefinition> fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& name = fields[i].name;
    // SQLite stops reading a statement at a NUL, so a name holding one would cut the SQL short.
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (EqualNoCase(name, fields[j].name)) return false;
    }
  }
  return true;
}

// Needs keyFieldCount to be no larger than the number of fields, as the key loop indexes them
// unchecked.
std::string CreateTableSql(std::string_view table, const TableDefinition& definition) {
  std::string sql = "CREATE TABLE " + QuoteIdentifier(table) + " (";
  for (std::size_t i = 0; i < definition.fields.size(); ++i) {
    const FieldDefinition& field = definition.fields[i];
    if (i > 0) sql += ", ";
    sql += QuoteIdentifier(field.name) + " " + ColumnTypeSql(field);
    if (int(i) < definition.keyFieldCount) sql += " NOT NULL";
  }
  if (definition.keyFieldCount > 0) {
    sql += ", PRIMARY KEY (";
    for (int i = 0; i < definition.keyFieldCount; ++i) {
      if (i > 0) sql += ", ";
      sql += QuoteIdentifier(definition.fields[std::size_t(i)].name);
    }
    sql += "))";
    // Rows are then stored in the key's own order. SQLite demands a primary key for this, so a
    // keyless table keeps its rowid.
    sql += " WITHOUT ROWID";
  } else {
    sql += ")";
  }
  return sql;
}

TableResult HasTable(sqlite3* db, std::string_view table, bool& exists) {
  SqliteStatement statement;
  TableResult result = PrepareStatement(
      db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?1", statement);
  if (result != table_result::kOk) return result;
  sqlite3_bind_text(statement.get(), 1, table.data(), int(table.size()), SQLITE_TRANSIENT);
  const int code = sqlite3_step(statement.get());
  // count(*) yields a row even when nothing matches, so any other code is a failure, and exists
  // stays unset.
  if (code != SQLITE_ROW) return TableResultOfSqlite(code);
  exists = sqlite3_column_int(statement.get(), 0) > 0;
  return table_result::kOk;
}

TableResult ReadTableDefinition(sqlite3* db, std::string_view table, TableDefinition& definition) {
  bool exists = false;
  TableResult result = HasTable(db, table, exists);
  if (result != table_result::kOk) return result;
  if (!exists) return table_result::kTableMissing;

  SqliteStatement statement;
  result = PrepareStatement(db, "SELECT name, type, pk FROM pragma_table_info(?1) ORDER BY cid",
                            statement);
  if (result != table_result::kOk) return result;
  sqlite3_bind_text(statement.get(), 1, table.data(), int(table.size()), SQLITE_TRANSIENT);

  TableDefinition read;
  // pk is 0 outside the key, else the column's place in it from 1. Places 1, 2, 0 give two key
  // fields; 2, 1, 0 give none at first, and the check after the count then refuses the leftover 2.
  std::vector<int> keyPositions;
  int code = SQLITE_OK;
  while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
    auto field = FieldOfColumnType(ColumnText(statement.get(), 0), ColumnText(statement.get(), 1));
    if (!field) return table_result::kDamaged;
    read.fields.push_back(std::move(*field));
    keyPositions.push_back(sqlite3_column_int(statement.get(), 2));
  }
  if (code != SQLITE_DONE) return TableResultOfSqlite(code);
  if (read.fields.empty() || read.fields.size() > std::size_t(kMaxFieldCount)) {
    return table_result::kDamaged;
  }
  // The key must be the first fields, in order; the rest carry no key position.
  while (std::size_t(read.keyFieldCount) < keyPositions.size() &&
         keyPositions[std::size_t(read.keyFieldCount)] == read.keyFieldCount + 1) {
    ++read.keyFieldCount;
  }
  for (std::size_t i = std::size_t(read.keyFieldCount); i < keyPositions.size(); ++i) {
    if (keyPositions[i] != 0) return table_result::kDamaged;
  }
  if (!AreFieldNamesUsable(read.fields)) return table_result::kDamaged;
  // Assigned last, so the caller's definition is unchanged on every failure.
  definition = std::move(read);
  return table_result::kOk;
}
