#include "schedule/pending_alarms.h"

#include <algorithm>

#include "schedule/schedule_table.h"
#include "platform/tables/text_cut.h"
#include "schedule/time_text.h"

namespace {
bool Before(int hour, int minute, int otherHour, int otherMinute) {
  return hour < otherHour || (hour == otherHour && minute < otherMinute);
}
}  // namespace

void PendingAlarmList::Add(std::string_view storedTime, std::string_view title, int nowHour,
                           int nowMinute) {
  const std::optional<StoredTimeParts> time = ReadStoredTime(storedTime);
  if (!time || Before(time->hour, time->minute, nowHour, nowMinute)) return;
  const auto place = std::find_if(alarms_.begin(), alarms_.end(), [&](const PendingAlarm& a) {
    return !Before(a.hour, a.minute, time->hour, time->minute);
  });
  alarms_.insert(place, {time->hour, time->minute, time->pm ? 1 : 0,
                         CutText(title, kTitleSize - 1)});
}

void PendingAlarmList::Remove(int hour, int minute, int pmFlag) {
  const auto found = std::find_if(alarms_.begin(), alarms_.end(), [&](const PendingAlarm& a) {
    return a.pmFlag == pmFlag && a.hour == hour && a.minute == minute;
  });
  if (found != alarms_.end()) alarms_.erase(found);
}

std::optional<std::string> PendingAlarmList::Due(int hour, int minute) const {
  if (alarms_.empty() || Before(hour, minute, alarms_.front().hour, alarms_.front().minute)) {
    return std::nullopt;
  }
  return alarms_.front().title;
}

void PendingAlarmList::RemoveEarliest() {
  if (!alarms_.empty()) alarms_.erase(alarms_.begin());
}
