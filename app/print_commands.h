// The print commands: Print Calendar and Print Preview of a calendar page, and Print Year's
// twelve month pages. All print through the main window's printer, with its paper and
// orientation.
#pragma once

#include <string>

#include "schedule/calendar_date.h"

class PhotoList;
class QWidget;
class TPrinter;
class TScheduleListBox;

// What the commands print from: the main window's photos, printer, day and schedule (whose
// days with entries are marked on the printed months).
struct PrintSources {
  QWidget* parent;
  TPrinter& printer;
  const PhotoList& photos;
  const std::string& photoDirectory;
  CalendarDate selectedDate;
  const TScheduleListBox& scheduleList;
  int weekStart = 0;  // the first day of the printed weeks: 0 Sunday, 1 Monday
  bool weekNumbers = false;  // ISO week numbers beside the printed weeks
};

// Print prints through the printer's set-up and print dialogs; Preview shows the pages in the
// print preview, from where they can be printed.
enum class PrintMode { kPrint, kPreview };

// Print Calendar (kPrint) and Print Preview: asks for the page style in the print style
// dialog, which names a photo that would print below print resolution; then, to print, the
// printer's set-up (whose Cancel does not stop the print) and the print dialog, or the
// preview. Nothing without a photo on show, or when the style dialog is cancelled.
void PrintCalendarPage(const PrintSources& sources, PrintMode mode);

// Asks for the year, the month style and the photos in the Print Year dialog (the calendar's
// year first), then shows the twelve pages, January to December, in the print preview, from
// where they are printed. With a photo per month, January takes the photo on show and each
// later month the next photo of the folder, wrapping round. Nothing without a photo on show.
void PrintCalendarYear(const PrintSources& sources);
