// The one-page calendar printout: the photo with a month calendar, the year's calendar or the
// day's schedule, laid out by print style.
#pragma once

#include <set>
#include <string>

#include "platform/printer/printer.h"
#include "printing/page_trim.h"
#include "printing/print_style.h"
#include "schedule/calendar_date.h"

class DaySchedule;
class DrawingContext;
class TPhoto;

class CalendarPrintout : public TPrintout {
 public:
  // date is the day printed: its month, or its year. photo, printer and schedule are borrowed
  // for the print; photo or schedule may be null, which leaves that part off the page.
  CalendarPrintout(std::string title, CalendarDate date, PrintStyle style, TPhoto* photo,
                   TPrinter& printer, const DaySchedule* schedule);

  // The page size of the printer's printable area (of the trim inside it, when trimmed); one
  // page.
  void MeasurePage(int& firstPage, int& lastPage, int& firstSelected, int& lastSelected) override;
  bool IsPrintablePage(int page) override { return page == 1; }
  void PrintPage(int page, DrawingContext& dc) override { DrawCalendarPage(dc); }
  // "Calendar December 2026", or "Calendar 2026" for a year style.
  std::string DocumentName() const override;
  std::string Creator() const override;

  // Draws the page in the size last measured: schedule block, year block, photo, month.
  void DrawCalendarPage(DrawingContext& dc);

  // The first day of the printed weeks: 0 Sunday (the default), 1 Monday.
  void SetWeekStart(int weekStart) { weekStart_ = weekStart; }
  // ISO week numbers beside the month's weeks; none by default.
  void SetWeekNumbers(bool on) { weekNumbers_ = on; }
  // Days of the month marked in their cells (days with entries, say); none by default.
  void SetMarkedDays(std::set<int> days) { markedDays_ = std::move(days); }
  // Prints the page in the trim of a larger sheet, with bleed and crop marks; none by default.
  void SetTrim(const PageTrim& trim) { trim_ = trim; }

  int PageWidth() const { return pageWidth_; }
  int PageHeight() const { return pageHeight_; }

 private:
  CalendarDate date_;
  PrintStyle style_;
  TPhoto* photo_;
  TPrinter& printer_;
  const DaySchedule* schedule_;
  int pageWidth_ = 0;
  int pageHeight_ = 0;
  Size sheet_;
  PageTrim trim_;
  int weekStart_ = 0;
  bool weekNumbers_ = false;
  std::set<int> markedDays_;
};
