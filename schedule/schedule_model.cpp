#include "schedule/schedule_model.h"

#include <algorithm>

#include "platform/system/system_clock.h"
#include "schedule/time_text.h"

namespace {

CalendarDate Today() {
  const SystemDateTime now = CurrentDateTime();
  return {std::int16_t(now.year), std::uint8_t(now.day), std::uint8_t(now.month)};
}

// Keeps a failure for the caller to show; true when there was one.
bool Met(ScheduleResult& result, TableResult code) {
  if (code == table_result::kOk) return false;
  result.storeErrors.push_back(code);
  return true;
}

ScheduleResult Ended(ScheduleOutcome outcome) { return {outcome, {}}; }

}  // namespace

ScheduleModel::ScheduleModel(TableEngine& engine)
    : engine_(engine), store_(engine), repeats_(engine) {}

ScheduleResult ScheduleModel::Open() {
  ScheduleResult result;
  if (store_.IsOpen()) return result;
  const TableResult opened = store_.OpenStore();
  Met(result, store_.ExistsCheckFailure());
  if (Met(result, opened)) {
    result.outcome = ScheduleOutcome::kFailed;
    return result;
  }
  Met(result, repeats_.Open());
  ReadSeries(result);
  return result;
}

ScheduleResult ScheduleModel::Close() {
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  ScheduleResult result;
  Met(result, store_.CloseStore());
  return result;
}

void ScheduleModel::ReadSeries(ScheduleResult& result) {
  series_.clear();
  for (const EntryKey& key : repeats_.Keys()) {
    ScheduleEntry entry;
    // A rule whose entry is gone is left alone: the entry is simply not there.
    if (store_.FindEntryByKey(key.first, key.second) != table_result::kOk) continue;
    if (Met(result, store_.FetchCurrentEntry())) continue;
    if (Met(result, store_.ReadCurrentEntry(entry))) continue;
    series_[key] = entry;
  }
}

void ScheduleModel::KeepSeries(const ScheduleEntry& entry, const RepeatRule& rule) {
  EntryKey key{entry.date, entry.time};
  if (rule.kind == RepeatKind::kNone) {
    series_.erase(key);
  } else {
    series_[std::move(key)] = entry;
  }
}

bool ScheduleModel::FallsOn(const ScheduleEntry& entry, const RepeatRule& rule,
                            const CalendarDate& day) {
  if (FormatDateText(day) == entry.date) return true;
  const std::optional<CalendarDate> start = ReadDateText(entry.date);
  return start && OccursOn(*start, rule, day);
}

ScheduleResult ScheduleModel::EntriesOf(const CalendarDate& day,
                                        std::vector<ScheduleEntry>& entries) {
  entries.clear();
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  ScheduleResult result;
  const std::string dateText = FormatDateText(day);
  for (TableResult found = store_.FindDate(dateText, false);; found = store_.FindDate(dateText, true)) {
    if (found == table_result::kNoMoreMatches) break;
    if (Met(result, found)) break;
    ScheduleEntry entry;
    if (!Met(result, store_.ReadCurrentEntry(entry))) entries.push_back(std::move(entry));
  }
  for (const EntryKey& key : repeats_.FallingOn(day)) {
    if (const auto found = series_.find(key); found != series_.end()) {
      entries.push_back(found->second);
    }
  }
  // The stored time text orders by the time of day; a stable sort keeps the day's own records
  // before the repeats of the same minute, as a sorted list adds them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ScheduleEntry& a, const ScheduleEntry& b) { return a.time < b.time; });
  return result;
}

ScheduleResult ScheduleModel::ReadEntry(const EntryKey& key, ScheduleEntry& stored) {
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  ScheduleResult result;
  if (store_.FindEntryByKey(key.first, key.second) != table_result::kOk ||
      Met(result, store_.FetchCurrentEntry()) || Met(result, store_.ReadCurrentEntry(stored))) {
    result.outcome = ScheduleOutcome::kFailed;
  }
  return result;
}

ScheduleResult ScheduleModel::Add(const ScheduleEntry& entry, const RepeatRule& rule) {
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  const TableResult inserted = store_.InsertEntry(entry);
  if (inserted == table_result::kKeyExists) return Ended(ScheduleOutcome::kDuplicate);
  ScheduleResult result;
  if (Met(result, inserted)) {
    result.outcome =
        inserted == table_result::kBusy ? ScheduleOutcome::kBusy : ScheduleOutcome::kFailed;
    return result;
  }
  Met(result, repeats_.Set(entry.date, entry.time, rule));
  KeepSeries(entry, rule);
  if (FallsOn(entry, rule, AlarmDay())) AddAlarm(entry);
  return result;
}

ScheduleResult ScheduleModel::Edit(const ScheduleEntry& stored, const ScheduleEntry& edited,
                                   const RepeatRule& rule) {
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  ScheduleResult result;
  // The record is found again: the dialog's clock ticks may have moved the table's current
  // record since it was read.
  if (store_.FindEntryByKey(stored.date, stored.time) != table_result::kOk) {
    return Ended(ScheduleOutcome::kFailed);
  }
  if (const TableResult updated = store_.UpdateCurrentEntry(edited); Met(result, updated)) {
    result.outcome =
        updated == table_result::kBusy ? ScheduleOutcome::kBusy : ScheduleOutcome::kFailed;
    return result;
  }
  const RepeatRule oldRule = repeats_.RuleOf(stored.date, stored.time);
  if (edited.time != stored.time) {
    repeats_.Remove(stored.date, stored.time);
    series_.erase({stored.date, stored.time});
  }
  Met(result, repeats_.Set(edited.date, edited.time, rule));
  KeepSeries(edited, rule);
  const CalendarDate alarmDay = AlarmDay();
  if (FallsOn(stored, oldRule, alarmDay)) RemoveAlarm(stored);
  if (FallsOn(edited, rule, alarmDay)) AddAlarm(edited);
  return result;
}

ScheduleResult ScheduleModel::Delete(const ScheduleEntry& entry) {
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  ScheduleResult result;
  // A record the store still holds would come back at the next load: it keeps its alarm.
  if (const TableResult deleted = store_.DeleteEntryRecord(entry.date, entry.time);
      Met(result, deleted)) {
    result.outcome =
        deleted == table_result::kBusy ? ScheduleOutcome::kBusy : ScheduleOutcome::kFailed;
    return result;
  }
  const RepeatRule rule = repeats_.RuleOf(entry.date, entry.time);
  repeats_.Remove(entry.date, entry.time);
  series_.erase({entry.date, entry.time});
  if (FallsOn(entry, rule, AlarmDay())) RemoveAlarm(entry);
  return result;
}

CalendarDate ScheduleModel::AlarmDay() const { return alarmDay_.value_or(Today()); }

void ScheduleModel::AddAlarm(const ScheduleEntry& entry) {
  if (entry.alarm == 0) return;
  const SystemDateTime now = CurrentDateTime();
  alarms_.Add(entry.time, entry.title, now.hour, now.minute);
}

void ScheduleModel::RemoveAlarm(const ScheduleEntry& entry) {
  if (entry.alarm == 0) return;
  if (const auto time = ReadStoredTime(entry.time)) {
    alarms_.Remove(time->hour, time->minute, time->pm ? 1 : 0);
  }
}

ScheduleResult ScheduleModel::RebuildAlarms() {
  alarms_.Clear();
  alarmDay_ = Today();
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  ScheduleResult result;
  Met(result, repeats_.Reload());
  ReadSeries(result);
  for (const EntryKey& key : repeats_.FallingOn(*alarmDay_)) {
    if (const auto found = series_.find(key); found != series_.end()) AddAlarm(found->second);
  }
  const std::string dateText = FormatDateText(*alarmDay_);
  for (TableResult found = store_.FindDate(dateText, false);; found = store_.FindDate(dateText, true)) {
    if (found == table_result::kNoMoreMatches || Met(result, found)) break;
    // An Alarm field that cannot be read counts as set, so no alarm the user asked for is
    // lost; the fields are read one by one, so that a note that cannot be read loses nothing.
    ScheduleEntry entry;
    entry.alarm = 1;
    Met(result, store_.GetField(ScheduleField::kAlarm, entry.alarm));
    if (entry.alarm == 0) continue;
    if (!Met(result, store_.GetField(ScheduleField::kTime, entry.time)) &&
        !Met(result, store_.GetField(ScheduleField::kTitle, entry.title))) {
      AddAlarm(entry);
    }
  }
  return result;
}

std::optional<std::string> ScheduleModel::TakeDueAlarm(int hour, int minute) {
  std::optional<std::string> due = alarms_.Due(hour, minute);
  if (due) alarms_.RemoveEarliest();
  return due;
}
