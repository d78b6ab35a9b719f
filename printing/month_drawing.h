// Draws one month as a titled grid of day cells into a rectangle of any drawing surface.
#pragma once

#include <optional>
#include <set>

#include "platform/drawing/geometry.h"
#include "printing/month_calendar.h"

class DrawingContext;

// Fonts, pen and brushes of the month drawing.
inline constexpr const char* kMonthTitleFace = "Marquee Engraved";
inline constexpr const char* kMonthCellFace = "Helv";
inline constexpr ColorRef kMonthPenColor = kBlue;
// The grid's line width in pixels at 300 dpi; it is scaled to the device's resolution.
inline constexpr int kMonthPenWidth = 2;
inline constexpr ColorRef kMonthHighlight = kGrey;

// Heights of the title font and the cell font of a drawn month, in device pixels.
struct MonthFonts {
  int title = 0;
  int cell = 0;
  friend bool operator==(const MonthFonts&, const MonthFonts&) = default;
};

// What a month may show beyond its days.
struct MonthOptions {
  // Font heights to draw with instead of those fitted to the rectangle: the months of one page
  // share the size that fits all of them.
  std::optional<MonthFonts> fonts;
  bool weekNumbers = false;  // each week row led by its ISO 8601 week number
  std::set<int> markedDays;  // days whose cells carry a mark in their top right corner
};

// Draws calendar's month into rect. The large form (small false) carries month name and year
// and full weekday names; the small form the month name and one-letter weekdays. highlight is
// the day whose cell is filled grey, 0 for none; its number stands on the grey and its lines
// stay whole. Sizes follow the text height of dc's current font, shrunk where the texts would
// not fit their cells; dc's font, pen and background mode are restored afterwards.
void DrawMonth(DrawingContext& dc, const MonthCalendar& calendar, const Rect& rect, int highlight,
               bool small, const MonthOptions& options = {});

// The grid's line width on a device of dpi.
int MonthPenWidth(Size dpi);

// rect moved in where it reaches the edge of a page of pageSize pixels, so that the month's
// lines, centred on its outermost pixels, stay on the page.
Rect MonthWithinPage(const Rect& rect, Size pageSize, Size dpi);

// The font heights DrawMonth fits to rect for calendar's month with dc's current font.
MonthFonts FitMonthFonts(DrawingContext& dc, const MonthCalendar& calendar, const Rect& rect,
                         bool small, bool weekNumbers = false);
