// The page styles of the printed calendar: the codes the print style dialog writes and the
// printout lays out. Code 2 is never chosen and is laid out as MonthBelow.
#pragma once

#include <cstdint>

enum PrintStyle : std::int16_t {
  kNoPrint = 0,
  kMonthBelow = 1,
  kMonthBelowAlias = 2,
  kMonthInCorner = 3,
  kMonthAndSchedule = 4,
  kPhotoOnly = 5,
  kPhotoAndYear = 6,
  kYearOnly = 7,
};
