#include "platform/tables/table_engine_sqlite.h"

#include <sys/stat.h>

TableResult TableResultOfSqlite(int code) {
  switch (code & 0xFF) {
    case SQLITE_NOTADB:
      return table_result::kNotADatabase;
    case SQLITE_CORRUPT:
      return table_result::kDamaged;
    case SQLITE_READONLY:
      return table_result::kReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return table_result::kBusy;
    case SQLITE_CONSTRAINT:
      if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE) {
        return table_result::kKeyExists;
      }
      if (code == SQLITE_CONSTRAINT_NOTNULL) return table_result::kBlankKeyField;
      return table_result::kBadStoredValue;
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
      return table_result::kBadStoredValue;
    default:
      return table_result::kFileError;
  }
}

TableResult OpenSqliteFile(const std::string& path, int flags, SqliteDatabase& db) {
  db.reset();
  sqlite3* raw = nullptr;
  // A connection serves one thread only, so SQLite need not lock it on every call.
  const int code = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite hands out a connection even when opening fails; it must be closed all the same.
  SqliteDatabase opened(raw);
  if (code != SQLITE_OK) return TableResultOfSqlite(code);
  sqlite3_extended_result_codes(raw, 1);
  db = std::move(opened);
  return table_result::kOk;
}

TableResult PrepareStatement(sqlite3* db, std::string_view sql, SqliteStatement& statement) {
  sqlite3_stmt* raw = nullptr;
  const int code =
      sqlite3_prepare_v3(db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  statement.reset(raw);
  if (code != SQLITE_OK) return TableResultOfSqlite(code);
  return table_result::kOk;
}

TableResult ExecuteSql(sqlite3* db, const char* sql) {
  const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  return code == SQLITE_OK ? table_result::kOk : TableResultOfSqlite(code);
}

TableResult OpenWritableFile(const std::string& path, bool create, SqliteDatabase& db) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) return table_result::kFileError;
    if ((status.st_mode & S_IWUSR) == 0) return table_result::kReadOnly;
  } else if (!create) {
    return table_result::kTableMissing;
  }
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  SqliteDatabase opened;
  const TableResult result = OpenSqliteFile(path, flags, opened);
  if (result != table_result::kOk) return result;
  if (sqlite3_db_readonly(opened.get(), "main") == 1) return table_result::kReadOnly;
  // Another program holding the file for a moment (its commit, say) is waited for, briefly: the
  // window does not answer meanwhile. A longer hold gives kBusy, and the caller keeps what it
  // was storing for another try.
  sqlite3_busy_timeout(opened.get(), kBusyWaitMilliseconds);
  db = std::move(opened);
  return table_result::kOk;
}
