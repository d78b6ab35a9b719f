// One open table of the table engine: its SQLite connection, its current record, and the walks
// through its records in key order (by insertion for a table without key).
//
// Walks read ahead: one query hands out a batch of the following rows, so stepping through a
// table costs one indexed seek per batch, not per step. A batch is trusted only while no change
// has been made to the file through the engine since it was read.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/tables/table_engine.h"
#include "platform/tables/table_engine_results.h"
#include "platform/tables/table_engine_schema.h"
#include "platform/tables/table_engine_sqlite.h"
#include "platform/tables/table_engine_values.h"

class TableCursor {
 public:
  // generation counts the changes made to the file through every cursor of the engine.
  static TableResult Open(const std::string& path, std::string_view table,
                          std::shared_ptr<std::uint64_t> generation,
                          std::unique_ptr<TableCursor>& cursor);
  TableCursor(const TableCursor&) = delete;
  TableCursor& operator=(const TableCursor&) = delete;

  const TableDefinition& Definition() const { return definition_; }
  const std::string& Path() const { return path_; }

  // Moves: kOk, or kNoRecord (empty table), kEndOfTable, kStartOfTable without a move.
  TableResult First();
  TableResult Next();
  TableResult Previous();

  // The current record's values; kNoRecord when there is none.
  TableResult Fetch(RowValues& values);
  TableResult Insert(const RowValues& values);
  TableResult Update(const RowValues& values);
  TableResult Delete();

  // The first record (after the current one when afterCurrent) whose first keyFieldCount fields,
  // or whose one field (a 0-based index), equal those of values; kNoMoreMatches when none.
  TableResult FindKey(const RowValues& values, int keyFieldCount, bool afterCurrent);
  TableResult FindField(const RowValues& values, int field, bool afterCurrent);

  // The last record; kNoRecord for an empty table.
  TableResult Last();
  // The first record (after the current one when afterCurrent) one of whose fields (numbers
  // of text fields, from 1) passes test, by one query; kNoMoreMatches when none.
  TableResult FindByTest(std::span<const int> fields, const TextTest& test, bool afterCurrent);
  // Every record in key order to take, by one query; the current record does not move.
  TableResult Scan(const RecordScan& take);

  // One transaction around the changes until EndChanges; kBadArgument when one is open already
  // (or, for EndChanges, none is).
  TableResult BeginChanges();
  TableResult EndChanges(bool keep);

 private:
  enum class Direction { kForward, kBackward };
  struct Condition {
    int field = 0;
    FieldValue value;
    friend bool operator==(const Condition&, const Condition&) = default;
  };
  // What a walk hands out: the records in one direction whose fields equal the conditions.
  struct Walk {
    Direction direction = Direction::kForward;
    std::vector<Condition> conditions;
    friend bool operator==(const Walk&, const Walk&) = default;
  };
  struct CachedRow {
    RowValues values;
    std::int64_t rowid = 0;  // tables without key only
  };
  struct ReadAhead {
    Walk walk;
    std::vector<CachedRow> rows;
    std::size_t count = 0;  // rows filled
    std::size_t next = 0;   // the next row to hand out
    bool reachedEnd = false;
    bool valid = false;
    std::uint64_t generation = 0;
    std::size_t batch = 0;
  };
  // Where the current record's values are: nowhere (read them again when fetched), the row
  // of the read-ahead handed out last, or a row of the cursor's own.
  enum class CurrentRow { kNone, kInReadAhead, kOwn };

  TableCursor(std::string path, std::string table, SqliteDatabase db, TableDefinition definition,
              std::shared_ptr<std::uint64_t> generation);

  bool Keyed() const { return definition_.keyFieldCount > 0; }
  TableResult Prepared(const std::string& sql, sqlite3_stmt*& statement);

  // One step of a walk from the current record (or from the start): kOk with the record made
  // current, or kNoMoreMatches.
  TableResult Step(const Walk& walk, bool afterCurrent);
  TableResult Fill(const Walk& walk, bool afterCurrent, std::size_t batch);
  // The WHERE text of a walk and the values to bind; false when no record can follow.
  bool WalkCondition(const Walk& walk, bool afterCurrent, std::string& where,
                     std::vector<const FieldValue*>& bound) const;
  void DetachCurrentRow();
  void TakePosition(const CachedRow& row);
  TableResult IsEmpty(bool& empty);
  TableResult EndOfWalk(TableResult atEnd);
  std::string KeyEquals(std::vector<const FieldValue*>& bound) const;
  void ReadRow(sqlite3_stmt* statement, CachedRow& row) const;
  TableResult CheckKeyNotBlank(const RowValues& values) const;
  // Calls the test running in FindByTest on the arguments of the SQL function it is bound to.
  static void CallTextTest(sqlite3_context* context, int count, sqlite3_value** values);
  TableResult RegisterTextTest();

  std::string path_;
  std::string table_;  // quoted
  SqliteDatabase db_;
  TableDefinition definition_;
  std::shared_ptr<std::uint64_t> generation_;

  std::string selectList_;
  std::string orderForward_;
  std::string orderBackward_;
  std::vector<std::string> keyColumns_;  // quoted; "rowid" for a table without key
  std::unordered_map<std::string, SqliteStatement> statements_;

  bool hasPosition_ = false;
  RowValues positionKey_;
  // The current record is the one the read-ahead handed out last, so a walk can go on there.
  bool alignedWithReadAhead_ = false;
  CurrentRow currentRow_ = CurrentRow::kNone;
  CachedRow ownRow_;
  std::uint64_t ownRowGeneration_ = 0;
  ReadAhead readAhead_;

  bool textTestRegistered_ = false;
  const TextTest* runningTest_ = nullptr;  // set only while a FindByTest query runs
  bool inChanges_ = false;
};
