#include "printing/calendar_printout.h"

#include "imaging/photo.h"
#include "platform/drawing/drawing_context.h"
#include "printing/month_calendar.h"
#include "printing/month_drawing.h"
#include "printing/page_blocks.h"
#include "printing/page_layout.h"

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
  const TextMetrics metrics = dc.GetTextMetrics();
  const PageMetrics page{pageWidth_, pageHeight_, metrics.height, metrics.maxCharWidth};
  const PageLayout layout = LayoutCalendarPage(style_, page);

  if (layout.schedule && schedule_) DrawScheduleBlock(dc, page, *schedule_);
  if (layout.year) DrawYearBlock(dc, page, style_, date_.year);
  if (layout.photo && photo_) photo_->Print(dc, *layout.photo);
  if (layout.month) {
    DrawMonth(dc, SetCalendarMonth(date_.year, date_.month), *layout.month,
              layout.highlightDay ? date_.day : 0, false);
  }
}
