/*
 * Draws the schedule and the year onto a surface, taking the positions from the page layout
 * functions. The schedule pairs each laid-out line with an entry and first cuts its text to the
 * line's width. The year takes two passes, because the months can share font heights only once all
 * twelve have been fitted.
 */
#include "printing/page_blocks.h"

#include <algorithm>
#include <array>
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
  // lines[0] is the heading, so line i carries entry i - 1; entries beyond the laid-out lines are
  // not printed.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const PrintedEntry entry = schedule.Entry(int(i - 1));
    Rect line = lines[i];
    const std::string text = TextCutToWidth(dc, ScheduleLineText(entry.time, entry.title),
                                            line.Width());
    // The user's own text: an ampersand is printed, not taken as a mnemonic.
    dc.DrawText(text, line, dt::kLeft | dt::kVCenter | dt::kSingleLine | dt::kNoPrefix);
  }
}

std::string TextCutToWidth(DrawingContext& dc, std::string_view text, int width) {
  if (dc.GetTextExtent(text).cx <= width) return std::string(text);
  // Where each character starts: no cut falls on a continuation byte (10xxxxxx).
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  constexpr std::string_view kEllipsis = "...";
  auto cutAt = [&](std::size_t characters) {
    // With a two-byte second character the starts are 0, 1, 3, so keeping two characters cuts at
    // byte 3.
    const std::size_t bytes = characters < starts.size() ? starts[characters] : text.size();
    std::string cut(text.substr(0, bytes));
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    return cut.append(kEllipsis);
  };
  // The longest beginning that fits; text extents grow with every character added.
  std::size_t low = 0, high = starts.size();
  while (low < high) {
    // Rounded up so that low = middle makes progress: at low 3 and high 4, rounding down would
    // test 3 for ever.
    const std::size_t middle = (low + high + 1) / 2;
    if (dc.GetTextExtent(cutAt(middle)).cx <= width) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return cutAt(low);
}

void DrawYearBlock(DrawingContext& dc, const PageMetrics& page, PrintStyle style,
                   std::int16_t year, int weekStart) {
  const FontSpec titleFont{kMonthTitleFace, page.tmH + 4, kFwBold, true};
  const FontSpec oldFont = dc.SelectFont(titleFont);
  const int tm2H = dc.GetTextMetrics().height;
  const YearLayout layout = LayoutYear(style, page, tm2H);
  Rect title = layout.title;
  dc.DrawText(std::to_string(year), title, dt::kCenter | dt::kSingleLine);
  // Put back before fitting, since FitMonthFonts derives its heights from the text height of dc's
  // current font.
  dc.SelectFont(oldFont);

  std::array<MonthCalendar, 12> months;
  MonthOptions shared;
  for (int month = 1; month <= 12; ++month) {
    months[month - 1] = SetCalendarMonth(year, month, weekStart);
    const MonthFonts fits = FitMonthFonts(dc, months[month - 1], layout.months[month - 1], true);
    // Title and cell minima are taken separately: fits of 20/12 and 18/14 give 18/12. The first
    // month has nothing to compare with and sets the start.
    shared.fonts = shared.fonts ? MonthFonts{std::min(shared.fonts->title, fits.title),
                                             std::min(shared.fonts->cell, fits.cell)}
                                : fits;
  }
  for (int month = 1; month <= 12; ++month) {
    DrawMonth(dc, months[month - 1], layout.months[month - 1], 0, true, shared);
  }
}
