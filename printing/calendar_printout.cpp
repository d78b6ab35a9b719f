/*
 * Measures and draws a one-page calendar, either over the whole printable area or inside a trim on
 * it. MeasurePage must run before DrawCalendarPage, which uses the sizes it leaves behind, and the
 * trim must be set before both so that they agree.
 */
#include "printing/calendar_printout.h"

#include "printing/calendar_page.h"
#include "printing/print_document.h"

CalendarPrintout::CalendarPrintout(std::string title, CalendarDate date, PrintStyle style,
                                   TPhoto* photo, TPrinter& printer, const DaySchedule* schedule)
    : TPrintout(std::move(title)),
      date_(date),
      style_(style),
      photo_(photo),
      printer_(printer),
      schedule_(schedule) {}

void CalendarPrintout::MeasurePage(int& firstPage, int& lastPage, int& firstSelected,
                                   int& lastSelected) {
  sheet_ = printer_.PageSize();
  const Rect page = trim_.On() ? trim_.TrimIn(sheet_) : Rect{0, 0, sheet_.cx, sheet_.cy};
  pageWidth_ = page.Width();
  pageHeight_ = page.Height();
  firstPage = lastPage = firstSelected = lastSelected = 1;
}

std::string CalendarPrintout::DocumentName() const { return CalendarDocumentName(style_, date_); }

std::string CalendarPrintout::Creator() const { return PrintCreator(); }

void CalendarPrintout::DrawCalendarPage(DrawingContext& dc) {
  CalendarPage page{date_, style_, photo_, schedule_, weekStart_};
  page.weekNumbers = weekNumbers_;
  page.markedDays = markedDays_;
  if (!trim_.On()) {
    ::DrawCalendarPage(dc, {pageWidth_, pageHeight_}, page);
    return;
  }
  // Set only for a trimmed page; otherwise it stays 0 and the photo ends at the page's edge.
  page.bleed = trim_.bleed;
  // The leading :: reaches the free function, as the bare name would find this method.
  DrawTrimmedPage(dc, sheet_, trim_,
                  [&](DrawingContext& onSheet, Size size) { ::DrawCalendarPage(onSheet, size, page); });
}
