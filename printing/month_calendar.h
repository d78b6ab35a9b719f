// Calendar arithmetic of the printed month: the weekday of January 1, the length of each month
// and the weekday of each month's first day, in the British reckoning (Julian up to 1752,
// Gregorian from 1753, September 1752 with 19 days). Weeks start on Sunday (weekday 0) unless
// the table is set up with another first day of the week.
#pragma once

#include <array>
#include <cstdint>

#include "schedule/calendar_date.h"  // MonthName

// One year's month table with the month to draw. A value: whoever draws a month sets one up
// with SetCalendarMonth and hands it to DrawMonth.
struct MonthCalendar {
  std::int16_t year = 0;
  int month = 1;                                  // 1 = January
  std::array<std::int16_t, 13> monthLength{};     // indexed by month 1 to 12
  std::array<std::int16_t, 13> firstWeekday{};    // 0 = Sunday to 6 = Saturday
  int weekStart = 0;                              // the weekday of each week's first column

  int Length() const { return monthLength[month]; }
  int FirstWeekday() const { return firstWeekday[month]; }
  // The weekday shown in column 0 to 6 of a week.
  int WeekdayOfColumn(int column) const { return (column + weekStart) % 7; }
  // The column of the month's first day.
  int StartColumn() const { return (FirstWeekday() - weekStart + 7) % 7; }
  // Week rows the month's days take: 4, 5 or 6 (3 in September 1752).
  int Rows() const { return (Length() + StartColumn() + 6) / 7; }
  // The year with the calendar change: September runs 1, 2, 14, ... 30.
  bool IsChangeoverSeptember() const { return year == 1752 && month == 9; }
};

// Weekday of January 1 of year, 0 (Sunday) to 6, computed in 16-bit signed arithmetic.
int FirstWeekdayOfYear(std::int16_t year);

// The month table of year with month (1 to 12; other values are taken as January) to draw,
// with weeks starting on weekStart (0 Sunday, 1 Monday; other values are taken as Sunday).
MonthCalendar SetCalendarMonth(std::int16_t year, int month, int weekStart = 0);

// The ISO 8601 week number (1 to 53) of the week row whose drawn day firstDay stands in column:
// the week of the row's Monday, which may lie in the month before or after. Meaningful from
// 1753, when the Gregorian reckoning holds.
int IsoWeekOfMonthRow(const MonthCalendar& calendar, int firstDay, int column);

// "Sun", "Mon", "Tues", "Wed", "Thu", "Fri", "Sat" for 0 to 6; "" otherwise.
const char* WeekdayName(int weekday);
