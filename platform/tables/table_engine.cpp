/*
 * Checks handles, names and arguments, then passes the work on: whole-file tasks go to the catalog
 * functions by path, and record tasks go to the TableCursor behind a table handle. Field values
 * travel through record buffers, which the Put calls fill, a fetch overwrites and the Get calls
 * read, so nothing put in a buffer reaches the file before InsertRecord or UpdateCurrent. All
 * handles, buffers and change counters live in one State. Start must come first, because the
 * engine's other methods answer kNotStarted until it has succeeded.
 */
#include "platform/tables/table_engine.h"

#include <filesystem>
#include <map>

#include "platform/tables/table_engine_catalog.h"
#include "platform/tables/table_engine_cursor.h"
#include "platform/tables/table_engine_schema.h"
#include "platform/tables/table_engine_values.h"
#include "platform/tables/text_width.h"

namespace {

// One record's values outside the file. The table handle names the table whose definition gives
// values its length, and CloseTable uses it to find the buffers that must go with the table.
struct RecordBuffer {
  TableHandle table = 0;
  RowValues values;
};

// The file of a bare table name: name.db in the current directory.
bool TablePath(std::string_view table, std::string& path) {
  if (!IsBareTableName(table)) return false;
  std::error_code error;
  // Read anew on each call, so the same bare name leads to another file once the current directory
  // changes. The overload with an error code reports failure instead of throwing.
  const std::filesystem::path directory = std::filesystem::current_path(error);
  if (error) return false;
  path = (directory / (std::string(table) + ".db")).string();
  return true;
}

// The next free handle after last, skipping 0; 0 when all are taken.
template <typename Map>
std::uint16_t FreeHandle(const Map& used, std::uint16_t& last) {
  // At most 65535 tries visit each value from 1 to 65535 once. After 65535 the count wraps to 1,
  // so 0 stays free to mean failure. Going on from last delays the reuse of a closed handle: with
  // last at 7, closing 7 and opening again gives 8 if that is free.
  for (std::uint32_t tried = 0; tried < 0xFFFF; ++tried) {
    last = std::uint16_t(last == 0xFFFF ? 1 : last + 1);
    if (!used.contains(last)) return last;
  }
  return 0;
}

}  // namespace

// What the engine's methods share. Each buffer in records names a handle that is present in
// tables, which Field relies on when it follows that handle without a check.
struct TableEngine::State {
  bool started = false;
  std::map<TableHandle, std::unique_ptr<TableCursor>> tables;
  std::map<RecordHandle, RecordBuffer> records;
  // Change counters of the open files, shared by every cursor on one file.
  std::map<std::string, std::weak_ptr<std::uint64_t>> generations;
  TableHandle lastTable = 0;
  RecordHandle lastRecord = 0;

  // CreateTable and AddPrimaryKey refuse to work on a file that a cursor has open, since the
  // cursor keeps the definition it was opened with.
  bool IsOpen(const std::string& path) const {
    for (const auto& [handle, cursor] : tables) {
      if (cursor->Path() == path) return true;
    }
    return false;
  }

  // The map holds weak references, so a counter lives as long as a cursor shares it. Two handles
  // on one file get the same counter, and a change through one makes the other's read-ahead stale.
  // Once the last cursor is gone, lock gives null and a new counter starts at 0, with no older
  // batch left to be compared with it.
  std::shared_ptr<std::uint64_t> GenerationOf(const std::string& path) {
    if (auto existing = generations[path].lock()) return existing;
    auto counter = std::make_shared<std::uint64_t>(0);
    generations[path] = counter;
    return counter;
  }

  // Answers null for an unknown handle. The pointer holds until CloseTable, as the cursor sits
  // behind a unique_ptr and does not move when the map changes.
  TableCursor* Table(TableHandle handle) {
    const auto found = tables.find(handle);
    return found == tables.end() ? nullptr : found->second.get();
  }

  RecordBuffer* Record(RecordHandle handle) {
    const auto found = records.find(handle);
    return found == records.end() ? nullptr : &found->second;
  }

  // The field's definition for a record buffer, or the failure that stops the call.
  TableResult Field(RecordHandle handle, int field, RecordBuffer*& record,
                    const FieldDefinition*& definition) {
    if (!started) return table_result::kNotStarted;
    record = Record(handle);
    if (!record) return table_result::kBadHandle;
    // Fields count from 1: with 3 fields, 1 to 3 pass, while 0 would get through the second test
    // alone and then index at -1.
    if (field < 1 || std::size_t(field) > record->values.size()) {
      return table_result::kBadFieldNumber;
    }
    // The table is known to be open here, because CloseTable removes its buffers along with it.
    definition = &Table(record->table)->Definition().fields[std::size_t(field - 1)];
    return table_result::kOk;
  }

  // The cursor and a buffer of the same table, or the failure that stops the call.
  TableResult TableAndRecord(TableHandle tableHandle, RecordHandle recordHandle,
                             TableCursor*& table, RecordBuffer*& record) {
    if (!started) return table_result::kNotStarted;
    table = Table(tableHandle);
    record = Record(recordHandle);
    // A buffer of another table is refused as a bad handle even when both handles are open,
    // because its number and kinds of fields may differ from the cursor's.
    if (!table || !record || record->table != tableHandle) return table_result::kBadHandle;
    return table_result::kOk;
  }

  TableResult Cursor(TableHandle handle, TableCursor*& table) {
    if (!started) return table_result::kNotStarted;
    table = Table(handle);
    return table ? table_result::kOk : table_result::kBadHandle;
  }

  // Runs call on the table's cursor and the buffer, or answers the failure that stops it.
  template <typename Call>
  TableResult WithTableAndRecord(TableHandle tableHandle, RecordHandle recordHandle, Call call) {
    TableCursor* table = nullptr;
    RecordBuffer* record = nullptr;
    const TableResult result = TableAndRecord(tableHandle, recordHandle, table, record);
    return result == table_result::kOk ? call(*table, *record) : result;
  }

  template <typename Call>
  TableResult WithCursor(TableHandle handle, Call call) {
    TableCursor* table = nullptr;
    const TableResult result = Cursor(handle, table);
    return result == table_result::kOk ? call(*table) : result;
  }
};

TableEngine::TableEngine() : state_(std::make_unique<State>()) {}

TableEngine::~TableEngine() = default;

TableResult TableEngine::Start(std::string_view clientName, int mode) {
  // Arguments are judged before the state, so a bad mode gives kBadArgument even when the engine
  // runs already.
  if (mode != 0 || clientName.empty()) return table_result::kBadArgument;
  if (state_->started) return table_result::kAlreadyStarted;
  state_->started = true;
  return table_result::kOk;
}

TableResult TableEngine::TableExists(std::string_view table, bool& exists) {
  if (!state_->started) return table_result::kNotStarted;
  std::string path;
  if (!TablePath(table, path)) return table_result::kBadTableName;
  return ProbeTableFile(path, table, exists);
}

TableResult TableEngine::CreateTable(std::string_view table,
                                     std::span<const std::string_view> fieldNames,
                                     std::span<const std::string_view> fieldTypes) {
  if (!state_->started) return table_result::kNotStarted;
  std::string path;
  if (!TablePath(table, path)) return table_result::kBadTableName;
  if (fieldNames.empty() || fieldNames.size() != fieldTypes.size() ||
      fieldNames.size() > std::size_t(kMaxFieldCount)) {
    return table_result::kBadFieldDefinition;
  }
  TableDefinition definition;
  for (std::size_t i = 0; i < fieldNames.size(); ++i) {
    // Name and type at the same index make one field, and a single unusable one stops the call
    // before any file is touched.
    auto field = ParseFieldType(fieldNames[i], fieldTypes[i]);
    if (!field) return table_result::kBadFieldDefinition;
    definition.fields.push_back(std::move(*field));
  }
  if (!AreFieldNamesUsable(definition.fields)) return table_result::kBadFieldDefinition;
  if (state_->IsOpen(path)) return table_result::kTableInUse;
  return CreateTableInFile(path, table, definition);
}

TableResult TableEngine::AddPrimaryKey(std::string_view table, std::span<const int> fieldNumbers,
                                       int mode) {
  if (!state_->started) return table_result::kNotStarted;
  std::string path;
  if (!TablePath(table, path)) return table_result::kBadTableName;
  if (mode != 0) return table_result::kBadArgument;
  if (fieldNumbers.empty()) return table_result::kBadKeyDefinition;
  for (std::size_t i = 0; i < fieldNumbers.size(); ++i) {
    // The key can only be the leading fields: 1, 2 passes, while 2, 1 or 1, 3 fails at the first
    // number out of step. That is why the count alone is enough for SetTableKey.
    if (fieldNumbers[i] != int(i + 1)) return table_result::kBadKeyDefinition;
  }
  if (state_->IsOpen(path)) return table_result::kTableInUse;
  return SetTableKey(path, table, int(fieldNumbers.size()));
}

TableResult TableEngine::OpenTable(std::string_view table, TableHandle& handle, int index,
                                   bool saveEveryChange) {
  if (!state_->started) return table_result::kNotStarted;
  std::string path;
  if (!TablePath(table, path)) return table_result::kBadTableName;
  if (index != 0 || !saveEveryChange) return table_result::kBadArgument;
  // The handle is just a number until the emplace below, so a failed open leaves no table entry to
  // undo, and the caller's handle is written on success alone.
  const TableHandle free = FreeHandle(state_->tables, state_->lastTable);
  if (free == 0) return table_result::kTooManyHandles;
  std::unique_ptr<TableCursor> cursor;
  const TableResult result = TableCursor::Open(path, table, state_->GenerationOf(path), cursor);
  if (result != table_result::kOk) return result;
  state_->tables.emplace(free, std::move(cursor));
  handle = free;
  return table_result::kOk;
}

TableResult TableEngine::CloseTable(TableHandle table) {
  if (!state_->started) return table_result::kNotStarted;
  if (!state_->tables.erase(table)) return table_result::kBadHandle;
  // The table's buffers go too. Left behind, they would make Field look up a table that is gone,
  // or a later table given the same number.
  std::erase_if(state_->records,
                [table](const auto& entry) { return entry.second.table == table; });
  return table_result::kOk;
}

TableResult TableEngine::OpenRecord(TableHandle table, RecordHandle& record) {
  return state_->WithCursor(table, [&](TableCursor& cursor) {
    const RecordHandle free = FreeHandle(state_->records, state_->lastRecord);
    if (free == 0) return table_result::kTooManyHandles;
    const std::size_t fields = cursor.Definition().fields.size();
    // The buffer has one value per field from the start; the checks against values.size() take
    // this length as the table's field count.
    state_->records.emplace(free, RecordBuffer{table, RowValues(fields)});
    record = free;
    return table_result::kOk;
  });
}

TableResult TableEngine::CloseRecord(RecordHandle record) {
  if (!state_->started) return table_result::kNotStarted;
  return state_->records.erase(record) ? table_result::kOk : table_result::kBadHandle;
}

TableResult TableEngine::EmptyRecord(RecordHandle record) {
  if (!state_->started) return table_result::kNotStarted;
  RecordBuffer* buffer = state_->Record(record);
  if (!buffer) return table_result::kBadHandle;
  for (FieldValue& value : buffer->values) value = FieldValue{};
  return table_result::kOk;
}

TableResult TableEngine::PutText(RecordHandle record, int field, std::string_view text) {
  RecordBuffer* buffer = nullptr;
  const FieldDefinition* definition = nullptr;
  const TableResult result = state_->Field(record, field, buffer, definition);
  if (result != table_result::kOk) return result;
  if (definition->kind != FieldDefinition::Kind::kText) return table_result::kWrongFieldType;
  // The width counts characters, not bytes: in a field of width 3 a text of three umlauts fits
  // although it takes 6 bytes in UTF-8.
  if (TextWidth(text) > std::size_t(definition->width)) return table_result::kTextTooLong;
  FieldValue& value = buffer->values[std::size_t(field - 1)];
  // An empty text becomes blank so that it is stored as NULL and a search for it matches blank
  // fields.
  value.kind = text.empty() ? FieldValue::Kind::kBlank : FieldValue::Kind::kText;
  value.text.assign(text);
  value.number = 0;
  return table_result::kOk;
}

TableResult TableEngine::PutBlank(RecordHandle record, int field) {
  RecordBuffer* buffer = nullptr;
  const FieldDefinition* definition = nullptr;
  const TableResult result = state_->Field(record, field, buffer, definition);
  if (result != table_result::kOk) return result;
  buffer->values[std::size_t(field - 1)] = FieldValue{};
  return table_result::kOk;
}

TableResult TableEngine::PutLong(RecordHandle record, int field, std::int32_t value) {
  RecordBuffer* buffer = nullptr;
  const FieldDefinition* definition = nullptr;
  const TableResult result = state_->Field(record, field, buffer, definition);
  if (result != table_result::kOk) return result;
  if (definition->kind != FieldDefinition::Kind::kNumber) return table_result::kWrongFieldType;
  buffer->values[std::size_t(field - 1)] = FieldValue{FieldValue::Kind::kNumber, {}, value};
  return table_result::kOk;
}

TableResult TableEngine::IsBlank(RecordHandle record, int field, bool& blank) {
  RecordBuffer* buffer = nullptr;
  const FieldDefinition* definition = nullptr;
  const TableResult result = state_->Field(record, field, buffer, definition);
  if (result != table_result::kOk) return result;
  blank = buffer->values[std::size_t(field - 1)].kind == FieldValue::Kind::kBlank;
  return table_result::kOk;
}

TableResult TableEngine::GetText(RecordHandle record, int field, std::size_t bufferSize,
                                 std::string& text) {
  RecordBuffer* buffer = nullptr;
  const FieldDefinition* definition = nullptr;
  const TableResult result = state_->Field(record, field, buffer, definition);
  if (result != table_result::kOk) return result;
  if (definition->kind != FieldDefinition::Kind::kText) return table_result::kWrongFieldType;
  const FieldValue& value = buffer->values[std::size_t(field - 1)];
  // The >= leaves room for the terminator: 9 characters need a bufferSize of 10. A blank field has
  // an empty text and so still needs a size of at least 1.
  if (TextWidth(value.text) >= bufferSize) return table_result::kBufferTooSmall;
  text.assign(value.text);
  return table_result::kOk;
}

TableResult TableEngine::GetLong(RecordHandle record, int field, std::int32_t& value) {
  RecordBuffer* buffer = nullptr;
  const FieldDefinition* definition = nullptr;
  const TableResult result = state_->Field(record, field, buffer, definition);
  if (result != table_result::kOk) return result;
  if (definition->kind != FieldDefinition::Kind::kNumber) return table_result::kWrongFieldType;
  const FieldValue& stored = buffer->values[std::size_t(field - 1)];
  // A blank and a stored 0 read alike here; IsBlank tells them apart.
  if (stored.kind == FieldValue::Kind::kBlank) {
    value = 0;
    return table_result::kOk;
  }
  // PutLong cannot exceed the range, but a file can hold 64-bit integers and values of other
  // types, so a fetched 3000000000 ends here rather than being cut short.
  if (stored.kind != FieldValue::Kind::kNumber || stored.number < INT32_MIN ||
      stored.number > INT32_MAX) {
    return table_result::kBadStoredValue;
  }
  value = std::int32_t(stored.number);
  return table_result::kOk;
}

TableResult TableEngine::FetchCurrent(TableHandle table, RecordHandle record) {
  return state_->WithTableAndRecord(table, record, [&](TableCursor& cursor, RecordBuffer& buffer) {
    // The fetch may swap the buffer's values with a row of the cursor's read-ahead, so no
    // reference into the old values may be kept across it.
    return cursor.Fetch(buffer.values);
  });
}

TableResult TableEngine::InsertRecord(TableHandle table, RecordHandle record) {
  return state_->WithTableAndRecord(table, record, [&](TableCursor& cursor, RecordBuffer& buffer) {
    return cursor.Insert(buffer.values);
  });
}

TableResult TableEngine::UpdateCurrent(TableHandle table, RecordHandle record) {
  return state_->WithTableAndRecord(table, record, [&](TableCursor& cursor, RecordBuffer& buffer) {
    // A changed key in the buffer moves the record, and later steps go on from its new place.
    return cursor.Update(buffer.values);
  });
}

TableResult TableEngine::DeleteCurrent(TableHandle table) {
  return state_->WithCursor(table, [&](TableCursor& cursor) {
    return cursor.Delete();
  });
}

TableResult TableEngine::FindByKey(TableHandle table, RecordHandle record, int keyFieldCount,
                                   SearchMode mode) {
  return state_->WithTableAndRecord(table, record, [&](TableCursor& cursor, RecordBuffer& buffer) {
    // The count is held to the key's length because FindKey reads that many leading values without
    // a check. With a two-field key, 1 and 2 pass.
    if (keyFieldCount < 1 || keyFieldCount > cursor.Definition().keyFieldCount) {
      return table_result::kBadKeyDefinition;
    }
    return cursor.FindKey(buffer.values, keyFieldCount, mode == SearchMode::kNext);
  });
}

TableResult TableEngine::FindByField(TableHandle table, RecordHandle record, int field,
                                     SearchMode mode) {
  return state_->WithTableAndRecord(table, record, [&](TableCursor& cursor, RecordBuffer& buffer) {
    if (field < 1 || std::size_t(field) > buffer.values.size()) {
      return table_result::kBadFieldNumber;
    }
    // The cursor counts fields from 0, hence field - 1.
    return cursor.FindField(buffer.values, field - 1, mode == SearchMode::kNext);
  });
}

TableResult TableEngine::GoFirst(TableHandle table) {
  return state_->WithCursor(table, [](TableCursor& cursor) { return cursor.First(); });
}

TableResult TableEngine::GoNext(TableHandle table) {
  return state_->WithCursor(table, [](TableCursor& cursor) { return cursor.Next(); });
}

TableResult TableEngine::GoPrevious(TableHandle table) {
  return state_->WithCursor(table, [](TableCursor& cursor) { return cursor.Previous(); });
}

TableEngine& SharedTableEngine() {
  // Built on the first call and kept until the program ends; C++ makes sure that this construction
  // happens once.
  static TableEngine engine;
  return engine;
}

TableResult TableEngine::GoLast(TableHandle table) {
  return state_->WithCursor(table, [](TableCursor& cursor) { return cursor.Last(); });
}

TableResult TableEngine::FindByTextTest(TableHandle table, std::span<const int> fields,
                                        const TextTest& test, SearchMode mode) {
  return state_->WithCursor(table, [&](TableCursor& cursor) {
    return cursor.FindByTest(fields, test, mode == SearchMode::kNext);
  });
}

TableResult TableEngine::ScanRecords(TableHandle table, const RecordScan& take) {
  return state_->WithCursor(table, [&](TableCursor& cursor) { return cursor.Scan(take); });
}

TableResult TableEngine::BeginChanges(TableHandle table) {
  return state_->WithCursor(table, [](TableCursor& cursor) { return cursor.BeginChanges(); });
}

TableResult TableEngine::EndChanges(TableHandle table, bool keep) {
  return state_->WithCursor(table, [keep](TableCursor& cursor) { return cursor.EndChanges(keep); });
}
