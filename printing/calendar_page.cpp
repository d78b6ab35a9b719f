/*
 * Draws one calendar page block by block: the layout for the print style decides which blocks have
 * a place, and the page supplies their content. The schedule and the photo need both a place and
 * data, while the year and the month need only a place.
 */
#include "printing/calendar_page.h"

#include "imaging/photo.h"
#include "platform/drawing/drawing_context.h"
#include "printing/month_calendar.h"
#include "printing/month_drawing.h"
#include "printing/page_blocks.h"
#include "printing/page_layout.h"
#include "printing/photo_on_paper.h"

namespace {

// photo grown past each edge of the page it reaches.
Rect BledPhoto(const Rect& photo, Size pageSize, int bleed) {
  // Edges inside the page stay put: with bleed 10 on a page 1000 wide, a photo from 0 to 600
  // becomes -10 to 600.
  Rect bled = photo;
  if (photo.left <= 0) bled.left -= bleed;
  if (photo.top <= 0) bled.top -= bleed;
  if (photo.right >= pageSize.cx) bled.right += bleed;
  if (photo.bottom >= pageSize.cy) bled.bottom += bleed;
  return bled;
}

}  // namespace

void DrawCalendarPage(DrawingContext& dc, Size pageSize, const CalendarPage& page) {
  const TextMetrics metrics = dc.GetTextMetrics();
  const PageMetrics measures{pageSize.cx, pageSize.cy, metrics.height, metrics.maxCharWidth};
  const PageLayout layout = LayoutCalendarPage(page.style, measures, page.dayPage);

  if (layout.schedule && page.schedule) DrawScheduleBlock(dc, measures, *page.schedule);
  if (layout.year) DrawYearBlock(dc, measures, page.style, page.date.year, page.weekStart);
  if (layout.photo && page.photo) {
    PrintPhotoOnPaper(dc, *page.photo, BledPhoto(*layout.photo, pageSize, page.bleed));
  }
  if (layout.month) {
    MonthOptions options;
    options.weekNumbers = page.weekNumbers;
    options.markedDays = page.markedDays;
    // Where the layout highlights no day, 0 is passed, which is no day of any month.
    DrawMonth(dc, SetCalendarMonth(page.date.year, page.date.month, page.weekStart),
              MonthWithinPage(*layout.month, pageSize, dc.DevicePixelsPerInch()),
              layout.highlightDay ? page.date.day : 0, false, options);
  }
}
