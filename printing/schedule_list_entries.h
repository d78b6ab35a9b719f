// The schedule model's entries of one day as the day schedule of the printed page: the day the
// schedule list shows, or any day of the folder's tables for a page printed without the window.
#pragma once

#include <vector>

#include "printing/day_schedule.h"
#include "schedule/calendar_date.h"
#include "schedule/schedule_model.h"

class TScheduleListBox;

class ScheduleListEntries : public DaySchedule {
 public:
  // No entries.
  ScheduleListEntries() = default;
  // The entries of day as the schedule list lists them, repeating entries included, read once.
  ScheduleListEntries(ScheduleModel& model, const CalendarDate& day);
  // The day the list shows, from the model it shows.
  explicit ScheduleListEntries(const TScheduleListBox& list);

  int EntryCount() const override { return int(entries_.size()); }
  PrintedEntry Entry(int index) const override;

 private:
  std::vector<PrintedEntry> entries_;
};

// The day's entries of the tables in the current folder, as the program would list them; none
// when there is no schedule table, so that printing makes no schedule of its own.
ScheduleListEntries FolderDaySchedule(const CalendarDate& day,
                                      TableEngine& engine = SharedTableEngine());
