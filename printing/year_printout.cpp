#include "printing/year_printout.h"

#include "printing/calendar_page.h"
#include "printing/month_photos.h"

YearPrintout::YearPrintout(std::string title, std::int16_t year, int style, MonthPhotos& photos,
                           TPrinter& printer)
    : TPrintout(std::move(title)), year_(year), style_(style), photos_(photos), printer_(printer) {}

void YearPrintout::MeasurePage(int& firstPage, int& lastPage, int& firstSelected,
                               int& lastSelected) {
  pageSize_ = printer_.PageSize();
  firstPage = firstSelected = 1;
  lastPage = lastSelected = kPages;
}

void YearPrintout::PrintPage(int page, DrawingContext& dc) {
  if (!IsPrintablePage(page)) return;
  // A month page has no single day: nothing is highlighted and no day's schedule is printed.
  const CalendarDate date{year_, 0, std::uint8_t(page)};
  DrawCalendarPage(dc, pageSize_, {date, style_, photos_.PhotoFor(page), nullptr, weekStart_});
}
