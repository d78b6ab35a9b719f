/*
 * Keeps schedule entries as records of one keyed table and reads them back, with a single record
 * buffer, record_, between the caller and the engine. Writing fills the buffer and then inserts it
 * or puts it over the current record; searching puts the wanted date or key into the same buffer,
 * so it overwrites what was there. Reading takes two steps: a search or walk makes a record
 * current and fetches it, then ReadCurrentEntry unpacks the buffer. OpenStore must succeed before
 * the other operations have handles to work on.
 */
#include "schedule/schedule_table.h"

#include <array>

#include "platform/tables/keyed_table.h"
#include "platform/tables/text_width.h"

namespace {

// In the order of ScheduleField, whose values count from 1: a field's number less 1 is its place
// here and in a scanned record.
constexpr std::array<std::string_view, 5> kFieldNames = {"Date", "Time", "Title", "Alarm", "Note"};
constexpr std::array<std::string_view, 5> kFieldTypes = {"A20", "A20", "A80", "N", "A255"};
// Date and Time, the first two fields, form the key; searches by key use the same count.
constexpr int kKeyFieldCount = 2;

int FieldNumber(ScheduleField field) { return static_cast<int>(field); }

// The read buffer of a text field; 0 for the number field.
std::size_t BufferSize(ScheduleField field) {
  switch (field) {
    case ScheduleField::kDate:
      return kDateTextSize;
    case ScheduleField::kTime:
      return kTimeTextSize;
    case ScheduleField::kTitle:
      return kTitleSize;
    case ScheduleField::kNote:
      return kNoteSize;
    case ScheduleField::kAlarm:
      return 0;
  }
  return 0;
}

}  // namespace

ScheduleTable::ScheduleTable(TableEngine& engine) : engine_(engine) {}

ScheduleTable::~ScheduleTable() {
  // The owner closes the store itself; this only makes sure no handle outlives it.
  if (open_) {
    engine_.CloseRecord(record_);
    engine_.CloseTable(table_);
  }
}

// Opening an open store changes nothing and gives kOk. existsCheck_ is set even when the opening
// fails.
TableResult ScheduleTable::OpenStore() {
  if (open_) return table_result::kOk;
  const KeyedTableOpening opening =
      OpenKeyedTable(engine_, {kScheduleTableName, kFieldNames, kFieldTypes, kKeyFieldCount});
  existsCheck_ = opening.existsCheck;
  if (!opening.Opened()) {
    return opening.result;
  }
  table_ = opening.table;
  record_ = opening.record;
  // Set before the buffer is emptied, so if that step fails the handles still count as open and
  // get closed later.
  open_ = true;
  return engine_.EmptyRecord(record_);
}

TableResult ScheduleTable::CloseStore() {
  if (!open_) return table_result::kBadHandle;
  // Cleared first, so the destructor does not close the handles again, even when a close below
  // fails. Both closes are tried, and the record's error is reported before the table's.
  open_ = false;
  const TableResult recordResult = engine_.CloseRecord(record_);
  const TableResult tableResult = engine_.CloseTable(table_);
  return recordResult != table_result::kOk ? recordResult : tableResult;
}

// Empty text is stored as a blank, which GetField turns back into empty text. A buffer of size n
// takes a width of n - 1 at most.
TableResult ScheduleTable::PutField(ScheduleField field, std::string_view text) {
  const int number = FieldNumber(field);
  if (text.empty()) return engine_.PutBlank(record_, number);
  // A text that could be stored but not read back into its buffer is refused here.
  if (BufferSize(field) != 0 && TextWidth(text) >= BufferSize(field)) {
    return table_result::kTextTooLong;
  }
  return engine_.PutText(record_, number, text);
}

TableResult ScheduleTable::PutField(ScheduleField field, std::int32_t value) {
  return engine_.PutLong(record_, FieldNumber(field), value);
}

TableResult ScheduleTable::GetField(ScheduleField field, std::string& text) {
  const int number = FieldNumber(field);
  bool blank = false;
  if (const TableResult r = engine_.IsBlank(record_, number, blank); r != table_result::kOk) {
    return r;
  }
  if (blank) {
    text.clear();
    return table_result::kOk;
  }
  return engine_.GetText(record_, number, BufferSize(field), text);
}

TableResult ScheduleTable::GetField(ScheduleField field, std::int32_t& value) {
  return engine_.GetLong(record_, FieldNumber(field), value);
}

// Touches only the buffer. It stops at the first field refused, leaving the earlier ones already
// replaced.
TableResult ScheduleTable::PutEntryFields(const ScheduleEntry& entry) {
  for (const auto& [field, text] : {std::pair{ScheduleField::kDate, &entry.date},
                                    std::pair{ScheduleField::kTime, &entry.time},
                                    std::pair{ScheduleField::kNote, &entry.note},
                                    std::pair{ScheduleField::kTitle, &entry.title}}) {
    if (const TableResult r = PutField(field, *text); r != table_result::kOk) return r;
  }
  return PutField(ScheduleField::kAlarm, entry.alarm);
}

// Reads the buffer, not the table, so the record must have been fetched. On failure entry may be
// partly filled.
TableResult ScheduleTable::ReadCurrentEntry(ScheduleEntry& entry) {
  for (const auto& [field, text] : {std::pair{ScheduleField::kDate, &entry.date},
                                    std::pair{ScheduleField::kTime, &entry.time},
                                    std::pair{ScheduleField::kTitle, &entry.title},
                                    std::pair{ScheduleField::kNote, &entry.note}}) {
    if (const TableResult r = GetField(field, *text); r != table_result::kOk) return r;
  }
  return GetField(ScheduleField::kAlarm, entry.alarm);
}

TableResult ScheduleTable::FindDate(std::string_view date, bool next) {
  if (const TableResult r = PutField(ScheduleField::kDate, date); r != table_result::kOk) {
    return r;
  }
  const TableResult found = engine_.FindByField(table_, record_, FieldNumber(ScheduleField::kDate),
                                                next ? SearchMode::kNext : SearchMode::kFirst);
  return found != table_result::kOk ? found : engine_.FetchCurrent(table_, record_);
}

// Only moves to the record: the buffer then holds the key searched for beside older fields, until
// FetchCurrentEntry is called.
TableResult ScheduleTable::FindEntryByKey(std::string_view date, std::string_view time) {
  if (const TableResult r = PutField(ScheduleField::kDate, date); r != table_result::kOk) {
    return r;
  }
  if (const TableResult r = PutField(ScheduleField::kTime, time); r != table_result::kOk) {
    return r;
  }
  return engine_.FindByKey(table_, record_, kKeyFieldCount, SearchMode::kFirst);
}

TableResult ScheduleTable::FetchCurrentEntry() { return engine_.FetchCurrent(table_, record_); }

TableResult ScheduleTable::FirstEntry() {
  const TableResult moved = engine_.GoFirst(table_);
  return moved != table_result::kOk ? moved : FetchCurrentEntry();
}

// Past the last record the move's own result comes back, which is what ends a walk.
TableResult ScheduleTable::NextEntry() {
  const TableResult moved = engine_.GoNext(table_);
  return moved != table_result::kOk ? moved : FetchCurrentEntry();
}

TableResult ScheduleTable::InsertEntry(const ScheduleEntry& entry) {
  if (const TableResult r = PutEntryFields(entry); r != table_result::kOk) return r;
  return engine_.InsertRecord(table_, record_);
}

// Overwrites whichever record is current, so the caller must have found it first. All five fields
// are put, so nothing old in the buffer gets stored.
TableResult ScheduleTable::UpdateCurrentEntry(const ScheduleEntry& entry) {
  if (const TableResult r = PutEntryFields(entry); r != table_result::kOk) return r;
  return engine_.UpdateCurrent(table_, record_);
}

TableResult ScheduleTable::DeleteEntryRecord(std::string_view date, std::string_view time) {
  const TableResult found = FindEntryByKey(date, time);
  // An entry that is not there counts as deleted; other search failures are returned and nothing
  // is deleted.
  if (found == table_result::kNoMoreMatches || found == table_result::kNoRecord) {
    return table_result::kOk;
  }
  if (found != table_result::kOk) return found;
  return engine_.DeleteCurrent(table_);
}
