#include "schedule/schedule_table.h"

#include <array>

#include "platform/dialogs/message_box.h"
#include "platform/tables/text_width.h"

namespace {

constexpr std::array<std::string_view, 5> kFieldNames = {"Date", "Time", "Title", "Alarm", "Note"};
constexpr std::array<std::string_view, 5> kFieldTypes = {"A20", "A20", "A80", "N", "A255"};
constexpr std::array<int, 2> kKeyFields = {1, 2};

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

ScheduleTable::ScheduleTable(QWidget* owner, TableEngine& engine)
    : owner_(owner), engine_(engine) {}

ScheduleTable::~ScheduleTable() {
  // The list closes the store itself; this only makes sure no handle outlives its owner.
  if (open_) {
    engine_.CloseRecord(record_);
    engine_.CloseTable(table_);
  }
}

TableResult ScheduleTable::ReportStoreError(TableResult result) {
  if (result != table_result::kOk) {
    MessageBox(owner_, "Schedule Database Error : " + std::to_string(result), "", mb::kOk);
  }
  return result;
}

int ScheduleTable::OpenStore() {
  TableResult result = engine_.Start("Solven", 0);
  if (result != table_result::kOk && result != table_result::kAlreadyStarted) {
    ReportStoreError(result);
    return 1;
  }
  // When the test itself fails the file is there but unreadable: it counts as present, so it is
  // never created over, and opening it reports why it cannot be used.
  bool exists = true;
  result = engine_.TableExists(kScheduleTableName, exists);
  if (result != table_result::kOk) {
    ReportStoreError(result);
    exists = true;
  }
  if (!exists) {
    if (ReportStoreError(engine_.CreateTable(kScheduleTableName, kFieldNames, kFieldTypes)) ||
        ReportStoreError(engine_.AddPrimaryKey(kScheduleTableName, kKeyFields, 0))) {
      return 1;
    }
  }
  if (ReportStoreError(engine_.OpenTable(kScheduleTableName, table_, 0, true))) return 1;
  if (ReportStoreError(engine_.OpenRecord(table_, record_))) {
    engine_.CloseTable(table_);
    return 1;
  }
  open_ = true;
  if (ReportStoreError(engine_.EmptyRecord(record_))) return 1;
  return 0;
}

int ScheduleTable::CloseStore() {
  if (!open_) {
    MessageBox(owner_, "Close Schedule: Table was not open.", "", mb::kOk);
    return 1;
  }
  open_ = false;
  const TableResult recordResult = ReportStoreError(engine_.CloseRecord(record_));
  const TableResult tableResult = ReportStoreError(engine_.CloseTable(table_));
  return (recordResult != table_result::kOk || tableResult != table_result::kOk) ? 1 : 0;
}

int ScheduleTable::PutField(ScheduleField field, std::string_view text) {
  const int number = FieldNumber(field);
  TableResult result = table_result::kOk;
  if (text.empty()) {
    result = engine_.PutBlank(record_, number);
  } else if (BufferSize(field) != 0 && TextWidth(text) >= BufferSize(field)) {
    // A text that could be stored but not read back into its buffer is refused here.
    result = table_result::kTextTooLong;
  } else {
    result = engine_.PutText(record_, number, text);
  }
  return ReportStoreError(result) != table_result::kOk ? 1 : 0;
}

int ScheduleTable::PutField(ScheduleField field, std::int32_t value) {
  return ReportStoreError(engine_.PutLong(record_, FieldNumber(field), value)) ? 1 : 0;
}

int ScheduleTable::GetField(ScheduleField field, std::string& text) {
  const int number = FieldNumber(field);
  bool blank = false;
  if (ReportStoreError(engine_.IsBlank(record_, number, blank))) return 1;
  if (blank) {
    text.clear();
    return 0;
  }
  return ReportStoreError(engine_.GetText(record_, number, BufferSize(field), text)) ? 1 : 0;
}

int ScheduleTable::GetField(ScheduleField field, std::int32_t& value) {
  return ReportStoreError(engine_.GetLong(record_, FieldNumber(field), value)) ? 1 : 0;
}

int ScheduleTable::PutEntryFields(const ScheduleEntry& entry) {
  if (PutField(ScheduleField::kDate, entry.date) || PutField(ScheduleField::kTime, entry.time) ||
      PutField(ScheduleField::kNote, entry.note) || PutField(ScheduleField::kTitle, entry.title) ||
      PutField(ScheduleField::kAlarm, entry.alarm)) {
    return 1;
  }
  return 0;
}

int ScheduleTable::ReadCurrentEntry(ScheduleEntry& entry) {
  if (GetField(ScheduleField::kDate, entry.date) || GetField(ScheduleField::kTime, entry.time) ||
      GetField(ScheduleField::kTitle, entry.title) || GetField(ScheduleField::kNote, entry.note) ||
      GetField(ScheduleField::kAlarm, entry.alarm)) {
    return 1;
  }
  return 0;
}

int ScheduleTable::FindDate(std::string_view date, bool next) {
  if (PutField(ScheduleField::kDate, date)) return 1;
  const TableResult result = engine_.FindByField(table_, record_, FieldNumber(ScheduleField::kDate),
                                                 next ? SearchMode::kNext : SearchMode::kFirst);
  if (result == table_result::kNoMoreMatches) return 1;
  if (ReportStoreError(result)) return 1;
  return ReportStoreError(engine_.FetchCurrent(table_, record_)) ? 1 : 0;
}

TableResult ScheduleTable::FindEntryByKey(std::string_view date, std::string_view time) {
  PutField(ScheduleField::kDate, date);
  PutField(ScheduleField::kTime, time);
  return engine_.FindByKey(table_, record_, int(kKeyFields.size()), SearchMode::kFirst);
}

TableResult ScheduleTable::FetchCurrentEntry() { return engine_.FetchCurrent(table_, record_); }

TableResult ScheduleTable::FirstEntry() {
  const TableResult moved = engine_.GoFirst(table_);
  return moved != table_result::kOk ? moved : FetchCurrentEntry();
}

TableResult ScheduleTable::NextEntry() {
  const TableResult moved = engine_.GoNext(table_);
  return moved != table_result::kOk ? moved : FetchCurrentEntry();
}

TableResult ScheduleTable::InsertEntry(const ScheduleEntry& entry) {
  if (PutEntryFields(entry)) return 1;
  const TableResult result = engine_.InsertRecord(table_, record_);
  if (result == table_result::kKeyExists) {
    MessageBox(owner_, "Duplicate Schedule entered", "", mb::kOk);
  } else {
    ReportStoreError(result);
  }
  return result;
}

TableResult ScheduleTable::UpdateCurrentEntry(const ScheduleEntry& entry) {
  if (PutEntryFields(entry)) return 1;
  return ReportStoreError(engine_.UpdateCurrent(table_, record_));
}

TableResult ScheduleTable::DeleteEntryRecord(std::string_view date, std::string_view time) {
  const TableResult found = FindEntryByKey(date, time);
  if (found == table_result::kNoMoreMatches || found == table_result::kNoRecord) {
    return table_result::kOk;
  }
  if (found != table_result::kOk) return found;
  return engine_.DeleteCurrent(table_);
}
