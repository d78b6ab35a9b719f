// Draws one calendar page, whichever printout it belongs to: the day's schedule, the year's
// months, the photo and the month, laid out by print style on a page of a given size.
#pragma once

#include "platform/drawing/geometry.h"
#include "schedule/calendar_date.h"

class DaySchedule;
class DrawingContext;
class TPhoto;

struct CalendarPage {
  CalendarDate date;                    // its month, its year; its day is highlighted in style 4
  int style = 0;                        // print style
  TPhoto* photo = nullptr;              // none leaves the photo's place empty
  const DaySchedule* schedule = nullptr;  // none leaves the schedule block off
  int weekStart = 0;                    // the first day of the printed weeks: 0 Sunday, 1 Monday
};

// Draws page into dc, whose page is pageSize device pixels; measures dc's current font first.
void DrawCalendarPage(DrawingContext& dc, Size pageSize, const CalendarPage& page);
