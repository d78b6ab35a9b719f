// The month calendar control: set to a date part by part, the events of the user's changes,
// and today's mark.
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

}  // namespace
