#include "printing/schedule_list_entries.h"

#include "schedule/schedule_list_box.h"

int ScheduleListEntries::EntryCount() const { return list_.GetEntryCount(); }

PrintedEntry ScheduleListEntries::Entry(int index) const {
  const ScheduleEntry* entry = list_.GetEntry(index);
  if (!entry) return {};
  return {entry->time, entry->title};
}
