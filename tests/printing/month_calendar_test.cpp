// Calendar arithmetic: New Year's weekdays, month lengths, first weekdays and week rows,
// across the calendar change of 1752.
#include "printing/month_calendar.h"

#include <gtest/gtest.h>

namespace {

struct YearCase {
  int year;
  int weekday;
};

TEST(MonthCalendar, FirstWeekdayOfYear) {
  const YearCase cases[] = {
      {1996, 1}, {2000, 6}, {1752, 3}, {1753, 1},  // Monday, Saturday, Wednesday, Monday
      {1800, 3}, {1900, 1}, {1901, 2}, {2001, 1}, {2024, 1}, {2100, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstWeekdayOfYear(std::int16_t(c.year)), c.weekday) << c.year;
  }
}

TEST(MonthCalendar, WeekdayStaysInRangeForEveryYear) {
  for (int year = -32768; year <= 32767; ++year) {
    const int weekday = FirstWeekdayOfYear(std::int16_t(year));
    ASSERT_GE(weekday, 0) << year;
    ASSERT_LE(weekday, 6) << year;
  }
}

struct MonthCase {
  int year;
  int month;
  int length;
  int firstWeekday;
  int rows;
};

TEST(MonthCalendar, LengthsFirstWeekdaysAndRows) {
  const MonthCase cases[] = {
      {1996, 2, 29, 4, 5},  // Thursday the 1st
      {1900, 2, 28, 4, 5},  // a century that is not a leap year
      {2000, 2, 29, 2, 5},  // a century that is
      {1752, 2, 29, 6, 5},  // Julian: every fourth year
      {1752, 9, 19, 2, 3},  // the calendar change
      {1752, 10, 31, 0, 5},
      {1753, 2, 28, 4, 5},
      {2015, 2, 28, 0, 4},  // a common year's February from a Sunday fills exactly 4 rows
      {2000, 1, 31, 6, 6},  // 31 days from a Saturday need 6 rows
      {1996, 12, 31, 0, 5},
      {2024, 9, 30, 0, 5},
  };
  for (const auto& c : cases) {
    const MonthCalendar calendar = SetCalendarMonth(std::int16_t(c.year), c.month);
    EXPECT_EQ(calendar.Length(), c.length) << c.year << "-" << c.month;
    EXPECT_EQ(calendar.FirstWeekday(), c.firstWeekday) << c.year << "-" << c.month;
    EXPECT_EQ(calendar.Rows(), c.rows) << c.year << "-" << c.month;
  }
}

TEST(MonthCalendar, FirstWeekdaysFollowTheLengths) {
  for (int year : {1600, 1751, 1752, 1753, 1996, 1999, 2000}) {
    const MonthCalendar calendar = SetCalendarMonth(std::int16_t(year), 1);
    for (int m = 1; m < 12; ++m) {
      EXPECT_EQ(calendar.firstWeekday[m + 1],
                (calendar.firstWeekday[m] + calendar.monthLength[m]) % 7)
          << year << "-" << m;
    }
    const int days = [&] {
      int sum = 0;
      for (int m = 1; m <= 12; ++m) sum += calendar.monthLength[m];
      return sum;
    }();
    EXPECT_EQ((calendar.firstWeekday[1] + days) % 7, FirstWeekdayOfYear(std::int16_t(year + 1)))
        << year;
  }
}

TEST(MonthCalendar, MonthOutsideTheYearIsTakenAsJanuary) {
  EXPECT_EQ(SetCalendarMonth(1996, 0).month, 1);
  EXPECT_EQ(SetCalendarMonth(1996, 13).month, 1);
}

TEST(MonthCalendar, Names) {
  EXPECT_EQ(MonthName(1), "January");
  EXPECT_EQ(MonthName(12), "December");
  EXPECT_EQ(MonthName(13), "");
  EXPECT_STREQ(WeekdayName(2), "Tues");
  EXPECT_STREQ(WeekdayName(6), "Sat");
  EXPECT_STREQ(WeekdayName(7), "");
}

}  // namespace
