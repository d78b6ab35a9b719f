// The schedule as the program keeps it, without a window: the schedule table, the repeat rules
// and the repeating entries they belong to, the entries of a day as the list shows them, the
// changes (add, edit, delete) with their results, and today's pending alarms. The schedule
// list, the printed day schedule, Find, the alarm tick and the tools all read this one model;
// nothing here shows a message: results say what happened, and the caller that owns a window
// shows it (schedule/schedule_messages.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/tables/table_engine.h"
#include "schedule/alarm_lookout.h"
#include "schedule/calendar_date.h"
#include "schedule/pending_alarms.h"
#include "schedule/reminders.h"
#include "schedule/repeat_book.h"
#include "schedule/schedule_table.h"
#include "schedule/series_exceptions.h"

enum class ScheduleOutcome {
  kOk,
  kNoStore,    // the store is not open: nothing was done
  kDuplicate,  // another entry of the day holds that minute: nothing was stored
  kBusy,       // another program holds the table for the moment: nothing was stored
  kFailed,     // the table refused, or the entry's record could not be found or read
};

// What an operation of the model did, and the table failures it met on the way, in the order
// they happened. An operation may end kOk and still have met failures (a repeat rule that could
// not be kept, a record of the day that could not be read and was left out).
struct ScheduleResult {
  ScheduleOutcome outcome = ScheduleOutcome::kOk;
  std::vector<TableResult> storeErrors;
  bool Ok() const { return outcome == ScheduleOutcome::kOk; }
};

class ScheduleModel {
 public:
  explicit ScheduleModel(TableEngine& engine = SharedTableEngine());
  ScheduleModel(const ScheduleModel&) = delete;
  ScheduleModel& operator=(const ScheduleModel&) = delete;

  // Opens the schedule table (kFailed when it cannot be), the repeat table and the table of the
  // days left out of series; without the repeat table the schedule still works, each entry on
  // its own day, and without the other every series falls on all its days.
  ScheduleResult Open();
  // kNoStore when the store was not open.
  ScheduleResult Close();
  bool HasStore() const { return store_.IsOpen(); }

  // The entries of day as the list shows them: its own records and the repeating entries of
  // other days that fall on it and do not leave it out (each carrying its series' first day), in
  // order of their stored
  // time texts, a day's own records first among equal times. A record that cannot be read is
  // left out.
  ScheduleResult EntriesOf(const CalendarDate& day, std::vector<ScheduleEntry>& entries);
  // The stored record of an entry's key, read afresh: kFailed when it is not there or cannot
  // be read.
  ScheduleResult ReadEntry(const EntryKey& key, ScheduleEntry& stored);
  // The repeat rule of an entry; kNone when it does not repeat.
  RepeatRule RuleOf(const EntryKey& key) const { return repeats_.RuleOf(key.first, key.second); }
  // The lead of an entry's alarm in minutes (reminders.h); 0: it rings at its time.
  int LeadOf(const EntryKey& key) const { return reminders_.LeadOf(key); }
  // Stores the lead of a stored entry, one of kLeadTimes; its pending alarm follows.
  ScheduleResult SetLead(const EntryKey& key, int minutes);
  // Whether an entry with this rule is one of day's entries, by the rule alone.
  static bool FallsOn(const ScheduleEntry& entry, const RepeatRule& rule, const CalendarDate& day);
  // The same, and day is not left out of the entry's series.
  bool ListsOn(const ScheduleEntry& entry, const RepeatRule& rule, const CalendarDate& day) const;

  // Stores a new entry and its rule; its pending alarm when it rings on the alarms' day.
  ScheduleResult Add(const ScheduleEntry& entry, const RepeatRule& rule);
  // Overwrites the record of stored (as ReadEntry gave it) with edited and its rule; the
  // pending alarms follow. The rule, the lead and the days a series leaves out follow the
  // entry's key, which a new time or day changes: kDuplicate when another entry holds it.
  ScheduleResult Edit(const ScheduleEntry& stored, const ScheduleEntry& edited,
                      const RepeatRule& rule);
  // Deletes the entry's record and rule, and its pending alarm when it rings on the alarms'
  // day. A record the store refuses to delete stays, and so does its alarm. For a series, the
  // days it left out go with it.
  ScheduleResult Delete(const ScheduleEntry& entry);

  // One day of a series (the entry key of its first day) on its own. ExcludeDay leaves day out
  // of the series, and its alarm with it. ReplaceDay leaves it out and stores own, an entry
  // that does not repeat (on day, or on any other day it names), in its place: kDuplicate when
  // own's minute is taken, and then nothing changed. The series' own first day at the series'
  // minute is the key of its record: the series then starts at its next day instead, unless
  // that would change its days (a monthly series of the 29th to the 31st, a yearly one of
  // February 29), which is kDuplicate.
  ScheduleResult ExcludeDay(const EntryKey& series, const CalendarDate& day);
  ScheduleResult ReplaceDay(const EntryKey& series, const CalendarDate& day,
                            const ScheduleEntry& own);

  // Builds the pending alarms afresh for today by the clock: the alarms that ring today (at
  // their entries' times less their leads, so some for entries of tomorrow), those not yet
  // past. The rules and the series are read
  // again first, as another program may have changed them.
  ScheduleResult RebuildAlarms();
  // The day the pending alarms belong to: that of the last rebuild, else today.
  CalendarDate AlarmDay() const;
  const PendingAlarmList& PendingAlarms() const { return alarms_; }
  // The alarm step of the clock tick: the title of the earliest alarm due at (hour, minute),
  // which leaves the pending alarms, so that no later tick rings it again.
  std::optional<std::string> TakeDueAlarm(int hour, int minute);
  // The same, whole; a snoozed alarm due by the clock comes first.
  std::optional<PendingAlarm> TakeDue(int hour, int minute);
  // Rings alarm again minutes after now by the clock, whatever day that falls on.
  void Snooze(const PendingAlarm& alarm, int minutes);
  // The alarms missed up to now by the clock, earliest first: at start (starting true) those
  // that rang while the program was closed, since it last looked; on a tick after the clock
  // jumped ahead (a machine that slept) those of the jump. At most the last month's. They
  // leave the pending alarms, and the look is kept for the next start.
  std::vector<PendingAlarm> TakeMissedAlarms(bool starting);

  // The tables, for work on the whole schedule (import, export, search). Changes made to them
  // directly are seen by the model after RebuildAlarms.
  ScheduleTable& Store() { return store_; }
  RepeatBook& Repeats() { return repeats_; }
  const RepeatBook& Repeats() const { return repeats_; }
  SeriesExceptions& Exceptions() { return exceptions_; }
  ReminderBook& Reminders() { return reminders_; }
  const ReminderBook& Reminders() const { return reminders_; }
  const SeriesExceptions& Exceptions() const { return exceptions_; }
  TableEngine& Engine() { return engine_; }

  // Runs after each change the model committed to the tables (an add, an edit, a delete, a day
  // of a series, a lead), on the caller's thread; one hook at a time, an empty one ends it.
  void SetChangeHook(std::function<void()> hook) { changeHook_ = std::move(hook); }
  // Counts the change and runs the hook; also for those who changed the tables directly (an
  // import).
  void TellChanged() {
    ++changeCount_;
    if (changeHook_) changeHook_();
  }
  // The changes told so far in this run.
  std::uint64_t ChangeCount() const { return changeCount_; }

 private:
  // ReplaceDay of the series' own first day, at the series' minute.
  ScheduleResult ReplaceFirstDay(const EntryKey& series, const ScheduleEntry& own);
  // Reads every repeating entry into series_, so that a day's repeats need no table reads.
  void ReadSeries(ScheduleResult& result);
  // Keeps series_ in step with an entry the model stored.
  void KeepSeries(const ScheduleEntry& entry, const RepeatRule& rule);
  // The minute number at which an entry's alarm rings for its occurrence on day.
  std::int64_t RingMinute(const ScheduleEntry& entry, const CalendarDate& day) const;
  PendingAlarm AlarmOf(const ScheduleEntry& entry, const CalendarDate& day,
                       std::int64_t ring) const;
  // The pending alarm of an entry's occurrence on day, when it rings on the alarms' day.
  void AddOccurrenceAlarm(const ScheduleEntry& entry, const CalendarDate& day);
  // The pending alarms of an entry with this rule.
  void AddAlarmsOf(const ScheduleEntry& entry, const RepeatRule& rule);
  // The pending alarms of a stored entry made again after its days or lead changed.
  void RefreshAlarmsOf(const EntryKey& key);
  // The alarms that ring on the alarms' day for the entries of day.
  void AddAlarmsOfDay(const CalendarDate& day, ScheduleResult& result);
  // The alarms that rang after the minute after and before the minute before.
  std::vector<PendingAlarm> AlarmsBetween(std::int64_t after, std::int64_t before);

  struct Snoozed {
    std::int64_t minute;
    PendingAlarm alarm;
  };

  TableEngine& engine_;
  ScheduleTable store_;
  RepeatBook repeats_;
  SeriesExceptions exceptions_;
  ReminderBook reminders_;
  AlarmLookout lookout_;
  // The repeating entries as of the last rebuild (opening, a new day) and the model's changes.
  std::map<EntryKey, ScheduleEntry> series_;
  PendingAlarmList alarms_;
  std::optional<CalendarDate> alarmDay_;
  std::vector<Snoozed> snoozed_;
  std::optional<std::int64_t> lastLook_;
  std::function<void()> changeHook_;
  std::uint64_t changeCount_ = 0;
};
