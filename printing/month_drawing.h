// Draws one month as a titled grid of day cells into a rectangle of any drawing surface.
#pragma once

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

// Draws calendar's month into rect. The large form (small false) carries month name and year
// and full weekday names; the small form the month name and one-letter weekdays. highlight is
// the day whose cell is filled grey, 0 for none. Sizes follow the text height of dc's current
// font; dc's font and pen are restored afterwards.
void DrawMonth(DrawingContext& dc, const MonthCalendar& calendar, const Rect& rect, int highlight,
               bool small);
