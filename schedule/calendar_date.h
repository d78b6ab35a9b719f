// A day of the calendar, the English month names and the date text by which schedule entries
// are stored and found.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct CalendarDate {
  std::int16_t year = 0;
  std::uint8_t day = 0;    // 1 to 31
  std::uint8_t month = 0;  // 1 = January
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// The month number that names no month.
inline constexpr int kNoMonth = 13;

// "January" to "December" for 1 to 12; the empty text for any other number.
std::string_view MonthName(int month);

// The number 1 to 12 of a month name compared exactly, or kNoMonth.
int MonthNumber(std::string_view name);

// The date text of a day: month name, day without leading zero, four-digit year, as in
// "March 7, 1996".
std::string FormatDateText(const CalendarDate& date);

// A date text read back in the manner of "%s %d,%d": a word, a number, a comma right after it,
// a number. month is MonthNumber of the word (kNoMonth when it names none); a part that could
// not be read leaves complete false and that part and the later ones 0.
struct DateTextParts {
  int month = 0;
  int day = 0;
  int year = 0;
  bool complete = false;
  friend bool operator==(const DateTextParts&, const DateTextParts&) = default;
};
DateTextParts ParseDateText(std::string_view text);
