// Draws one calendar page, whichever printout it belongs to: the day's schedule, the year's
// months, the photo and the month, laid out by print style on a page of a given size.
#pragma once

#include <set>

#include "platform/drawing/geometry.h"
#include "printing/print_style.h"
#include "schedule/calendar_date.h"

class DaySchedule;
class DrawingContext;
class TPhoto;

struct CalendarPage {
  CalendarDate date;                    // its month, its year; its day is highlighted in style 4
  PrintStyle style = PrintStyle::kNoPrint;
  TPhoto* photo = nullptr;              // none leaves the photo's place empty
  const DaySchedule* schedule = nullptr;  // none leaves the schedule block off
  int weekStart = 0;                    // the first day of the printed weeks: 0 Sunday, 1 Monday
  // A day's page; a month's page of a printed year has no day (see LayoutCalendarPage).
  bool dayPage = true;
  bool weekNumbers = false;             // ISO week numbers beside the weeks of the large month
  std::set<int> markedDays;             // days of the large month marked in their cells
  int bleed = 0;  // device pixels a photo reaching the page's edge runs on past it
};

// Draws page into dc, whose page is pageSize device pixels; measures dc's current font first.
void DrawCalendarPage(DrawingContext& dc, Size pageSize, const CalendarPage& page);
