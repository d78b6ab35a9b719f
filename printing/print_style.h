// The page styles of the printed calendar. The print style dialog writes them as the 16-bit
// codes below; everywhere else they travel as PrintStyle. Code 2 is never chosen and is laid
// out as MonthBelow; a code that names no style prints an empty page.
#pragma once

#include <cstdint>

enum class PrintStyle : std::int16_t {
  kNoPrint = 0,
  kMonthBelow = 1,
  kMonthBelowAlias = 2,
  kMonthInCorner = 3,
  kMonthAndSchedule = 4,
  kPhotoOnly = 5,
  kPhotoAndYear = 6,
  kYearOnly = 7,
};

// The style a dialog's or a command line's code stands for; any 16-bit code is kept as given.
constexpr PrintStyle PrintStyleOf(int code) { return PrintStyle(std::int16_t(code)); }
constexpr std::int16_t PrintStyleCode(PrintStyle style) { return std::int16_t(style); }

// The year styles print the twelve months of the year instead of one.
constexpr bool IsYearStyle(PrintStyle style) {
  return style == PrintStyle::kPhotoAndYear || style == PrintStyle::kYearOnly;
}
