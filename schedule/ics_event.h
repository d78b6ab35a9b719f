// One schedule entry as an iCalendar file carries it: the entry, how it repeats, and the UID
// that names it across programs.
#pragma once

#include <string>

#include "schedule/repeat_rule.h"
#include "schedule/schedule_table.h"

// The years an iCalendar date is written and read in here: libical writes no later year.
inline constexpr int kFirstIcsYear = 1;
inline constexpr int kLastIcsYear = 2999;
// The years whose times are moved between time zones; times of other years keep their fields.
inline constexpr int kFirstZoneYear = 1902;
inline constexpr int kLastZoneYear = 2100;

struct IcsEvent {
  ScheduleEntry entry;
  RepeatRule rule;
  std::string uid;
  int lead = 0;  // minutes before its time the reminder rings, when the alarm is set
  friend bool operator==(const IcsEvent&, const IcsEvent&) = default;
};
