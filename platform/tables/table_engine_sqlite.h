// Owners for SQLite connections and statements, and the table engine's reading of SQLite's
// result codes.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/tables/table_engine_results.h"

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteDatabase = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

// The engine's failure for a SQLite result code other than SQLITE_OK, SQLITE_ROW, SQLITE_DONE.
TableResult TableResultOfSqlite(int code);

// Opens the file with the given SQLITE_OPEN_* flags. On failure db stays empty.
TableResult OpenSqliteFile(const std::string& path, int flags, SqliteDatabase& db);

// Prepares one statement; SQL texts come only from the engine's own builders.
TableResult PrepareStatement(sqlite3* db, std::string_view sql, SqliteStatement& statement);

// Runs SQL without results (several statements allowed).
TableResult ExecuteSql(sqlite3* db, const char* sql);

// Resets a statement when leaving a scope, so no read stays open between calls: in autocommit
// mode a pending read would hold back the commit of the next change.
class StatementReset {
 public:
  explicit StatementReset(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementReset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementReset(const StatementReset&) = delete;
  StatementReset& operator=(const StatementReset&) = delete;

 private:
  sqlite3_stmt* statement_;
};

// How long a call waits for a table file that another program holds before it gives kBusy.
inline constexpr int kBusyWaitMilliseconds = 200;

// Opens a table file for reading and writing, creating it when create is set. A file that
// cannot be written (SQLite finds it read-only, or its owner write bit is clear, which is what
// makes a file read-only on this desktop even for a user whom the system lets write anyway)
// gives kReadOnly.
TableResult OpenWritableFile(const std::string& path, bool create, SqliteDatabase& db);
