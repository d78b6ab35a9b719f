/*
 * Works on whole table files by path, each function opening its own connection. Probing opens the
 * file read-only, while creating and keying open it for writing. A key is set by building a second
 * table that has it, copying the records and swapping the names, all in one transaction that a
 * guard rolls back on an early return.
 */
#include "platform/tables/table_engine_catalog.h"

#include <filesystem>

#include "platform/tables/table_engine_sqlite.h"

namespace {

// Rolls the open transaction back unless it was committed.
class TransactionGuard {
 public:
  explicit TransactionGuard(sqlite3* db) : db_(db) {}
  ~TransactionGuard() {
    if (!committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  TransactionGuard(const TransactionGuard&) = delete;
  TransactionGuard& operator=(const TransactionGuard&) = delete;
  TableResult Commit() {
    const TableResult result = ExecuteSql(db_, "COMMIT");
    // A failed commit leaves committed_ false, so the destructor still rolls back.
    committed_ = result == table_result::kOk;
    return result;
  }

 private:
  sqlite3* db_;
  bool committed_ = false;
};

TableResult Execute(sqlite3* db, const std::string& sql) {
  const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  // The extended code separates failures that share one primary code, such as a duplicate primary
  // key and a NULL in a NOT NULL column.
  return code == SQLITE_OK ? table_result::kOk : TableResultOfSqlite(sqlite3_extended_errcode(db));
}

}  // namespace

TableResult ProbeTableFile(const std::string& path, std::string_view table, bool& exists) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // Tested before error, because a missing file may set the error code as well and is an ordinary
  // answer here.
  if (status.type() == std::filesystem::file_type::not_found) {
    exists = false;
    return table_result::kOk;
  }
  if (error || status.type() != std::filesystem::file_type::regular) {
    return table_result::kFileError;
  }
  SqliteDatabase db;
  const TableResult result = OpenSqliteFile(path, SQLITE_OPEN_READONLY, db);
  if (result != table_result::kOk) return result;
  return HasTable(db.get(), table, exists);
}

TableResult CreateTableInFile(const std::string& path, std::string_view table,
                              const TableDefinition& definition) {
  SqliteDatabase db;
  TableResult result = OpenWritableFile(path, true, db);
  if (result != table_result::kOk) return result;
  bool exists = false;
  result = HasTable(db.get(), table, exists);
  if (result != table_result::kOk) return result;
  if (exists) return table_result::kTableExists;
  return Execute(db.get(), CreateTableSql(table, definition));
}

TableResult SetTableKey(const std::string& path, std::string_view table, int keyFieldCount) {
  SqliteDatabase db;
  TableResult result = OpenWritableFile(path, false, db);
  if (result != table_result::kOk) return result;
  TableDefinition definition;
  result = ReadTableDefinition(db.get(), table, definition);
  if (result != table_result::kOk) return result;
  if (keyFieldCount < 1 || std::size_t(keyFieldCount) > definition.fields.size()) {
    return table_result::kBadKeyDefinition;
  }
  definition.keyFieldCount = keyFieldCount;

  const std::string rebuilt = std::string(table) + "-rekeyed";
  std::string columns;
  for (std::size_t i = 0; i < definition.fields.size(); ++i) {
    columns += (i ? ", " : "") + QuoteIdentifier(definition.fields[i].name);
  }
  result = ExecuteSql(db.get(), "BEGIN IMMEDIATE");
  if (result != table_result::kOk) return result;
  // Made only once BEGIN has succeeded, and destroyed before db, so a rollback finds its
  // transaction and connection still open.
  TransactionGuard transaction(db.get());
  // The order matters: a leftover rebuilt table is cleared first, the copy runs while the old
  // table still exists, and the old name must be free before the rename. The copy is where a
  // duplicate or blank key fails.
  for (const std::string& sql :
       {"DROP TABLE IF EXISTS " + QuoteIdentifier(rebuilt), CreateTableSql(rebuilt, definition),
        "INSERT INTO " + QuoteIdentifier(rebuilt) + " (" + columns + ") SELECT " + columns +
            " FROM " + QuoteIdentifier(table),
        "DROP TABLE " + QuoteIdentifier(table),
        "ALTER TABLE " + QuoteIdentifier(rebuilt) + " RENAME TO " + QuoteIdentifier(table)}) {
    result = Execute(db.get(), sql);
    if (result != table_result::kOk) return result;
  }
  return transaction.Commit();
}
