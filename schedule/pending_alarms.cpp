/*
 * Keeps one vector of alarms sorted by hour and minute, so the front is the earliest and the due
 * check looks at nothing else. Insertion drops alarms whose time has passed and finds the sorted
 * place; taking or removing alarms leaves the order intact. Minute numbers put day and time on one
 * scale, for comparing instants on different days.
 */
#include "schedule/pending_alarms.h"

#include <algorithm>

#include "platform/system/system_clock.h"
#include "schedule/schedule_table.h"
#include "platform/tables/text_cut.h"
#include "schedule/repeat_rule.h"
#include "schedule/time_text.h"

namespace {
bool Before(int hour, int minute, int otherHour, int otherMinute) {
  return hour < otherHour || (hour == otherHour && minute < otherMinute);
}
}  // namespace

std::int64_t CurrentMinuteNumber() {
  const SystemDateTime now = CurrentDateTime();
  return MinuteNumber({std::int16_t(now.year), std::uint8_t(now.day), std::uint8_t(now.month)},
                      now.hour, now.minute);
}

std::int64_t MinuteNumber(const CalendarDate& day, int hour, int minute) {
  return DayNumber(day) * kMinutesPerDay + hour * 60 + minute;
}

// Minute -1 gives -((1 + 1439) / 1440) = -1, the day before 1970-01-01; plain division would give
// 0.
std::int64_t DayOfMinute(std::int64_t minuteNumber) {
  // Rounded down, for days before 1970 too.
  return minuteNumber >= 0 ? minuteNumber / kMinutesPerDay
                           : -((-minuteNumber + kMinutesPerDay - 1) / kMinutesPerDay);
}

void PendingAlarmList::Add(std::string_view storedTime, std::string_view title, int nowHour,
                           int nowMinute) {
  const std::optional<StoredTimeParts> time = ReadStoredTime(storedTime);
  if (!time) return;
  // Only the first four fields are set; date, time and day keep their defaults, so the alarm does
  // not carry its entry's key.
  PendingAlarm alarm{time->hour, time->minute, time->pm ? 1 : 0, std::string(title)};
  Insert(std::move(alarm), nowHour, nowMinute);
}

void PendingAlarmList::Insert(PendingAlarm alarm, int nowHour, int nowMinute) {
  if (Before(alarm.hour, alarm.minute, nowHour, nowMinute)) return;
  alarm.title = CutText(alarm.title, kTitleSize - 1);
  const auto place = std::find_if(alarms_.begin(), alarms_.end(), [&](const PendingAlarm& a) {
    return !Before(a.hour, a.minute, alarm.hour, alarm.minute);
  });
  alarms_.insert(place, std::move(alarm));
}

void PendingAlarmList::RemoveEntry(std::string_view date, std::string_view time) {
  // The date is the entry's key and not the day of the alarm, so all listed occurrences of a
  // series go.
  std::erase_if(alarms_, [&](const PendingAlarm& a) { return a.date == date && a.time == time; });
}

void PendingAlarmList::RemoveOccurrence(std::string_view date, std::string_view time,
                                        const CalendarDate& day) {
  std::erase_if(alarms_, [&](const PendingAlarm& a) {
    return a.date == date && a.time == time && a.day == day;
  });
}

std::optional<PendingAlarm> PendingAlarmList::TakeDue(int hour, int minute) {
  // Due only looks; the alarm leaves the list here, so a repeated call gets the next one due.
  if (!Due(hour, minute)) return std::nullopt;
  PendingAlarm due = std::move(alarms_.front());
  alarms_.erase(alarms_.begin());
  return due;
}

void PendingAlarmList::Remove(int hour, int minute, int pmFlag) {
  const auto found = std::find_if(alarms_.begin(), alarms_.end(), [&](const PendingAlarm& a) {
    return a.pmFlag == pmFlag && a.hour == hour && a.minute == minute;
  });
  if (found != alarms_.end()) alarms_.erase(found);
}

std::optional<std::string> PendingAlarmList::Due(int hour, int minute) const {
  // An alarm whose minute was passed over is still due: one at 9:30 is given at 9:32 too.
  if (alarms_.empty() || Before(hour, minute, alarms_.front().hour, alarms_.front().minute)) {
    return std::nullopt;
  }
  return alarms_.front().title;
}

void PendingAlarmList::RemoveEarliest() {
  if (!alarms_.empty()) alarms_.erase(alarms_.begin());
}
