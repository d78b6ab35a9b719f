// Reads a table file back with SQLite directly, as a user's sqlite3 tool would: the rows of a
// query, each row's columns joined with "|" (NULL for a null value). A test that changes the
// file behind the program's back opens it for writing.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/tables/table_engine_sqlite.h"

inline std::vector<std::string> QueryRows(const std::string& path, const char* sql,
                                          int openFlags = SQLITE_OPEN_READONLY) {
  SqliteDatabase db;
  EXPECT_EQ(OpenSqliteFile(path, openFlags, db), table_result::kOk);
  SqliteStatement statement;
  EXPECT_EQ(PrepareStatement(db.get(), sql, statement), table_result::kOk);
  std::vector<std::string> rows;
  while (statement && sqlite3_step(statement.get()) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), i));
      row += (i ? "|" : "") + std::string(text ? text : "NULL");
    }
    rows.push_back(row);
  }
  return rows;
}
