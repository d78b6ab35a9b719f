/*
 * Moves a current position through one table and reads, adds, changes and deletes records there.
 * The position is a copy of the record's key, or of its rowid in a table without key, so a query
 * can seek from it by value. Step serves walks and searches from a read-ahead batch and calls Fill
 * for the next one; Fetch then takes the record from the batch, from a kept copy or from a query
 * by key. The generation counter, raised by Insert, Update and Delete and shared by the file's
 * cursors, tells whether those copies still hold.
 */
#include "platform/tables/table_engine_cursor.h"

#include <algorithm>

#include "platform/tables/table_engine_binding.h"

namespace {

// A new walk starts with 32 rows and each further batch doubles up to 1024, so a single search
// reads little and a long walk needs few queries. 2000 records take six: 32 + 64 + 128 + 256 + 512
// + 1024 = 2016.
constexpr std::size_t kFirstBatch = 32;
constexpr std::size_t kLargestBatch = 1024;

// The order SQLite gives values of these kinds: blank, then numbers, then texts by their bytes.
int CompareValues(const FieldValue& a, const FieldValue& b) {
  auto rank = [](const FieldValue& v) {
    switch (v.kind) {
      case FieldValue::Kind::kBlank:
        return 0;
      case FieldValue::Kind::kNumber:
        return 1;
      case FieldValue::Kind::kText:
        return 2;
      case FieldValue::Kind::kInvalid:
        return 3;
    }
    return 3;
  };
  // Kinds decide first, so any number comes before any text. WalkCondition places the position by
  // this order and would skip or repeat records if it differed from that of the ORDER BY.
  if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
  if (a.kind == FieldValue::Kind::kNumber) return a.number < b.number ? -1 : a.number > b.number;
  if (a.kind == FieldValue::Kind::kText) {
    const int c = a.text.compare(b.text);
    return c < 0 ? -1 : c > 0;
  }
  return 0;
}

bool IsBlank(const FieldValue& v) {
  return v.kind == FieldValue::Kind::kBlank || v.kind == FieldValue::Kind::kInvalid;
}

std::string ColumnList(const std::vector<std::string>& columns, std::string_view suffix) {
  std::string list;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) list += ", ";
    list += columns[i];
    // The suffix goes on each column, as DESC covers just the one it follows: a and b give "a
    // DESC, b DESC".
    list += suffix;
  }
  return list;
}

// "(a, b) > (?, ?)" for the columns from first on.
std::string RowComparison(const std::vector<std::string>& columns, std::size_t first,
                          std::string_view op) {
  std::string left = "(";
  std::string right = "(";
  // SQLite compares row values from left to right: (2, 9) is below (3, 1), and (2, 3) is below (2,
  // 5). One mark is added per column, so the caller binds columns.size() - first values.
  for (std::size_t i = first; i < columns.size(); ++i) {
    if (i > first) {
      left += ", ";
      right += ", ";
    }
    left += columns[i];
    right += "?";
  }
  return left + ") " + std::string(op) + " " + right + ")";
}

}  // namespace

TableResult TableCursor::Open(const std::string& path, std::string_view table,
                              std::shared_ptr<std::uint64_t> generation,
                              std::unique_ptr<TableCursor>& cursor) {
  SqliteDatabase db;
  TableResult result = OpenWritableFile(path, false, db);
  if (result != table_result::kOk) return result;
  TableDefinition definition;
  result = ReadTableDefinition(db.get(), table, definition);
  if (result != table_result::kOk) return result;
  std::unique_ptr<TableCursor> opened(new TableCursor(
      path, QuoteIdentifier(table), std::move(db), std::move(definition), std::move(generation)));
  // The first record is current after opening; reading it also shows a damaged file now.
  result = opened->First();
  if (result != table_result::kOk && result != table_result::kNoRecord) return result;
  cursor = std::move(opened);
  return table_result::kOk;
}

TableCursor::TableCursor(std::string path, std::string table, SqliteDatabase db,
                         TableDefinition definition, std::shared_ptr<std::uint64_t> generation)
    : path_(std::move(path)),
      table_(std::move(table)),
      db_(std::move(db)),
      definition_(std::move(definition)),
      generation_(std::move(generation)) {
  std::vector<std::string> fieldColumns;
  for (const FieldDefinition& field : definition_.fields) {
    fieldColumns.push_back(QuoteIdentifier(field.name));
  }
  // A table without key is walked by rowid, which then plays the part of a one-column key. It is
  // selected ahead of the fields, and ReadRow shifts its columns by one to match.
  if (Keyed()) {
    keyColumns_.assign(fieldColumns.begin(), fieldColumns.begin() + definition_.keyFieldCount);
    selectList_ = ColumnList(fieldColumns, "");
  } else {
    keyColumns_ = {"rowid"};
    selectList_ = "rowid, " + ColumnList(fieldColumns, "");
  }
  orderForward_ = " ORDER BY " + ColumnList(keyColumns_, "");
  orderBackward_ = " ORDER BY " + ColumnList(keyColumns_, " DESC");
}

// Statements are kept by their SQL text, so a repeated walk or fetch is compiled once. The map
// keeps ownership; callers wrap the pointer in a StatementReset so that the statement can run
// again.
TableResult TableCursor::Prepared(const std::string& sql, sqlite3_stmt*& statement) {
  auto found = statements_.find(sql);
  if (found == statements_.end()) {
    SqliteStatement prepared;
    const TableResult result = PrepareStatement(db_.get(), sql, prepared);
    if (result != table_result::kOk) return result;
    found = statements_.emplace(sql, std::move(prepared)).first;
  }
  statement = found->second.get();
  return table_result::kOk;
}

void TableCursor::ReadRow(sqlite3_stmt* statement, CachedRow& row) const {
  const int offset = Keyed() ? 0 : 1;
  if (!Keyed()) row.rowid = sqlite3_column_int64(statement, 0);
  row.values.resize(definition_.fields.size());
  for (std::size_t i = 0; i < definition_.fields.size(); ++i) {
    FieldValue& value = row.values[i];
    const int column = int(i) + offset;
    if (definition_.fields[i].kind == FieldDefinition::Kind::kText) {
      // A NULL text pointer is a blank field.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      value.kind = text ? FieldValue::Kind::kText : FieldValue::Kind::kBlank;
      if (text) {
        value.text.assign(text, std::size_t(sqlite3_column_bytes(statement, column)));
      } else {
        value.text.clear();
      }
      value.number = 0;
      continue;
    }
    // The type is read before the value, because SQLite leaves it undefined after a conversion. A
    // real, text or blob in a number field becomes kInvalid, which GetLong reports as
    // kBadStoredValue.
    const int type = sqlite3_column_type(statement, column);
    value.kind = type == SQLITE_NULL      ? FieldValue::Kind::kBlank
                 : type == SQLITE_INTEGER ? FieldValue::Kind::kNumber
                                          : FieldValue::Kind::kInvalid;
    value.number = type == SQLITE_NULL ? 0 : sqlite3_column_int64(statement, column);
    value.text.clear();
  }
}

void TableCursor::TakePosition(const CachedRow& row) {
  hasPosition_ = true;
  if (Keyed()) {
    // The key is copied, since the row may be overwritten by the next Fill or swapped away by
    // Fetch.
    positionKey_.assign(row.values.begin(), row.values.begin() + definition_.keyFieldCount);
  } else {
    positionKey_.resize(1);
    positionKey_[0].kind = FieldValue::Kind::kNumber;
    positionKey_[0].number = row.rowid;
  }
}

void TableCursor::DetachCurrentRow() {
  if (currentRow_ != CurrentRow::kInReadAhead) return;
  // Step advances next when it takes a row, so the current one is at next - 1. It is copied out
  // with the batch's generation, not the present one, so a stale row stays recognisable as stale.
  ownRow_ = readAhead_.rows[readAhead_.next - 1];
  ownRowGeneration_ = readAhead_.generation;
  currentRow_ = CurrentRow::kOwn;
}

// Builds the WHERE text and, in the order of its marks, the values to bind. Answers false when no
// record can follow the position, which saves the query. The pointers lead into walk and
// positionKey_, so neither may change until the statement has run.
bool TableCursor::WalkCondition(const Walk& walk, bool afterCurrent, std::string& where,
                                std::vector<const FieldValue*>& bound) const {
  std::vector<std::string> parts;
  for (const Condition& condition : walk.conditions) {
    const std::string column =
        QuoteIdentifier(definition_.fields[std::size_t(condition.field)].name);
    // A comparison with NULL is never true in SQL, so a blank value needs IS NULL and binds
    // nothing.
    if (IsBlank(condition.value)) {
      parts.push_back(column + " IS NULL");
    } else {
      parts.push_back(column + " = ?");
      bound.push_back(&condition.value);
    }
  }
  if (afterCurrent && hasPosition_) {
    const char* op = walk.direction == Direction::kForward ? ">" : "<";
    // Conditions on the leading key fields fix them, so the seek continues on the key fields
    // after them (an indexed range), or no record can follow at all.
    std::size_t fixed = 0;
    // Counts the conditions that match the key's fields in order. With key (a, b, c) and
    // conditions on a and b, fixed is 2; with conditions on a and c it falls back to 0, and the
    // whole key is compared instead.
    if (Keyed()) {
      while (fixed < walk.conditions.size() && walk.conditions[fixed].field == int(fixed) &&
             fixed < std::size_t(definition_.keyFieldCount)) {
        ++fixed;
      }
      if (fixed < walk.conditions.size()) fixed = 0;
    }
    int order = 0;
    // Finds where the position lies against the fixed values. With key (a, b) and a = 5 going
    // forward, a position at a = 3 lies before all matches, so no further bound is needed; at 8 it
    // lies after them and nothing can follow; at 5 the seek goes on with b.
    for (std::size_t i = 0; i < fixed && order == 0; ++i) {
      order = CompareValues(positionKey_[i], walk.conditions[i].value);
    }
    if (walk.direction == Direction::kBackward) order = -order;
    if (order > 0) return false;
    if (order == 0) {
      // All key fields are fixed and equal the position, and keys are unique, so there is no
      // second match.
      if (fixed == keyColumns_.size()) return false;
      parts.push_back(RowComparison(keyColumns_, fixed, op));
      for (std::size_t i = fixed; i < keyColumns_.size(); ++i) bound.push_back(&positionKey_[i]);
    }
  }
  where.clear();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    where += i == 0 ? " WHERE " : " AND ";
    where += parts[i];
  }
  return true;
}

TableResult TableCursor::Fill(const Walk& walk, bool afterCurrent, std::size_t batch) {
  DetachCurrentRow();
  readAhead_.walk = walk;
  readAhead_.count = 0;
  readAhead_.next = 0;
  readAhead_.batch = batch;
  readAhead_.generation = *generation_;
  // Stays false until the query has ended well, so that Step does not go on from a batch cut short
  // by an error.
  readAhead_.valid = false;

  std::string where;
  std::vector<const FieldValue*> bound;
  if (!WalkCondition(readAhead_.walk, afterCurrent, where, bound)) {
    readAhead_.reachedEnd = true;
    readAhead_.valid = true;
    return table_result::kOk;
  }
  const std::string sql = "SELECT " + selectList_ + " FROM " + table_ + where +
                          (walk.direction == Direction::kForward ? orderForward_ : orderBackward_) +
                          " LIMIT ?";
  sqlite3_stmt* statement = nullptr;
  const TableResult result = Prepared(sql, statement);
  if (result != table_result::kOk) return result;
  StatementReset reset(statement);
  BindAll(statement, bound);
  sqlite3_bind_int64(statement, int(bound.size() + 1), std::int64_t(batch));
  if (readAhead_.rows.size() < batch) readAhead_.rows.resize(batch);
  int code = SQLITE_OK;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    ReadRow(statement, readAhead_.rows[readAhead_.count++]);
  }
  if (code != SQLITE_DONE) return TableResultOfSqlite(code);
  // A full batch leaves the end unknown. With exactly 32 records the first fill is full and the
  // second finds none, which Step answers with kNoMoreMatches.
  readAhead_.reachedEnd = readAhead_.count < batch;
  readAhead_.valid = true;
  return table_result::kOk;
}

TableResult TableCursor::Step(const Walk& walk, bool afterCurrent) {
  // The batch can go on serving only if its last taken row is still the position, no counted
  // change has come in between and the walk is the same. Otherwise a new query seeks from the
  // position's key, which works even when that record is gone.
  const bool continuing = afterCurrent && hasPosition_ && alignedWithReadAhead_ &&
                          readAhead_.valid && readAhead_.generation == *generation_ &&
                          readAhead_.walk == walk;
  if (!continuing) {
    const TableResult result = Fill(walk, afterCurrent, kFirstBatch);
    if (result != table_result::kOk) return result;
  } else if (readAhead_.next == readAhead_.count) {
    if (readAhead_.reachedEnd) return table_result::kNoMoreMatches;
    const TableResult result =
        Fill(walk, afterCurrent, std::min(readAhead_.batch * 2, kLargestBatch));
    if (result != table_result::kOk) return result;
  }
  if (readAhead_.next == readAhead_.count) return table_result::kNoMoreMatches;
  // Step moves the position only here, after a row has been found, so a failed or empty search
  // leaves it where it was.
  TakePosition(readAhead_.rows[readAhead_.next++]);
  currentRow_ = CurrentRow::kInReadAhead;
  alignedWithReadAhead_ = true;
  return table_result::kOk;
}

TableResult TableCursor::IsEmpty(bool& empty) {
  sqlite3_stmt* statement = nullptr;
  const TableResult result = Prepared("SELECT 1 FROM " + table_ + " LIMIT 1", statement);
  if (result != table_result::kOk) return result;
  StatementReset reset(statement);
  const int code = sqlite3_step(statement);
  if (code != SQLITE_ROW && code != SQLITE_DONE) return TableResultOfSqlite(code);
  empty = code == SQLITE_DONE;
  return table_result::kOk;
}

TableResult TableCursor::EndOfWalk(TableResult atEnd) {
  bool empty = false;
  const TableResult result = IsEmpty(empty);
  if (result != table_result::kOk) return result;
  return empty ? table_result::kNoRecord : atEnd;
}

TableResult TableCursor::First() {
  const TableResult result = Step(Walk{}, false);
  return result == table_result::kNoMoreMatches ? table_result::kNoRecord : result;
}

TableResult TableCursor::Next() {
  if (!hasPosition_) return First();
  const TableResult result = Step(Walk{}, true);
  if (result != table_result::kNoMoreMatches) return result;
  return EndOfWalk(table_result::kEndOfTable);
}

TableResult TableCursor::Previous() {
  if (!hasPosition_) return EndOfWalk(table_result::kStartOfTable);
  const TableResult result = Step(Walk{Direction::kBackward, {}}, true);
  if (result != table_result::kNoMoreMatches) return result;
  return EndOfWalk(table_result::kStartOfTable);
}

TableResult TableCursor::FindKey(const RowValues& values, int keyFieldCount, bool afterCurrent) {
  Walk walk;
  for (int i = 0; i < keyFieldCount; ++i) walk.conditions.push_back({i, values[std::size_t(i)]});
  return Step(walk, afterCurrent);
}

TableResult TableCursor::FindField(const RowValues& values, int field, bool afterCurrent) {
  return Step(Walk{Direction::kForward, {{field, values[std::size_t(field)]}}}, afterCurrent);
}

std::string TableCursor::KeyEquals(std::vector<const FieldValue*>& bound) const {
  // Appended after what bound already holds: an Update of 3 fields with a 2-field key uses marks 1
  // to 3 for the new values and 4 to 5 for the old key.
  for (const FieldValue& value : positionKey_) bound.push_back(&value);
  return " WHERE " + RowComparison(keyColumns_, 0, "=");
}

TableResult TableCursor::Fetch(RowValues& values) {
  if (!hasPosition_) return table_result::kNoRecord;
  if (currentRow_ == CurrentRow::kInReadAhead && readAhead_.generation == *generation_) {
    // Handed over rather than copied: a walk fetches each record once, and the buffer's old
    // strings keep their memory for the next fill.
    values.swap(readAhead_.rows[readAhead_.next - 1].values);
    // The batch row now holds the caller's old values, so a second fetch of the same record goes
    // to the file. The walk itself can continue, as the position has its own copy of the key.
    currentRow_ = CurrentRow::kNone;
    return table_result::kOk;
  }
  if (currentRow_ == CurrentRow::kOwn && ownRowGeneration_ == *generation_) {
    values = ownRow_.values;
    return table_result::kOk;
  }
  std::vector<const FieldValue*> bound;
  const std::string sql = "SELECT " + selectList_ + " FROM " + table_ + KeyEquals(bound);
  sqlite3_stmt* statement = nullptr;
  const TableResult result = Prepared(sql, statement);
  if (result != table_result::kOk) return result;
  StatementReset reset(statement);
  BindAll(statement, bound);
  const int code = sqlite3_step(statement);
  // The record at the position has been deleted by another handle or program; the position stays,
  // so a walk can go on from there.
  if (code == SQLITE_DONE) return table_result::kNoRecord;
  if (code != SQLITE_ROW) return TableResultOfSqlite(code);
  ReadRow(statement, ownRow_);
  ownRowGeneration_ = *generation_;
  currentRow_ = CurrentRow::kOwn;
  values = ownRow_.values;
  return table_result::kOk;
}

TableResult TableCursor::CheckKeyNotBlank(const RowValues& values) const {
  for (int i = 0; i < definition_.keyFieldCount; ++i) {
    if (IsBlank(values[std::size_t(i)])) return table_result::kBlankKeyField;
  }
  return table_result::kOk;
}

TableResult TableCursor::Insert(const RowValues& values) {
  TableResult result = CheckKeyNotBlank(values);
  if (result != table_result::kOk) return result;
  std::string columns;
  std::string marks;
  for (std::size_t i = 0; i < definition_.fields.size(); ++i) {
    columns += (i ? ", " : "") + QuoteIdentifier(definition_.fields[i].name);
    marks += i ? ", ?" : "?";
  }
  sqlite3_stmt* statement = nullptr;
  result =
      Prepared("INSERT INTO " + table_ + " (" + columns + ") VALUES (" + marks + ")", statement);
  if (result != table_result::kOk) return result;
  StatementReset reset(statement);
  for (std::size_t i = 0; i < values.size(); ++i) BindValue(statement, int(i + 1), values[i]);
  const int code = sqlite3_step(statement);
  if (code != SQLITE_DONE) return TableResultOfSqlite(sqlite3_extended_errcode(db_.get()));
  // Raising the counter makes the read-ahead of every cursor sharing it stale; the copy kept in
  // ownRow_ then takes the new number and so counts as fresh.
  ++*generation_;
  ownRow_.values = values;
  ownRow_.rowid = sqlite3_last_insert_rowid(db_.get());
  ownRowGeneration_ = *generation_;
  currentRow_ = CurrentRow::kOwn;
  alignedWithReadAhead_ = false;
  TakePosition(ownRow_);
  return table_result::kOk;
}

TableResult TableCursor::Update(const RowValues& values) {
  if (!hasPosition_) return table_result::kNoRecord;
  TableResult result = CheckKeyNotBlank(values);
  if (result != table_result::kOk) return result;
  std::string assignments;
  for (std::size_t i = 0; i < definition_.fields.size(); ++i) {
    assignments += (i ? ", " : "") + QuoteIdentifier(definition_.fields[i].name) + " = ?";
  }
  std::vector<const FieldValue*> bound;
  for (const FieldValue& value : values) bound.push_back(&value);
  const std::string sql = "UPDATE " + table_ + " SET " + assignments + KeyEquals(bound);
  sqlite3_stmt* statement = nullptr;
  result = Prepared(sql, statement);
  if (result != table_result::kOk) return result;
  StatementReset reset(statement);
  BindAll(statement, bound);
  const int code = sqlite3_step(statement);
  if (code != SQLITE_DONE) return TableResultOfSqlite(sqlite3_extended_errcode(db_.get()));
  if (sqlite3_changes(db_.get()) == 0) return table_result::kNoRecord;
  ++*generation_;
  const std::int64_t rowid = Keyed() ? 0 : positionKey_[0].number;
  ownRow_.values = values;
  ownRow_.rowid = rowid;
  ownRowGeneration_ = *generation_;
  currentRow_ = CurrentRow::kOwn;
  alignedWithReadAhead_ = false;
  // The key may have changed: a record moved from 5 to 9 is now at 9, and Next goes on after 9.
  TakePosition(ownRow_);
  return table_result::kOk;
}

TableResult TableCursor::Delete() {
  if (!hasPosition_) return table_result::kNoRecord;
  std::vector<const FieldValue*> bound;
  const std::string sql = "DELETE FROM " + table_ + KeyEquals(bound);
  sqlite3_stmt* statement = nullptr;
  TableResult result = Prepared(sql, statement);
  if (result != table_result::kOk) return result;
  {
    // The block resets the statement before Step overwrites positionKey_, whose texts are bound
    // without a copy.
    StatementReset reset(statement);
    BindAll(statement, bound);
    const int code = sqlite3_step(statement);
    if (code != SQLITE_DONE) return TableResultOfSqlite(sqlite3_extended_errcode(db_.get()));
    if (sqlite3_changes(db_.get()) == 0) return table_result::kNoRecord;
  }
  ++*generation_;
  currentRow_ = CurrentRow::kNone;
  alignedWithReadAhead_ = false;
  // The following record becomes current, else the one before; the deletion stands either way.
  if (Step(Walk{}, true) == table_result::kOk) return table_result::kOk;
  // Of records 1, 3 and 5, deleting 3 makes 5 current through the forward step above; deleting 5
  // instead finds nothing ahead, and this step falls back to 3.
  if (Step(Walk{Direction::kBackward, {}}, true) == table_result::kOk) return table_result::kOk;
  hasPosition_ = false;
  return table_result::kOk;
}
