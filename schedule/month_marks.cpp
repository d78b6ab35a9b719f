#include "schedule/month_marks.h"

#include <vector>

#include "schedule/repeat_rule.h"
#include "schedule/schedule_model.h"

std::set<int> DaysWithEntries(ScheduleModel& model, int year, int month) {
  std::set<int> days;
  if (!model.HasStore()) return days;
  const int length = DaysInMonth(year, month);
  std::vector<ScheduleEntry> entries;
  for (int day = 1; day <= length; ++day) {
    const CalendarDate date{std::int16_t(year), std::uint8_t(day), std::uint8_t(month)};
    // The day list's own reading, so that a mark never disagrees with the list.
    model.EntriesOf(date, entries);
    if (!entries.empty()) days.insert(day);
  }
  return days;
}
