// Groups of changes committed together: one transaction on the cursor's connection.
#include "platform/tables/table_engine_cursor.h"

TableResult TableCursor::BeginChanges() {
  if (inChanges_) return table_result::kBadArgument;
  // IMMEDIATE takes the write lock now, so a busy file fails here rather than at the end.
  const TableResult result = ExecuteSql(db_.get(), "BEGIN IMMEDIATE");
  if (result != table_result::kOk) return result;
  inChanges_ = true;
  return table_result::kOk;
}

TableResult TableCursor::EndChanges(bool keep) {
  if (!inChanges_) return table_result::kBadArgument;
  inChanges_ = false;
  TableResult result = table_result::kOk;
  // SQLite ends a transaction by itself after some failures (a full disk, say); the changes
  // are gone then, which a caller who wanted them kept must hear.
  if (sqlite3_get_autocommit(db_.get())) {
    result = keep ? table_result::kFileError : table_result::kOk;
  } else if (keep) {
    result = ExecuteSql(db_.get(), "COMMIT");
    if (result != table_result::kOk) ExecuteSql(db_.get(), "ROLLBACK");
  } else {
    result = ExecuteSql(db_.get(), "ROLLBACK");
  }
  // Rows read ahead, and the current record itself, may be changes that were dropped.
  ++*generation_;
  alignedWithReadAhead_ = false;
  currentRow_ = CurrentRow::kNone;
  return result;
}
