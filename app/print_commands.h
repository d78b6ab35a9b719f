// The print commands beside Print Calendar: the print preview of a calendar page and a year of
// month pages. Both print through the main window's printer, with its paper and orientation.
#pragma once

#include <string>

#include "schedule/calendar_date.h"

class PhotoList;
class QWidget;
class TPrinter;
class TScheduleListBox;

// What the commands print from: the main window's photos, printer, day and schedule.
struct PrintSources {
  QWidget* parent;
  TPrinter& printer;
  const PhotoList& photos;
  const std::string& photoDirectory;
  CalendarDate selectedDate;
  const TScheduleListBox& scheduleList;
  int weekStart = 0;  // the first day of the printed weeks: 0 Sunday, 1 Monday
};

// Asks for the page style as Print Calendar does and shows the page in the print preview,
// from where it can be printed. Nothing without a photo on show.
void PreviewCalendarPage(const PrintSources& sources);

// Asks for the year, the month style and the photos in the Print Year dialog (the calendar's
// year first), then prints twelve pages, January to December, through the print dialog. With a
// photo per month, January takes the photo on show and each later month the next photo of the
// folder, wrapping round. Nothing without a photo on show.
void PrintCalendarYear(const PrintSources& sources);
