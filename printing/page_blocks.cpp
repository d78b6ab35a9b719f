#include "printing/page_blocks.h"

#include <string>

#include "platform/drawing/drawing_context.h"
#include "printing/day_schedule.h"
#include "printing/month_calendar.h"
#include "printing/month_drawing.h"

void DrawScheduleBlock(DrawingContext& dc, const PageMetrics& page, const DaySchedule& schedule) {
  const int count = schedule.EntryCount();
  const std::vector<Rect> lines = ScheduleLineRects(page, count);
  if (lines.empty()) return;
  Rect heading = lines[0];
  dc.DrawText(kScheduleHeading, heading, dt::kCenter | dt::kSingleLine | dt::kNoPrefix);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const PrintedEntry entry = schedule.Entry(int(i - 1));
    Rect line = lines[i];
    // The user's own text: an ampersand is printed, not taken as a mnemonic.
    dc.DrawText(ScheduleLineText(entry.time, entry.title), line,
                dt::kLeft | dt::kVCenter | dt::kSingleLine | dt::kNoPrefix);
  }
}

void DrawYearBlock(DrawingContext& dc, const PageMetrics& page, int style, std::int16_t year,
                   int weekStart) {
  const FontSpec titleFont{kMonthTitleFace, page.tmH + 4, kFwBold, true};
  const FontSpec oldFont = dc.SelectFont(titleFont);
  const int tm2H = dc.GetTextMetrics().height;
  const YearLayout layout = LayoutYear(style, page, tm2H);
  Rect title = layout.title;
  dc.DrawText(std::to_string(year), title, dt::kCenter | dt::kSingleLine);
  dc.SelectFont(oldFont);

  for (int month = 1; month <= 12; ++month) {
    DrawMonth(dc, SetCalendarMonth(year, month, weekStart), layout.months[month - 1], 0, true);
  }
}
