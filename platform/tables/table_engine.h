// The table engine: keyed tables of text ("A" plus a width) and 32-bit integer ("N") fields,
// reached through 16-bit table and record handles. Every call returns a TableResult.
//
// A bare table name "name" is the SQLite file name.db in the current directory at the time of
// the call; the file holds one table of that name whose columns are the fields in order, with
// the key as its PRIMARY KEY. Each table handle has a current record; first, next, previous and
// the searches move it in ascending key order. Every change is committed before the call
// returns. Record handles are buffers of one record's field values, bound to one table.
//
// A file that another program holds for longer than a moment gives kBusy at once, with nothing
// changed, so that the caller can keep what it was storing and try again later.
//
// The engine serves one thread. Walks read records ahead in batches; the engine sees at once the
// changes made through any of its handles, while a change made by another program shows from
// the next batch it reads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/tables/table_engine_results.h"
#include "platform/tables/table_engine_values.h"

using TableHandle = std::uint16_t;
using RecordHandle = std::uint16_t;

// First: the first match in key order. Next: the first match after the current record.
enum class SearchMode { kFirst = 0, kNext = 1 };

// A test of one field's text for FindByTextTest; a blank field is tested as the empty text.
using TextTest = std::function<bool(std::string_view text)>;

// One record for ScanRecords: a value per field, in field order.
using RecordScan = std::function<bool(std::span<const FieldValue> record)>;

class TableEngine {
 public:
  TableEngine();
  ~TableEngine();
  TableEngine(const TableEngine&) = delete;
  TableEngine& operator=(const TableEngine&) = delete;

  // Starts the engine for a client; kAlreadyStarted when it runs already. Mode 0 only.
  TableResult Start(std::string_view clientName, int mode);

  TableResult TableExists(std::string_view table, bool& exists);
  // fieldTypes are "A1" to "A255" (text of at most that many characters) or "N".
  TableResult CreateTable(std::string_view table, std::span<const std::string_view> fieldNames,
                          std::span<const std::string_view> fieldTypes);
  // The key is the first fields of the table: fieldNumbers must be 1, 2, ... in order. Mode 0.
  TableResult AddPrimaryKey(std::string_view table, std::span<const int> fieldNumbers, int mode);

  // Index 0 (the primary key) and saveEveryChange true are the only forms taken. The first
  // record, if any, becomes current.
  TableResult OpenTable(std::string_view table, TableHandle& handle, int index,
                        bool saveEveryChange);
  // Closing a table also closes the record buffers opened on it.
  TableResult CloseTable(TableHandle table);

  TableResult OpenRecord(TableHandle table, RecordHandle& record);
  TableResult CloseRecord(RecordHandle record);
  // Makes every field of the buffer blank.
  TableResult EmptyRecord(RecordHandle record);

  // Fields count from 1. An empty text is stored as a blank field. Texts are UTF-8; widths and
  // buffer sizes count characters (platform/tables/text_width.h).
  TableResult PutText(RecordHandle record, int field, std::string_view text);
  TableResult PutBlank(RecordHandle record, int field);
  TableResult PutLong(RecordHandle record, int field, std::int32_t value);
  TableResult IsBlank(RecordHandle record, int field, bool& blank);
  // kBufferTooSmall when the text and its terminator need more than bufferSize characters.
  TableResult GetText(RecordHandle record, int field, std::size_t bufferSize, std::string& text);
  // A blank number reads as 0.
  TableResult GetLong(RecordHandle record, int field, std::int32_t& value);

  // Copies the current record into the buffer; kNoRecord when there is none.
  TableResult FetchCurrent(TableHandle table, RecordHandle record);
  // Adds the buffer as a new record, which becomes current; kKeyExists when its key is taken.
  TableResult InsertRecord(TableHandle table, RecordHandle record);
  // Replaces the current record by the buffer, which then stays current.
  TableResult UpdateCurrent(TableHandle table, RecordHandle record);
  // Deletes the current record; the following record becomes current, or the new last record
  // when the deleted one was last, or none when the table is now empty.
  TableResult DeleteCurrent(TableHandle table);

  // The record whose first keyFieldCount key fields equal those of the buffer; kNoMoreMatches
  // when there is none, the current record then staying where it was.
  TableResult FindByKey(TableHandle table, RecordHandle record, int keyFieldCount, SearchMode mode);
  // The record whose field equals that field of the buffer; kNoMoreMatches when there is none.
  TableResult FindByField(TableHandle table, RecordHandle record, int field, SearchMode mode);

  // kNoRecord for an empty table.
  TableResult GoFirst(TableHandle table);
  // kEndOfTable or kStartOfTable at the ends, kNoRecord for an empty table; the current record
  // does not move then.
  TableResult GoNext(TableHandle table);
  TableResult GoPrevious(TableHandle table);
  // The last record becomes current; kNoRecord for an empty table.
  TableResult GoLast(TableHandle table);

  // The first record in key order (after the current one for kNext) one of whose given text
  // fields passes the test, found by one query rather than a walk; it becomes current.
  // kNoMoreMatches when there is none, the current record then staying where it was.
  TableResult FindByTextTest(TableHandle table, std::span<const int> fields, const TextTest& test,
                             SearchMode mode);

  // Hands every record in key order to take, read by one query rather than a walk; take
  // answers false to stop. The current record does not move.
  TableResult ScanRecords(TableHandle table, const RecordScan& take);

  // Groups the changes made through the table's handle until EndChanges into one commit, which
  // a large batch of inserts needs to be fast. EndChanges keeps them all or drops them all;
  // closing the table or ending the program before EndChanges drops them.
  TableResult BeginChanges(TableHandle table);
  TableResult EndChanges(TableHandle table, bool keep);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The one engine of the program, shared by every store.
TableEngine& SharedTableEngine();
