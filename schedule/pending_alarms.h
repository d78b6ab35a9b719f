// Today's alarms still to come, earliest first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/calendar_date.h"

inline constexpr std::int64_t kMinutesPerDay = 24 * 60;
// The minutes since 1970-01-01 00:00 of a time of day, for ordering instants across days.
std::int64_t MinuteNumber(const CalendarDate& day, int hour, int minute);
// The day number (repeat_rule.h) of a minute number.
std::int64_t DayOfMinute(std::int64_t minuteNumber);
// The minute number of the system clock now.
std::int64_t CurrentMinuteNumber();

// Ticks come twice a minute: a gap of more than a few minutes (longer than a busy moment) is
// the clock jumping, as for a machine that slept.
inline constexpr std::int64_t kClockJumpMinutes = 5;
// Missed alarms are looked for so many days back at most.
inline constexpr std::int64_t kMissedAlarmDays = 31;

// One alarm still to ring today, at hour:minute: its entry's time less the entry's lead.
struct PendingAlarm {
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int pmFlag = 0;  // 1 when the stored suffix is "PM"
  std::string title;
  // The entry it rings for (by its key: a repeat's series' first day), the day and stored
  // time that entry is at, its note and its lead in minutes.
  std::string date;
  std::string time;
  CalendarDate day;
  std::string note;
  int leadMinutes = 0;
  friend bool operator==(const PendingAlarm&, const PendingAlarm&) = default;
};

class PendingAlarmList {
 public:
  // Adds the alarm of a stored time text unless its time is before now (hour 0 to 23, minute);
  // an alarm of the current minute stays. It goes before the first alarm at the same or a later
  // time. A time text that does not read as a time of day adds nothing.
  void Add(std::string_view storedTime, std::string_view title, int nowHour, int nowMinute);
  // The same for an alarm made whole, at its hour and minute.
  void Insert(PendingAlarm alarm, int nowHour, int nowMinute);
  // Removes the first alarm whose hour, minute and PM flag are all these; nothing when none is.
  void Remove(int hour, int minute, int pmFlag);
  // Removes the alarms of the entry of this key (date and stored time text).
  void RemoveEntry(std::string_view date, std::string_view time);
  // Removes the alarm of that entry's occurrence on day.
  void RemoveOccurrence(std::string_view date, std::string_view time, const CalendarDate& day);
  // The earliest alarm's title when its time is not after (hour, minute).
  std::optional<std::string> Due(int hour, int minute) const;
  // The earliest alarm, taken out of the list, when its time is not after (hour, minute).
  std::optional<PendingAlarm> TakeDue(int hour, int minute);
  void RemoveEarliest();
  void Clear() { alarms_.clear(); }

  bool Empty() const { return alarms_.empty(); }
  const std::vector<PendingAlarm>& Alarms() const { return alarms_; }

 private:
  std::vector<PendingAlarm> alarms_;
};
