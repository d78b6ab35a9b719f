// The one-page calendar printout: the photo with a month calendar, the year's calendar or the
// day's schedule, laid out by print style.
#pragma once

#include <string>

#include "platform/printer/printer.h"
#include "schedule/calendar_date.h"

class DaySchedule;
class DrawingContext;
class TPhoto;

class CalendarPrintout : public TPrintout {
 public:
  // date is the day printed: its month, or its year. photo, printer and schedule are borrowed
  // for the print; photo or schedule may be null, which leaves that part off the page.
  CalendarPrintout(std::string title, CalendarDate date, int style, TPhoto* photo,
                   TPrinter& printer, const DaySchedule* schedule);

  // The page size of the printer's printable area; one page.
  void MeasurePage(int& firstPage, int& lastPage, int& firstSelected, int& lastSelected) override;
  bool IsPrintablePage(int page) override { return page == 1; }
  void PrintPage(int page, DrawingContext& dc) override { DrawCalendarPage(dc); }

  // Draws the page in the size last measured: schedule block, year block, photo, month.
  void DrawCalendarPage(DrawingContext& dc);

  // The first day of the printed weeks: 0 Sunday (the default), 1 Monday.
  void SetWeekStart(int weekStart) { weekStart_ = weekStart; }

  int PageWidth() const { return pageWidth_; }
  int PageHeight() const { return pageHeight_; }

 private:
  CalendarDate date_;
  int style_;
  TPhoto* photo_;
  TPrinter& printer_;
  const DaySchedule* schedule_;
  int pageWidth_ = 0;
  int pageHeight_ = 0;
  int weekStart_ = 0;
};
