#include "printing/calendar_page.h"

#include "imaging/photo.h"
#include "platform/drawing/drawing_context.h"
#include "printing/month_calendar.h"
#include "printing/month_drawing.h"
#include "printing/page_blocks.h"
#include "printing/page_layout.h"

void DrawCalendarPage(DrawingContext& dc, Size pageSize, const CalendarPage& page) {
  const TextMetrics metrics = dc.GetTextMetrics();
  const PageMetrics measures{pageSize.cx, pageSize.cy, metrics.height, metrics.maxCharWidth};
  const PageLayout layout = LayoutCalendarPage(page.style, measures, page.dayPage);

  if (layout.schedule && page.schedule) DrawScheduleBlock(dc, measures, *page.schedule);
  if (layout.year) DrawYearBlock(dc, measures, page.style, page.date.year, page.weekStart);
  if (layout.photo && page.photo) page.photo->Print(dc, *layout.photo);
  if (layout.month) {
    MonthOptions options;
    options.weekNumbers = page.weekNumbers;
    options.markedDays = page.markedDays;
    DrawMonth(dc, SetCalendarMonth(page.date.year, page.date.month, page.weekStart),
              MonthWithinPage(*layout.month, pageSize, dc.DevicePixelsPerInch()),
              layout.highlightDay ? page.date.day : 0, false, options);
  }
}
