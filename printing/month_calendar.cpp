#include "printing/month_calendar.h"

namespace {

// The calendar arithmetic is 16-bit; results wrap the way the 16-bit integers of the year do.
std::int16_t Wrap16(int value) { return static_cast<std::int16_t>(value); }

constexpr std::array<const char*, 7> kWeekdayNames = {"Sun", "Mon", "Tues", "Wed",
                                                      "Thu", "Fri", "Sat"};

}  // namespace

int FirstWeekdayOfYear(std::int16_t year) {
  const int y = year;
  std::int16_t d = Wrap16(y + Wrap16(y - 1) / 4 + 5);
  if (y > 1800) d = Wrap16(d - (y - 1701) / 100 + (y - 1601) / 400);
  if (y > 1752) d = Wrap16(d + 10);
  // The remainder of a negative sum is negative; bring it into 0..6 so it stays a weekday.
  const int weekday = d % 7;
  return weekday < 0 ? weekday + 7 : weekday;
}

MonthCalendar SetCalendarMonth(std::int16_t year, int month, int weekStart) {
  MonthCalendar c;
  c.year = year;
  c.weekStart = weekStart == 1 ? 1 : 0;
  c.month = (month >= 1 && month <= 12) ? month : 1;
  c.monthLength = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int j = FirstWeekdayOfYear(year);
  c.firstWeekday[1] = std::int16_t(j);
  // The weekday shift to the next New Year tells the year's length: 1 day for 365 days, 2 for
  // 366; the year of the change (355 days) is the only other shift.
  const int k = (FirstWeekdayOfYear(Wrap16(year + 1)) + 7 - j) % 7;
  if (k == 1) {
    c.monthLength[2] = 28;
  } else if (k != 2) {
    c.monthLength[9] = 19;
  }
  int s = 0;
  for (int i = 1; i <= 11; ++i) {
    s += c.monthLength[i];
    c.firstWeekday[i + 1] = std::int16_t((s + j) % 7);
  }
  return c;
}

namespace {

int DaysInYear(std::int16_t year) {
  const MonthCalendar c = SetCalendarMonth(year, 1);
  int days = 0;
  for (int m = 1; m <= 12; ++m) days += c.monthLength[m];
  return days;
}

// A year has 53 ISO weeks when it starts on a Thursday, or on a Wednesday in a leap year.
int IsoWeeksInYear(std::int16_t year) {
  const int first = FirstWeekdayOfYear(year);
  return (first == 4 || (first == 3 && DaysInYear(year) == 366)) ? 53 : 52;
}

}  // namespace

int IsoWeekOfMonthRow(const MonthCalendar& calendar, int firstDay, int column) {
  const int mondayColumn = (1 - calendar.weekStart + 7) % 7;
  int dayOfYear = firstDay + (mondayColumn - column);
  for (int m = 1; m < calendar.month; ++m) dayOfYear += calendar.monthLength[m];
  // A Monday's week is the week of the Thursday three days later.
  const int week = (dayOfYear + 9) / 7;
  if (week < 1) return IsoWeeksInYear(Wrap16(calendar.year - 1));
  if (week > IsoWeeksInYear(calendar.year)) return 1;
  return week;
}

const char* WeekdayName(int weekday) {
  return (weekday >= 0 && weekday <= 6) ? kWeekdayNames[weekday] : "";
}
