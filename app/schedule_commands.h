// The Schedule menu's commands beyond adding and deleting: import and export of iCalendar files
// on the schedule model's tables, and Find.
#pragma once

#include <optional>
#include <string>

#include "schedule/calendar_date.h"

class QWidget;
class ScheduleModel;

// Asks for a .ics file, imports it and shows the counted answer; true when entries were added.
bool RunImportIcs(QWidget* owner, ScheduleModel& schedule, const CalendarDate& today);
// The import of one file, answered in a message box owned by owner.
bool ImportIcsFromFile(QWidget* owner, ScheduleModel& schedule, const std::string& path,
                       const CalendarDate& today);
// Asks where to write, and writes every entry.
void RunExportIcs(QWidget* owner, ScheduleModel& schedule);
bool ExportIcsToFile(QWidget* owner, ScheduleModel& schedule, const std::string& path);
// The Find dialog over the schedule model's tables: the day picked by a double-click, if one
// was.
std::optional<CalendarDate> RunFind(QWidget* owner, ScheduleModel& schedule,
                                    const CalendarDate& today);
