#include "platform/tables/table_engine_cursor.h"

TableResult TableCursor::Scan(const RecordScan& take) {
  if (!take) return table_result::kBadArgument;
  sqlite3_stmt* statement = nullptr;
  const TableResult result =
      Prepared("SELECT " + selectList_ + " FROM " + table_ + orderForward_, statement);
  if (result != table_result::kOk) return result;
  StatementReset reset(statement);
  // The row's values are read into one buffer, so its texts keep their memory from row to row.
  CachedRow row;
  int code = SQLITE_OK;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    ReadRow(statement, row);
    if (!take(row.values)) break;
  }
  return code == SQLITE_ROW || code == SQLITE_DONE ? table_result::kOk : TableResultOfSqlite(code);
}
