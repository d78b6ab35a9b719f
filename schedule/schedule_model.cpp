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
  Met(result, exceptions_.Open());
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

bool ScheduleModel::ListsOn(const ScheduleEntry& entry, const RepeatRule& rule,
                            const CalendarDate& day) const {
  return FallsOn(entry, rule, day) &&
         (rule.kind == RepeatKind::kNone || !exceptions_.Excludes({entry.date, entry.time}, day));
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
  // A series may leave out its own first day too.
  std::erase_if(entries, [&](const ScheduleEntry& e) {
    return exceptions_.Excludes({e.date, e.time}, day) && series_.contains({e.date, e.time});
  });
  for (const EntryKey& key : repeats_.FallingOn(day)) {
    if (exceptions_.Excludes(key, day)) continue;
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
  if (ListsOn(entry, rule, AlarmDay())) AddAlarm(entry);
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
  const CalendarDate alarmDay = AlarmDay();
  const bool rangOnAlarmDay = ListsOn(stored, oldRule, alarmDay);
  const EntryKey oldKey{stored.date, stored.time};
  const EntryKey newKey{edited.date, edited.time};
  if (newKey != oldKey) {
    repeats_.Remove(stored.date, stored.time);
    series_.erase(oldKey);
  }
  Met(result, repeats_.Set(edited.date, edited.time, rule));
  KeepSeries(edited, rule);
  // The days a series left out stay left out when it moves: a series moved by some days
  // leaves out the days as many days later.
  if (rule.kind == RepeatKind::kNone) {
    Met(result, exceptions_.RemoveSeries(oldKey));
  } else {
    const std::optional<CalendarDate> from = ReadDateText(stored.date);
    const std::optional<CalendarDate> to = ReadDateText(edited.date);
    const std::int64_t shift = from && to ? DayNumber(*to) - DayNumber(*from) : 0;
    Met(result, exceptions_.MoveSeries(oldKey, newKey, shift));
  }
  if (rangOnAlarmDay) RemoveAlarm(stored);
  if (ListsOn(edited, rule, alarmDay)) AddAlarm(edited);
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
  const bool rang = ListsOn(entry, rule, AlarmDay());
  repeats_.Remove(entry.date, entry.time);
  series_.erase({entry.date, entry.time});
  Met(result, exceptions_.RemoveSeries({entry.date, entry.time}));
  if (rang) RemoveAlarm(entry);
  return result;
}

ScheduleResult ScheduleModel::ExcludeDay(const EntryKey& series, const CalendarDate& day) {
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  ScheduleResult result;
  const auto found = series_.find(series);
  const bool rang = found != series_.end() && ListsOn(found->second, RuleOf(series), day) &&
                    day == AlarmDay();
  if (const TableResult excluded = exceptions_.Exclude(series, day); Met(result, excluded)) {
    result.outcome =
        excluded == table_result::kBusy ? ScheduleOutcome::kBusy : ScheduleOutcome::kFailed;
    return result;
  }
  if (rang) RemoveAlarm(found->second);
  return result;
}

ScheduleResult ScheduleModel::ReplaceDay(const EntryKey& series, const CalendarDate& day,
                                         const ScheduleEntry& own) {
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  // The series' day goes first, so that its alarm, not own's of the same minute, leaves.
  ScheduleResult result = ExcludeDay(series, day);
  if (!result.Ok()) return result;
  ScheduleResult added = Add(own, {});
  if (!added.Ok()) {
    // Nothing changes: the series falls on its day again, with its alarm.
    exceptions_.Include(series, day);
    if (const auto found = series_.find(series); found != series_.end() && day == AlarmDay()) {
      AddAlarm(found->second);
    }
    return added;
  }
  result.storeErrors.insert(result.storeErrors.end(), added.storeErrors.begin(),
                            added.storeErrors.end());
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
  Met(result, exceptions_.Reload());
  for (const EntryKey& key : repeats_.FallingOn(*alarmDay_)) {
    if (exceptions_.Excludes(key, *alarmDay_)) continue;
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
      const EntryKey key{dateText, entry.time};
      if (series_.contains(key) && exceptions_.Excludes(key, *alarmDay_)) continue;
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
