// Today's alarms still to come, earliest first.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PendingAlarm {
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int pmFlag = 0;  // 1 when the stored suffix is "PM"
  std::string title;
  friend bool operator==(const PendingAlarm&, const PendingAlarm&) = default;
};

class PendingAlarmList {
 public:
  // Adds the alarm of a stored time text unless its time is before now (hour 0 to 23, minute);
  // an alarm of the current minute stays. It goes before the first alarm at the same or a later
  // time. A time text that does not read as a time of day adds nothing.
  void Add(std::string_view storedTime, std::string_view title, int nowHour, int nowMinute);
  // Removes the first alarm whose hour, minute and PM flag are all these; nothing when none is.
  void Remove(int hour, int minute, int pmFlag);
  // The earliest alarm's title when its time is not after (hour, minute).
  std::optional<std::string> Due(int hour, int minute) const;
  void RemoveEarliest();
  void Clear() { alarms_.clear(); }

  bool Empty() const { return alarms_.empty(); }
  const std::vector<PendingAlarm>& Alarms() const { return alarms_; }

 private:
  std::vector<PendingAlarm> alarms_;
};
