/*
 * Keeps the entry records together with side tables for repeat rules, left-out days and leads, and
 * derives from them a day's list and the alarms to ring. Adding, editing and deleting write the
 * entry's record first and touch the side tables, the series_ cache and the pending alarms only
 * once that succeeded. series_ holds a copy of the entries that have a rule, so repeats are listed
 * without reading their records. Pending alarms belong to one day, alarmDay_. Ring times are
 * minute numbers counted across days, which lets leads and snoozes cross midnight.
 */
#include "schedule/schedule_model.h"

#include <algorithm>
#include <climits>

#include "platform/system/system_clock.h"
#include "schedule/time_text.h"

namespace {

CalendarDate Today() {
  const SystemDateTime now = CurrentDateTime();
  // CalendarDate takes its values as year, day, month: the day comes before the month.
  return {std::int16_t(now.year), std::uint8_t(now.day), std::uint8_t(now.month)};
}

// Keeps a failure for the caller to show; true when there was one.
bool Met(ScheduleResult& result, TableResult code) {
  if (code == table_result::kOk) return false;
  result.storeErrors.push_back(code);
  return true;
}

// An end without table codes: the outcome alone tells the caller, and no store error box follows
// from it.
ScheduleResult Ended(ScheduleOutcome outcome) { return {outcome, {}}; }

// Stands for a stored time that cannot be read. Callers test for it before they use a ring minute
// as a number.
constexpr std::int64_t kNoMinute = INT64_MIN;

}  // namespace

ScheduleModel::ScheduleModel(TableEngine& engine)
    : engine_(engine),
      store_(engine),
      repeats_(engine),
      exceptions_(engine),
      reminders_(engine),
      lookout_(engine) {}

// Does nothing when the store is open already. Only a failure to open the entry store makes the
// outcome kFailed; a side table's failure just adds its code, and the model goes on.
ScheduleResult ScheduleModel::Open() {
  ScheduleResult result;
  if (store_.IsOpen()) return result;
  const TableResult opened = store_.OpenStore();
  // Kept before the opening's own code, so it is shown first, and is shown even when the opening
  // succeeded.
  Met(result, store_.ExistsCheckFailure());
  if (Met(result, opened)) {
    result.outcome = ScheduleOutcome::kFailed;
    return result;
  }
  Met(result, repeats_.Open());
  Met(result, exceptions_.Open());
  Met(result, reminders_.Open());
  Met(result, lookout_.Open());
  // Comes after the store and the rules are open, since it looks up a record for each rule's key.
  ReadSeries(result);
  return result;
}

ScheduleResult ScheduleModel::Close() {
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  ScheduleResult result;
  Met(result, store_.CloseStore());
  return result;
}

// Rebuilds the cache from nothing. Find, fetch and read must run in this order, as the later two
// work on the current record the find has set. An entry that cannot be read is reported and stays
// out of series_, so its repeats are not listed.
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

// Brings the cache in line with a rule: kNone takes the entry out, any other kind adds or
// overwrites its copy. Only the entry's present key is touched, so a caller that changes the key
// erases the old one itself.
void ScheduleModel::KeepSeries(const ScheduleEntry& entry, const RepeatRule& rule) {
  EntryKey key{entry.date, entry.time};
  if (rule.kind == RepeatKind::kNone) {
    series_.erase(key);
  } else {
    series_[std::move(key)] = entry;
  }
}

// The texts are compared first, so an entry falls on its own date whatever its rule says. For
// other days the rule is counted from the start, and a start that cannot be read falls on none of
// them.
bool ScheduleModel::FallsOn(const ScheduleEntry& entry, const RepeatRule& rule,
                            const CalendarDate& day) {
  if (FormatDateText(day) == entry.date) return true;
  const std::optional<CalendarDate> start = ReadDateText(entry.date);
  return start && OccursOn(*start, rule, day);
}

// Left-out days count only for an entry with a rule; a plain entry is listed even if a left-out
// day is filed under its key.
bool ScheduleModel::ListsOn(const ScheduleEntry& entry, const RepeatRule& rule,
                            const CalendarDate& day) const {
  return FallsOn(entry, rule, day) &&
         (rule.kind == RepeatKind::kNone || !exceptions_.Excludes({entry.date, entry.time}, day));
}

// Joins the records dated day with the repeats worked out from series_. A record that cannot be
// read is reported and skipped; a failing search ends the first loop, and the repeats are still
// added to what was read.
ScheduleResult ScheduleModel::EntriesOf(const CalendarDate& day,
                                        std::vector<ScheduleEntry>& entries) {
  entries.clear();
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  ScheduleResult result;
  const std::string dateText = FormatDateText(day);
  // The flag is false for the first search and true to go on from the last match. kNoMoreMatches
  // is the normal end, so it is tested before Met can keep it as a failure.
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
    // A rule without a cached entry has nothing to list and is passed over.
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

// The conditions run as find, fetch, read and stop at the first failure. A record that is not
// found gives kFailed without a code; a failed fetch or read also keeps its code.
ScheduleResult ScheduleModel::ReadEntry(const EntryKey& key, ScheduleEntry& stored) {
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  ScheduleResult result;
  if (store_.FindEntryByKey(key.first, key.second) != table_result::kOk ||
      Met(result, store_.FetchCurrentEntry()) || Met(result, store_.ReadCurrentEntry(stored))) {
    result.outcome = ScheduleOutcome::kFailed;
  }
  return result;
}

// The insert decides the outcome: a taken key, a busy store or another failure returns before
// anything else has changed. After it, a rule that cannot be stored only adds its code.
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
  AddAlarmsOf(entry, rule);
  TellChanged();
  return result;
}

// stored names the record by its old key, edited holds the new values. A failed update returns
// with the rules, left-out days, lead and alarms untouched.
ScheduleResult ScheduleModel::Edit(const ScheduleEntry& stored, const ScheduleEntry& edited,
                                   const RepeatRule& rule) {
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  ScheduleResult result;
  // The record is found again: the dialog's clock ticks may have moved the table's current
  // record since it was read.
  if (store_.FindEntryByKey(stored.date, stored.time) != table_result::kOk) {
    return Ended(ScheduleOutcome::kFailed);
  }
  const TableResult updated = store_.UpdateCurrentEntry(edited);
  if (updated == table_result::kKeyExists) return Ended(ScheduleOutcome::kDuplicate);
  if (Met(result, updated)) {
    result.outcome =
        updated == table_result::kBusy ? ScheduleOutcome::kBusy : ScheduleOutcome::kFailed;
    return result;
  }
  const EntryKey oldKey{stored.date, stored.time};
  const EntryKey newKey{edited.date, edited.time};
  // Without this, a moved series would be listed twice, from its old start and from its new one.
  // With the key unchanged, Set below is enough.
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
    // A start moved from the 10th to the 13th gives a shift of 3, so a left-out 17th becomes the
    // 20th. If either date cannot be read the shift is 0.
    const std::int64_t shift = from && to ? DayNumber(*to) - DayNumber(*from) : 0;
    Met(result, exceptions_.MoveSeries(oldKey, newKey, shift));
  }
  Met(result, reminders_.Move(oldKey, newKey));
  // The old key's alarms go and new ones are made only after the left-out days and the lead have
  // moved, because AddAlarmsOf looks both up under the new key.
  alarms_.RemoveEntry(stored.date, stored.time);
  AddAlarmsOf(edited, rule);
  TellChanged();
  return result;
}

// Once the record is gone, everything filed under its key goes too; a left-over lead would
// otherwise apply to a new entry at the same date and time.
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
  repeats_.Remove(entry.date, entry.time);
  series_.erase({entry.date, entry.time});
  Met(result, exceptions_.RemoveSeries({entry.date, entry.time}));
  Met(result, reminders_.Remove({entry.date, entry.time}));
  alarms_.RemoveEntry(entry.date, entry.time);
  TellChanged();
  return result;
}

// No record changes: the day is only noted as left out, which EntriesOf and the alarm methods
// consult.
ScheduleResult ScheduleModel::ExcludeDay(const EntryKey& series, const CalendarDate& day) {
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  ScheduleResult result;
  if (const TableResult excluded = exceptions_.Exclude(series, day); Met(result, excluded)) {
    result.outcome =
        excluded == table_result::kBusy ? ScheduleOutcome::kBusy : ScheduleOutcome::kFailed;
    return result;
  }
  // The alarm of the day just left out may be pending, so the series' alarms are made again.
  RefreshAlarmsOf(series);
  TellChanged();
  return result;
}

// Leaves the day out of the series, then adds own as a plain entry, and takes the first step back
// when the second fails. When own keeps the series' own key, the series' record already holds it
// and an insert would be a duplicate, so ReplaceFirstDay frees the key instead.
ScheduleResult ScheduleModel::ReplaceDay(const EntryKey& series, const CalendarDate& day,
                                         const ScheduleEntry& own) {
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  if (EntryKey{own.date, own.time} == series) return ReplaceFirstDay(series, own);
  ScheduleResult result = ExcludeDay(series, day);
  if (!result.Ok()) return result;
  ScheduleResult added = Add(own, {});
  if (!added.Ok()) {
    // Nothing changes: the series falls on its day again, with its alarm.
    exceptions_.Include(series, day);
    RefreshAlarmsOf(series);
    return added;
  }
  result.storeErrors.insert(result.storeErrors.end(), added.storeErrors.begin(),
                            added.storeErrors.end());
  return result;
}

// Gives the first day's record to own by starting the series again on its next kept day. The new
// start's record is inserted first, so a failure there leaves the series as it was; only then do
// the side tables follow and the old record get overwritten.
ScheduleResult ScheduleModel::ReplaceFirstDay(const EntryKey& series, const ScheduleEntry& own) {
  const auto found = series_.find(series);
  const RepeatRule rule = RuleOf(series);
  const std::optional<CalendarDate> start = ReadDateText(series.first);
  if (found == series_.end() || !start) return Ended(ScheduleOutcome::kDuplicate);
  // From a later start a monthly series of the 29th to the 31st, or a yearly one of February
  // 29, would fall on other days: such a series keeps its first day.
  if ((rule.kind == RepeatKind::kMonthly && start->day > 28) ||
      (rule.kind == RepeatKind::kYearly && start->month == 2 && start->day == 29)) {
    return Ended(ScheduleOutcome::kDuplicate);
  }
  // The search is given the day after the start, since own takes over the start itself.
  const std::optional<CalendarDate> next =
      exceptions_.NextKeptDay(series, *start, rule, DateOfDayNumber(DayNumber(*start) + 1));
  ScheduleResult result;
  if (!next) {
    // A series of one day left is that day's entry.
    const ScheduleEntry stored = found->second;
    // stored must be a copy: Edit erases the cached entry that found points to and still reads
    // stored afterwards. The empty rule ends the series.
    return Edit(stored, own, {});
  }
  ScheduleEntry moved = found->second;
  moved.date = FormatDateText(*next);
  const EntryKey movedKey{moved.date, moved.time};
  const TableResult inserted = store_.InsertEntry(moved);
  // Another entry holds this minute on the new start. Nothing has changed yet, so the series keeps
  // its first day.
  if (inserted == table_result::kKeyExists) return Ended(ScheduleOutcome::kDuplicate);
  if (Met(result, inserted)) {
    result.outcome =
        inserted == table_result::kBusy ? ScheduleOutcome::kBusy : ScheduleOutcome::kFailed;
    return result;
  }
  Met(result, repeats_.Set(moved.date, moved.time, rule));
  // No shift is given, unlike in Edit: the series gives up its first day but its other days stay
  // put, so the left-out dates still name the right ones.
  Met(result, exceptions_.MoveSeries(series, movedKey));
  Met(result, reminders_.Move(series, movedKey));
  KeepSeries(moved, rule);
  repeats_.Remove(series.first, series.second);
  series_.erase(series);
  alarms_.RemoveEntry(series.first, series.second);
  AddAlarmsOf(moved, rule);
  // The series moved on whatever happens to the first day's record.
  TellChanged();
  // The first day's record now holds the day's own entry.
  if (store_.FindEntryByKey(series.first, series.second) != table_result::kOk) {
    result.outcome = ScheduleOutcome::kFailed;
    return result;
  }
  if (const TableResult updated = store_.UpdateCurrentEntry(own); Met(result, updated)) {
    result.outcome =
        updated == table_result::kBusy ? ScheduleOutcome::kBusy : ScheduleOutcome::kFailed;
    return result;
  }
  // The lead went with the series to movedKey, so own gets one only by a later SetLead.
  AddAlarmsOf(own, {});
  TellChanged();
  return result;
}

// Today stands in until RebuildAlarms has set a day. After that the day holds past midnight until
// the next rebuild, so added alarms match those already pending.
CalendarDate ScheduleModel::AlarmDay() const { return alarmDay_.value_or(Today()); }

// The lead may carry the ring into the day before: an entry at 00:10 with a lead of 30 rings at
// 23:40.
std::int64_t ScheduleModel::RingMinute(const ScheduleEntry& entry,
                                       const CalendarDate& day) const {
  const std::optional<StoredTimeParts> time = ReadStoredTime(entry.time);
  if (!time) return kNoMinute;
  return MinuteNumber(day, time->hour, time->minute) - reminders_.LeadOf({entry.date, entry.time});
}

// The day of the ring counts, not the entry's. With alarms for the 5th, an entry of the 6th at
// 00:10 is added with a lead of 30 and dropped with a lead of 0.
void ScheduleModel::AddOccurrenceAlarm(const ScheduleEntry& entry, const CalendarDate& day) {
  if (entry.alarm == 0) return;
  const std::int64_t ring = RingMinute(entry, day);
  const CalendarDate alarmDay = AlarmDay();
  if (ring == kNoMinute || DayOfMinute(ring) != DayNumber(alarmDay)) return;
  const SystemDateTime now = CurrentDateTime();
  alarms_.Insert(AlarmOf(entry, day, ring), now.hour, now.minute);
}

PendingAlarm ScheduleModel::AlarmOf(const ScheduleEntry& entry, const CalendarDate& day,
                                    std::int64_t ring) const {
  // Turns the minute number back into a clock time: a ring at 23:40 is minute 1420 of its day,
  // giving hour 23, minute 40 and 1 for the afternoon half.
  const int minuteOfDay = int(ring - DayOfMinute(ring) * kMinutesPerDay);
  const int hour = minuteOfDay / 60;
  PendingAlarm alarm{hour, minuteOfDay % 60, hour >= 12 ? 1 : 0, entry.title};
  // date and time are the entry's key, while day is the occurrence; for a repeat they differ, and
  // TakeMissedAlarms needs all three to remove a single occurrence.
  alarm.date = entry.date;
  alarm.time = entry.time;
  alarm.day = day;
  alarm.note = entry.note;
  alarm.leadMinutes = reminders_.LeadOf({entry.date, entry.time});
  return alarm;
}

void ScheduleModel::AddAlarmsOf(const ScheduleEntry& entry, const RepeatRule& rule) {
  // A lead of up to a day rings for an entry of the alarms' day or of the day after.
  const CalendarDate alarmDay = AlarmDay();
  for (const CalendarDate& day : {alarmDay, DateOfDayNumber(DayNumber(alarmDay) + 1)}) {
    if (ListsOn(entry, rule, day)) AddOccurrenceAlarm(entry, day);
  }
}

// Makes the key's alarms again after its lead or left-out days changed. A key not in series_ is
// read from the store as a plain entry; if that fails, it has no pending alarm.
void ScheduleModel::RefreshAlarmsOf(const EntryKey& key) {
  alarms_.RemoveEntry(key.first, key.second);
  if (const auto found = series_.find(key); found != series_.end()) {
    AddAlarmsOf(found->second, RuleOf(key));
  } else {
    ScheduleEntry stored;
    if (ReadEntry(key, stored).Ok()) AddAlarmsOf(stored, {});
  }
}

// The lead is stored before the refresh, which reads it back through RingMinute. If storing fails,
// the pending alarms stay as they were.
ScheduleResult ScheduleModel::SetLead(const EntryKey& key, int minutes) {
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  ScheduleResult result;
  if (const TableResult set = reminders_.Set(key, minutes); Met(result, set)) {
    result.outcome = set == table_result::kBusy ? ScheduleOutcome::kBusy : ScheduleOutcome::kFailed;
    return result;
  }
  RefreshAlarmsOf(key);
  TellChanged();
  return result;
}

// Takes the repeats from series_ first, then the records dated day. Failures are added to result
// without changing its outcome, so one unreadable record does not stop the others.
void ScheduleModel::AddAlarmsOfDay(const CalendarDate& day, ScheduleResult& result) {
  for (const EntryKey& key : repeats_.FallingOn(day)) {
    if (exceptions_.Excludes(key, day)) continue;
    if (const auto found = series_.find(key); found != series_.end()) {
      AddOccurrenceAlarm(found->second, day);
    }
  }
  const std::string dateText = FormatDateText(day);
  for (TableResult found = store_.FindDate(dateText, false);; found = store_.FindDate(dateText, true)) {
    if (found == table_result::kNoMoreMatches || Met(result, found)) break;
    // An Alarm field that cannot be read counts as set, so no alarm the user asked for is
    // lost; the fields are read one by one, so that a note that cannot be read loses nothing.
    ScheduleEntry entry;
    entry.date = dateText;
    entry.alarm = 1;
    Met(result, store_.GetField(ScheduleField::kAlarm, entry.alarm));
    if (entry.alarm == 0) continue;
    // Without a time there is no minute to ring and without a title nothing to announce, so either
    // failure drops the record and keeps the code.
    if (!Met(result, store_.GetField(ScheduleField::kTime, entry.time)) &&
        !Met(result, store_.GetField(ScheduleField::kTitle, entry.title))) {
      const EntryKey key{dateText, entry.time};
      if (series_.contains(key) && exceptions_.Excludes(key, day)) continue;
      // The note only goes with the notice: the day's list reports a note that cannot be read.
      if (store_.GetField(ScheduleField::kNote, entry.note) != table_result::kOk) {
        entry.note.clear();
      }
      AddOccurrenceAlarm(entry, day);
    }
  }
}

// The old alarms go and the day is set even without a store. Rules are reloaded before ReadSeries,
// which walks their keys, and left-out days and leads before AddAlarmsOfDay, which consults them.
// Snoozed alarms are kept apart and stay.
ScheduleResult ScheduleModel::RebuildAlarms() {
  alarms_.Clear();
  alarmDay_ = Today();
  if (!store_.IsOpen()) return Ended(ScheduleOutcome::kNoStore);
  ScheduleResult result;
  Met(result, repeats_.Reload());
  ReadSeries(result);
  Met(result, exceptions_.Reload());
  Met(result, reminders_.Reload());
  AddAlarmsOfDay(*alarmDay_, result);
  // The day after's entries ring today only by their leads: they are read only when one has.
  if (reminders_.Count() > 0) AddAlarmsOfDay(DateOfDayNumber(DayNumber(*alarmDay_) + 1), result);
  return result;
}

// Gives one alarm a call, so several due at once take several calls. Snoozed alarms come first,
// the earliest before the others.
std::optional<PendingAlarm> ScheduleModel::TakeDue(int hour, int minute) {
  const std::int64_t now = CurrentMinuteNumber();
  const auto snoozed = std::min_element(
      snoozed_.begin(), snoozed_.end(),
      [](const Snoozed& a, const Snoozed& b) { return a.minute < b.minute; });
  // Compared with <=, so a snooze whose exact minute was passed over still comes due.
  if (snoozed != snoozed_.end() && snoozed->minute <= now) {
    PendingAlarm due = std::move(snoozed->alarm);
    snoozed_.erase(snoozed);
    return due;
  }
  return alarms_.TakeDue(hour, minute);
}

std::optional<std::string> ScheduleModel::TakeDueAlarm(int hour, int minute) {
  std::optional<PendingAlarm> due = TakeDue(hour, minute);
  if (!due) return std::nullopt;
  return due->title;
}

// Snoozed at 23:55 for 10 minutes, an alarm is due at 00:05 the next day, as the minute number
// runs on over midnight.
void ScheduleModel::Snooze(const PendingAlarm& alarm, int minutes) {
  snoozed_.push_back({CurrentMinuteNumber() + minutes, alarm});
}

// Works from the days' lists, not the pending alarms, so it covers days for which no alarms were
// built. Both bounds are excluded: an alarm ringing exactly at before stays pending.
std::vector<PendingAlarm> ScheduleModel::AlarmsBetween(std::int64_t after, std::int64_t before) {
  std::vector<std::pair<std::int64_t, PendingAlarm>> found;
  // One day further than before, as an entry of that day may have rung already by its lead.
  // However long the gap, at most kMissedAlarmDays + 1 days are read.
  const std::int64_t lastDay = DayOfMinute(before) + 1;
  const std::int64_t firstDay =
      std::max(DayOfMinute(after), lastDay - kMissedAlarmDays);
  for (std::int64_t number = firstDay; number <= lastDay; ++number) {
    const CalendarDate day = DateOfDayNumber(number);
    std::vector<ScheduleEntry> entries;
    EntriesOf(day, entries);
    for (const ScheduleEntry& entry : entries) {
      if (entry.alarm == 0) continue;
      const std::int64_t ring = RingMinute(entry, day);
      if (ring != kNoMinute && ring > after && ring < before) {
        found.emplace_back(ring, AlarmOf(entry, day, ring));
      }
    }
  }
  // Ordered by ring, not by entry time: 10:00 with a lead of 60 comes ahead of 09:30 without one.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PendingAlarm> alarms;
  for (auto& [ring, alarm] : found) alarms.push_back(std::move(alarm));
  return alarms;
}

// Finds the alarms passed over while the program was not running or the clock jumped ahead. While
// running, a gap of up to kClockJumpMinutes counts as ordinary, and its alarms are left to
// TakeDue.
std::vector<PendingAlarm> ScheduleModel::TakeMissedAlarms(bool starting) {
  const std::int64_t now = CurrentMinuteNumber();
  std::vector<PendingAlarm> missed;
  if (!store_.IsOpen()) return missed;
  // The kept look is read only at the start and only if this run has none; without one, nothing
  // counts as missed.
  if (starting && !lastLook_) lastLook_ = lookout_.LastLook();
  if (lastLook_ && now > *lastLook_ && (starting || now - *lastLook_ > kClockJumpMinutes)) {
    missed = AlarmsBetween(*lastLook_, now);
    // Taken off the pending alarms so that TakeDue does not give them a second time.
    for (const PendingAlarm& alarm : missed) {
      alarms_.RemoveOccurrence(alarm.date, alarm.time, alarm.day);
    }
  }
  // Repeated calls within one minute write nothing new. A clock set back is kept too, so the next
  // gap is counted from the new time.
  if (lastLook_ != now) {
    lastLook_ = now;
    lookout_.Keep(now);
  }
  return missed;
}

