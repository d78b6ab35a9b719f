// The two text blocks of the printed page besides the photo and the large month: the day's
// schedule and the year's twelve months.
#pragma once

#include <cstdint>

#include "printing/page_layout.h"

class DaySchedule;
class DrawingContext;

inline constexpr const char* kScheduleHeading = "Today's Schedule";

// The heading and one line per entry that fits, in dc's current font and colours. Nothing for
// an empty day.
void DrawScheduleBlock(DrawingContext& dc, const PageMetrics& page, const DaySchedule& schedule);

// The year title and the twelve small months of year, for the year styles (6 and 7), their
// weeks starting on weekStart (0 Sunday, 1 Monday).
void DrawYearBlock(DrawingContext& dc, const PageMetrics& page, int style, std::int16_t year,
                   int weekStart = 0);
