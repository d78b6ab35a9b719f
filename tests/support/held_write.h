// Another program holding a write transaction on a table file, as the sqlite3 tool does between
// BEGIN IMMEDIATE and COMMIT: readers go on, writers get SQLITE_BUSY until it is released.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/tables/table_engine_sqlite.h"

class HeldWriteTransaction {
 public:
  explicit HeldWriteTransaction(const std::string& path) {
    EXPECT_EQ(OpenSqliteFile(path, SQLITE_OPEN_READWRITE, db_), table_result::kOk);
    EXPECT_EQ(ExecuteSql(db_.get(), "BEGIN IMMEDIATE"), table_result::kOk);
  }
  // Ends the transaction, with nothing changed.
  void Release() { db_.reset(); }

 private:
  SqliteDatabase db_;
};
