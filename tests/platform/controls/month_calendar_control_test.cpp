// The month calendar control: set to a date part by part, the events of the user's changes,
// today's mark, the marks of days with entries and the week-number column.
#include "platform/controls/month_calendar_control.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/system/system_clock.h"

namespace {

TEST(MonthCalendarControl, StartsAtTodayAndIsSetPartByPart) {
  ScopedTestClock clock({2027, 2, 10, 12, 0, 0});
  MonthCalendarControl calendar(nullptr, 1001);
  EXPECT_EQ(calendar.Date(), QDate(2027, 2, 10));
  // March 31 arrives as day, month, year; the day must survive the short February.
  calendar.SetProp(monthcal::kDay, 31);
  calendar.SetProp(monthcal::kMonth, 3);
  calendar.SetProp(monthcal::kYear, 2027);
  EXPECT_EQ(calendar.Date(), QDate(2027, 3, 31));
  EXPECT_EQ(calendar.GetProp(monthcal::kDay), 31);
}

TEST(MonthCalendarControl, ReportsEachPartTheUserChanged) {
  ScopedTestClock clock({2026, 12, 31, 12, 0, 0});
  MonthCalendarControl calendar(nullptr, 1001);
  std::vector<int> events;
  calendar.SetEventSink([&events](int child, int index) {
    EXPECT_EQ(child, 1001);
    events.push_back(index);
  });
  calendar.StepMonth(1);
  EXPECT_EQ(calendar.Date(), QDate(2027, 1, 31));
  EXPECT_EQ(events, (std::vector<int>{monthcal::kYearChanged, monthcal::kMonthChanged}));
  EXPECT_EQ(calendar.GetProp(monthcal::kYear), 2027);
  events.clear();
  calendar.StepMonth(1);
  EXPECT_EQ(calendar.Date(), QDate(2027, 2, 28));
  EXPECT_EQ(events, (std::vector<int>{monthcal::kMonthChanged, monthcal::kDayChanged}));
  EXPECT_EQ(calendar.GetProp(monthcal::kDay), 28);
}

TEST(MonthCalendarControl, APointOnADayCellGivesThatDay) {
  ScopedTestClock clock({2026, 12, 22, 12, 0, 0});
  MonthCalendarControl calendar(nullptr, 1001);
  calendar.SetProp(monthcal::kLeft, 0);
  calendar.SetProp(monthcal::kWidth, 280 * 15);
  calendar.SetProp(monthcal::kHeight, 160 * 15);
  ASSERT_EQ(calendar.size(), QSize(280, 160));
  // December 2026 starts on a Tuesday: the first row holds 1 in its third cell. Rows are 20
  // pixels: heading, weekday names, then the weeks.
  EXPECT_EQ(calendar.DayAt(QPoint(2 * 40 + 20, 2 * 20 + 10)), QDate(2026, 12, 1));
  EXPECT_EQ(calendar.DayAt(QPoint(1 * 40 + 20, 2 * 20 + 10)), QDate());
  EXPECT_EQ(calendar.DayAt(QPoint(6 * 40 + 20, 5 * 20 + 10)), QDate(2026, 12, 26));
}

// 280 by 160 pixels: cells 40 wide and 20 high, the weeks from the third row.
void SizeForFortyByTwentyCells(MonthCalendarControl& calendar) {
  calendar.SetProp(monthcal::kWidth, 280 * 15);
  calendar.SetProp(monthcal::kHeight, 160 * 15);
}

TEST(MonthCalendarControl, EveryColumnHoldsItsWeekdayFromTheFirstDayOfTheWeek) {
  ScopedTestClock clock({2026, 1, 10, 12, 0, 0});
  MonthCalendarControl calendar(nullptr, 1001);
  SizeForFortyByTwentyCells(calendar);
  for (const int weekStart : {0, 1}) {
    calendar.SetFirstDayOfWeek(weekStart);
    for (int month = 1; month <= 12; ++month) {
      calendar.SetProp(monthcal::kMonth, month);
      int days = 0;
      for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column) {
          const QDate day = calendar.DayAt(QPoint(column * 40 + 20, (row + 2) * 20 + 10));
          if (!day.isValid()) continue;
          ++days;
          // QDate counts Monday 1 to Sunday 7.
          ASSERT_EQ(day.dayOfWeek() % 7, (column + weekStart) % 7)
              << day.toString().toStdString() << " from " << weekStart;
        }
      }
      EXPECT_EQ(days, QDate(2026, month, 1).daysInMonth()) << month;
    }
  }
}

// The points of the rendered control in today's colour.
std::vector<QPoint> TodayMarks(MonthCalendarControl& calendar) {
  const QImage image = calendar.grab().toImage();
  std::vector<QPoint> marks;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 180 && c.green() < 60 && c.blue() < 60) marks.emplace_back(x, y);
    }
  }
  return marks;
}

TEST(MonthCalendarControl, TodayStaysMarkedWhenAnotherDayIsSelected) {
  ScopedTestClock clock({2026, 12, 22, 12, 0, 0});
  MonthCalendarControl calendar(nullptr, 1001);
  SizeForFortyByTwentyCells(calendar);
  for (const int selected : {22, 10}) {
    calendar.SetProp(monthcal::kDay, selected);
    const std::vector<QPoint> marks = TodayMarks(calendar);
    ASSERT_GT(marks.size(), 20u) << selected;
    for (const QPoint p : marks) ASSERT_EQ(calendar.DayAt(p), QDate(2026, 12, 22)) << selected;
  }
  calendar.StepMonth(1);
  EXPECT_TRUE(TodayMarks(calendar).empty());
}

// Whether the corner of day's cell holds the colour: cells 40 by 20 from x left, the first row
// of weeks at y 40.
bool CornerIs(const QImage& image, int cellIndex, int left, QColor colour) {
  const int x = left + (cellIndex % 7) * 40 + 35;
  const int y = 40 + (cellIndex / 7) * 20 + 4;
  return image.pixelColor(x, y) == colour;
}

TEST(MonthCalendarControl, MarkedDaysOfTheShownMonthCarryACornerMark) {
  ScopedTestClock clock({2026, 12, 22, 12, 0, 0});
  MonthCalendarControl calendar(nullptr, 1001);
  SizeForFortyByTwentyCells(calendar);
  calendar.SetProp(monthcal::kDay, 10);
  // 22 is today (its red frame), 10 the selected day (blue ground), 31 the last cell.
  calendar.SetMarkedDays(2026, 12, {3, 10, 22, 31});
  const QImage image = calendar.grab().toImage();
  const QColor blue(0, 0, 255);
  for (int day = 1; day <= 31; ++day) {
    const int index = day + 1;  // December 2026 begins on a Tuesday
    const bool marked = day == 3 || day == 22 || day == 31;
    if (day == 10) {
      EXPECT_TRUE(CornerIs(image, index, 0, Qt::white)) << "the selected day's mark is white";
    } else {
      EXPECT_EQ(CornerIs(image, index, 0, blue), marked) << day;
    }
  }
  EXPECT_TRUE(calendar.IsMarked(QDate(2026, 12, 3)));
  // The same days of another month are not its marks.
  calendar.StepMonth(1);
  EXPECT_FALSE(calendar.IsMarked(QDate(2027, 1, 3)));
  const QImage january = calendar.grab().toImage();
  const int selected = 5 + 9;  // January 10, 2027: the month begins on a Friday
  for (int index = 0; index < 42; ++index) {
    const QColor mark = index == selected ? QColor(Qt::white) : blue;
    EXPECT_FALSE(CornerIs(january, index, 0, mark)) << index;
  }
}

TEST(MonthCalendarControl, WeekNumbersLeadTheRowsWithTheIsoWeekOfTheirMonday) {
  ScopedTestClock clock({2027, 1, 5, 12, 0, 0});
  MonthCalendarControl calendar(nullptr, 1001);
  calendar.SetProp(monthcal::kWidth, 320 * 15);
  calendar.SetProp(monthcal::kHeight, 160 * 15);
  struct Case {
    int weekStart;
    int year, month;
    std::vector<int> weeks;
  };
  // 2026 has 53 weeks: its last days and January 1 to 3, 2027 are in week 53.
  const Case cases[] = {
      {0, 2027, 1, {53, 1, 2, 3, 4, 5}},
      {1, 2027, 1, {53, 1, 2, 3, 4}},
      {1, 2026, 12, {49, 50, 51, 52, 53}},
      {0, 2021, 1, {53, 1, 2, 3, 4, 5}},  // 2020 had 53 too
      {1, 2024, 12, {48, 49, 50, 51, 52, 1}},
  };
  calendar.SetWeekNumbers(true);
  for (const Case& c : cases) {
    calendar.SetFirstDayOfWeek(c.weekStart);
    calendar.SetProp(monthcal::kDay, 1);
    calendar.SetProp(monthcal::kMonth, c.month);
    calendar.SetProp(monthcal::kYear, c.year);
    for (std::size_t row = 0; row < c.weeks.size(); ++row) {
      EXPECT_EQ(calendar.WeekNumberOfRow(int(row)), c.weeks[row]) << c.year << "-" << c.month;
    }
  }
  // The days move one column right, and a click on the week column picks no day.
  calendar.SetFirstDayOfWeek(0);
  calendar.SetProp(monthcal::kMonth, 12);
  calendar.SetProp(monthcal::kYear, 2026);
  EXPECT_EQ(calendar.DayAt(QPoint(3 * 40 + 20, 2 * 20 + 10)), QDate(2026, 12, 1));
  EXPECT_EQ(calendar.DayAt(QPoint(20, 2 * 20 + 10)), QDate());
  // The column shows grey numbers, and only while it is on.
  const auto greyInWeekColumn = [&] {
    const QImage image = calendar.grab().toImage();
    int grey = 0;
    for (int y = 40; y < 158; ++y) {
      for (int x = 2; x < 38; ++x) {
        const QColor p = image.pixelColor(x, y);
        grey += p.red() < 200 && p.red() == p.green() && p.green() == p.blue() ? 1 : 0;
      }
    }
    return grey;
  };
  EXPECT_GT(greyInWeekColumn(), 30);
  calendar.SetWeekNumbers(false);
  EXPECT_EQ(greyInWeekColumn(), 0);
}

}  // namespace
