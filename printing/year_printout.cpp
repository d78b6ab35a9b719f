/*
 * Prints one calendar page for each month of a year. MeasurePage has to run before PrintPage: it
 * sets the sheet and page sizes the pages are drawn with and tells the photos their frame. It
 * works from trim_, so SetTrim has to come before it.
 */
#include "printing/year_printout.h"

#include "printing/calendar_page.h"
#include "printing/month_photos.h"
#include "printing/page_layout.h"
#include "printing/print_document.h"

YearPrintout::YearPrintout(std::string title, std::int16_t year, PrintStyle style,
                           MonthPhotos& photos, TPrinter& printer)
    : TPrintout(std::move(title)), year_(year), style_(style), photos_(photos), printer_(printer) {}

void YearPrintout::MeasurePage(int& firstPage, int& lastPage, int& firstSelected,
                               int& lastSelected) {
  sheet_ = printer_.PageSize();
  const Rect page = trim_.On() ? trim_.TrimIn(sheet_) : Rect{0, 0, sheet_.cx, sheet_.cy};
  pageSize_ = {page.Width(), page.Height()};
  // The false matches month.dayPage in PrintPage; with a different value the photos could be
  // prepared for a frame other than the one drawn.
  const PageLayout layout = LayoutCalendarPage(style_, {pageSize_.cx, pageSize_.cy, 0, 0}, false);
  if (layout.photo) photos_.PrintInto({layout.photo->Width(), layout.photo->Height()});
  firstPage = firstSelected = 1;
  lastPage = lastSelected = kPages;
}

std::string YearPrintout::DocumentName() const { return YearDocumentName(year_); }

std::string YearPrintout::Creator() const { return PrintCreator(); }

void YearPrintout::SetMarkedDays(int month, std::set<int> days) {
  // December, month 12, goes to slot 11; a month outside the year is ignored.
  if (month >= 1 && month <= kPages) markedDays_[std::size_t(month - 1)] = std::move(days);
}

void YearPrintout::PrintPage(int page, DrawingContext& dc) {
  if (!IsPrintablePage(page)) return;
  // A month page has no single day: nothing is highlighted and no day's schedule is printed.
  const CalendarDate date{year_, 0, std::uint8_t(page)};
  CalendarPage month{date, style_, photos_.PhotoFor(page), nullptr, weekStart_};
  month.dayPage = false;
  month.weekNumbers = weekNumbers_;
  month.markedDays = markedDays_[std::size_t(page - 1)];
  if (!trim_.On()) {
    DrawCalendarPage(dc, pageSize_, month);
    return;
  }
  month.bleed = trim_.bleed;
  // The size comes from DrawTrimmedPage here, not from pageSize_.
  DrawTrimmedPage(dc, sheet_, trim_,
                  [&](DrawingContext& onSheet, Size size) { DrawCalendarPage(onSheet, size, month); });
}
