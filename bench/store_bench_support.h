// What the store benchmarks share: a fresh directory of their own, and small checked steps on
// the direct SQLite connection they compare the stores with.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/tables/table_engine_sqlite.h"

// Ends the benchmark program when a step of its set-up failed.
inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "benchmark set-up: %s failed\n", what);
    std::exit(1);
  }
}

inline std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, std::size_t(sqlite3_column_bytes(statement, column))) : "";
}

inline SqliteStatement Prepare(sqlite3* db, const char* sql) {
  SqliteStatement statement;
  Check(PrepareStatement(db, sql, statement) == 0, sql);
  return statement;
}

// An empty directory of the given name in the temporary directory, made current.
inline std::filesystem::path MakeCurrentBenchDirectory(const std::string& name) {
  const std::filesystem::path directory = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);
  return directory;
}
