// The two ways the main window can be set to show itself: the layout style and the photo
// format. Their numbers are those of the settings file; the file may hold other numbers, which
// are kept as they are (and written back), so a value need not be one of the named ones.
#pragma once

#include <cstdint>

enum class LayoutStyle : std::int16_t {
  PhotoAboveCalendar = 1,  // no menu item or button: chosen in the settings file only
  ClockAndCalendar = 2,
  CalendarCorner = 3,
  CalendarAndSchedule = 4,
  PhotoOnly = 5,
};

// Any number but Original draws as Fit.
enum class PhotoFormat : std::int16_t { Fit = 1, Original = 2 };

// The numbers as the settings file and the photo drawing speak them; a number wider than 16
// bits keeps its low 16 bits, as the stored value always did.
constexpr LayoutStyle LayoutStyleNumbered(int number) { return LayoutStyle(std::int16_t(number)); }
constexpr PhotoFormat PhotoFormatNumbered(int number) { return PhotoFormat(std::int16_t(number)); }
constexpr int NumberOf(LayoutStyle style) { return int(style); }
constexpr int NumberOf(PhotoFormat format) { return int(format); }
