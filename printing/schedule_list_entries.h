// The main window's schedule list as the day's schedule of the printed page.
#pragma once

#include "printing/day_schedule.h"

class TScheduleListBox;

class ScheduleListEntries : public DaySchedule {
 public:
  // Borrows list for the print.
  explicit ScheduleListEntries(const TScheduleListBox& list) : list_(list) {}

  int EntryCount() const override;
  PrintedEntry Entry(int index) const override;

 private:
  const TScheduleListBox& list_;
};
