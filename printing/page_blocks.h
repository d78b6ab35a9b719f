// The two text blocks of the printed page besides the photo and the large month: the day's
// schedule and the year's twelve months.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "printing/page_layout.h"

class DaySchedule;
class DrawingContext;

inline constexpr const char* kScheduleHeading = "Today's Schedule";

// The heading and one line per entry that fits, in dc's current font and colours. Nothing for
// an empty day. A line too wide for the page ends in "..." within it.
void DrawScheduleBlock(DrawingContext& dc, const PageMetrics& page, const DaySchedule& schedule);

// text as it fits width pixels in dc's current font: whole, or its longest beginning that fits
// with "..." after it, cut between characters (never inside a UTF-8 sequence).
std::string TextCutToWidth(DrawingContext& dc, std::string_view text, int width);

// The year title and the twelve small months of year, for the year styles (6 and 7), their
// weeks starting on weekStart (0 Sunday, 1 Monday). All twelve are drawn with one title size
// and one day-number size: the largest that fits every one of them.
void DrawYearBlock(DrawingContext& dc, const PageMetrics& page, PrintStyle style,
                   std::int16_t year, int weekStart = 0);
