/*
 * Copies one day's schedule entries out of the model as time and title, so that a page can print
 * them once the model is closed. FolderDaySchedule opens a model just long enough to fill such a
 * copy.
 */
#include "printing/schedule_list_entries.h"

#include <filesystem>

#include "schedule/schedule_list_box.h"
#include "schedule/schedule_model.h"

ScheduleListEntries::ScheduleListEntries(ScheduleModel& model, const CalendarDate& day) {
  // The list has shown the day's failures; the page prints what could be read.
  std::vector<ScheduleEntry> entries;
  model.EntriesOf(day, entries);
  for (ScheduleEntry& entry : entries) {
    entries_.push_back({std::move(entry.time), std::move(entry.title)});
  }
}

ScheduleListEntries::ScheduleListEntries(const TScheduleListBox& list)
    : ScheduleListEntries(list.Model(), list.Date()) {}

PrintedEntry ScheduleListEntries::Entry(int index) const {
  // An index out of range gives a blank entry.
  if (index < 0 || index >= EntryCount()) return {};
  return entries_[std::size_t(index)];
}

ScheduleListEntries FolderDaySchedule(const CalendarDate& day, TableEngine& engine) {
  std::error_code error;
  // A check that fails sets error instead of throwing, and counts as no table.
  if (!std::filesystem::exists(std::string(kScheduleTableName) + ".db", error)) return {};
  ScheduleModel model(engine);
  if (!model.Open().Ok()) return {};
  ScheduleListEntries entries(model, day);
  model.Close();
  return entries;
}
