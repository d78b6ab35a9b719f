// The schedule store: the keyed table "schedule" (Date, Time, Title, Alarm, Note; key Date and
// Time) with one record buffer, and the operations the schedule list and its alarms perform on
// it. Engine failures are shown in the store's own error box, owned by the given window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/tables/table_engine.h"

class QWidget;

// One schedule entry in memory: the date text, the stored time text ("%02d:%02d%s", 24-hour
// with "AM" or "PM"), title, note and the alarm flag (0 or 1).
struct ScheduleEntry {
  std::string date;
  std::string time;
  std::string title;
  std::string note;
  std::int32_t alarm = 0;
  friend bool operator==(const ScheduleEntry&, const ScheduleEntry&) = default;
};

// Field numbers of the table, in table order.
enum class ScheduleField { kDate = 1, kTime = 2, kTitle = 3, kAlarm = 4, kNote = 5 };

inline constexpr std::string_view kScheduleTableName = "schedule";

// Read buffer sizes of the text fields in characters, terminator included.
inline constexpr std::size_t kDateTextSize = 20;
inline constexpr std::size_t kTimeTextSize = 20;
inline constexpr std::size_t kTitleSize = 80;
inline constexpr std::size_t kNoteSize = 255;

class ScheduleTable {
 public:
  // owner owns the message boxes; the engine is the program's shared one unless given.
  explicit ScheduleTable(QWidget* owner, TableEngine& engine = SharedTableEngine());
  // Closes handles still open, without messages.
  ~ScheduleTable();
  ScheduleTable(const ScheduleTable&) = delete;
  ScheduleTable& operator=(const ScheduleTable&) = delete;

  // 0 when the table (created on first use) and its record buffer are open, else 1.
  int OpenStore();
  // 0, or 1 when the store was not open or a handle failed to close.
  int CloseStore();
  bool IsOpen() const { return open_; }

  // Shows "Schedule Database Error : %d" for a non-zero result; returns result unchanged.
  TableResult ReportStoreError(TableResult result);

  // One field of the record buffer: text for Date, Time, Title and Note, a number for Alarm.
  // 0 or 1.
  int PutField(ScheduleField field, std::string_view text);
  int PutField(ScheduleField field, std::int32_t value);
  int GetField(ScheduleField field, std::string& text);
  int GetField(ScheduleField field, std::int32_t& value);

  // All five fields into the buffer (Date, Time, Note, Title, Alarm) or out of it. 0 or 1.
  int PutEntryFields(const ScheduleEntry& entry);
  int ReadCurrentEntry(ScheduleEntry& entry);

  // First (next false) or next record whose Date equals date, fetched into the buffer.
  // 0 found, 1 no such record or failure.
  int FindDate(std::string_view date, bool next);
  // Makes the record of that key current: 0, or the engine's result.
  TableResult FindEntryByKey(std::string_view date, std::string_view time);
  // Copies the current record into the buffer: the engine's result, not reported.
  TableResult FetchCurrentEntry();
  // The changes from BeginChanges to EndChanges(keep) are committed, or rolled back, as one:
  // the engine's results, not reported.
  TableResult BeginChanges() { return engine_.BeginChanges(table_); }
  TableResult EndChanges(bool keep) { return engine_.EndChanges(table_, keep); }
  // Walks every record in key order, fetching each into the buffer: 0, or the engine's result
  // at the end (or on a failure), not reported.
  TableResult FirstEntry();
  TableResult NextEntry();

  // 0, table_result::kKeyExists ("Duplicate Schedule entered" shown) or another non-zero result.
  TableResult InsertEntry(const ScheduleEntry& entry);
  // Overwrites the current record: 0 or non-zero.
  TableResult UpdateCurrentEntry(const ScheduleEntry& entry);
  // Deletes the record of that key if there is one: 0 when it is gone (or was not there), else
  // the store's failure (busy, damaged), not reported here.
  TableResult DeleteEntryRecord(std::string_view date, std::string_view time);

 private:
  QWidget* owner_;
  TableEngine& engine_;
  TableHandle table_ = 0;
  RecordHandle record_ = 0;
  bool open_ = false;
};
