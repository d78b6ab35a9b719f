#include "printing/calendar_printout.h"

#include "printing/calendar_page.h"

CalendarPrintout::CalendarPrintout(std::string title, CalendarDate date, int style, TPhoto* photo,
                                   TPrinter& printer, const DaySchedule* schedule)
    : TPrintout(std::move(title)),
      date_(date),
      style_(style),
      photo_(photo),
      printer_(printer),
      schedule_(schedule) {}

void CalendarPrintout::MeasurePage(int& firstPage, int& lastPage, int& firstSelected,
                                   int& lastSelected) {
  const Size size = printer_.PageSize();
  pageWidth_ = size.cx;
  pageHeight_ = size.cy;
  firstPage = lastPage = firstSelected = lastSelected = 1;
}

void CalendarPrintout::DrawCalendarPage(DrawingContext& dc) {
  ::DrawCalendarPage(dc, {pageWidth_, pageHeight_}, {date_, style_, photo_, schedule_, weekStart_});
}
