// The schedule store: the keyed table "schedule" (Date, Time, Title, Alarm, Note; key Date and
// Time) with one record buffer, and the operations the schedule model performs on it. Every
// operation answers with the engine's result (0 for success) and shows nothing: the caller that
// owns a window shows the failures (schedule/schedule_messages.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/tables/table_engine.h"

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
  explicit ScheduleTable(TableEngine& engine = SharedTableEngine());
  // Closes handles still open.
  ~ScheduleTable();
  ScheduleTable(const ScheduleTable&) = delete;
  ScheduleTable& operator=(const ScheduleTable&) = delete;

  // Opens the table (created on first use) and its record buffer: 0, or the failure that
  // stopped the opening. A failed test for the table's file, after which the opening went on,
  // is kept in ExistsCheckFailure.
  TableResult OpenStore();
  TableResult ExistsCheckFailure() const { return existsCheck_; }
  // 0, kBadHandle when the store was not open, or the first failure of closing its handles.
  TableResult CloseStore();
  bool IsOpen() const { return open_; }

  // One field of the record buffer: text for Date, Time, Title and Note, a number for Alarm.
  // A text that could be stored but not read back into its buffer gives kTextTooLong.
  TableResult PutField(ScheduleField field, std::string_view text);
  TableResult PutField(ScheduleField field, std::int32_t value);
  TableResult GetField(ScheduleField field, std::string& text);
  TableResult GetField(ScheduleField field, std::int32_t& value);

  // All five fields into the buffer (Date, Time, Note, Title, Alarm) or out of it: 0 or the
  // first failure.
  TableResult PutEntryFields(const ScheduleEntry& entry);
  TableResult ReadCurrentEntry(ScheduleEntry& entry);

  // First (next false) or next record whose Date equals date, fetched into the buffer: 0,
  // kNoMoreMatches when there is no such record, or a failure.
  TableResult FindDate(std::string_view date, bool next);
  // Makes the record of that key current: 0, or the engine's result.
  TableResult FindEntryByKey(std::string_view date, std::string_view time);
  // Copies the current record into the buffer.
  TableResult FetchCurrentEntry();
  // The changes from BeginChanges to EndChanges(keep) are committed, or rolled back, as one.
  TableResult BeginChanges() { return engine_.BeginChanges(table_); }
  TableResult EndChanges(bool keep) { return engine_.EndChanges(table_, keep); }
  // Walks every record in key order, fetching each into the buffer: 0, or the engine's result
  // at the end (or on a failure).
  TableResult FirstEntry();
  TableResult NextEntry();

  // 0, table_result::kKeyExists when another entry holds the key, or another failure.
  TableResult InsertEntry(const ScheduleEntry& entry);
  // Overwrites the current record.
  TableResult UpdateCurrentEntry(const ScheduleEntry& entry);
  // Deletes the record of that key if there is one: 0 when it is gone (or was not there), else
  // the store's failure (busy, damaged).
  TableResult DeleteEntryRecord(std::string_view date, std::string_view time);

 private:
  TableEngine& engine_;
  TableHandle table_ = 0;
  RecordHandle record_ = 0;
  TableResult existsCheck_ = table_result::kOk;
  bool open_ = false;
};
