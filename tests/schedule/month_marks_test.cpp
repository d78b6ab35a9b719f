// The days of a month marked for their entries: own records, series with their ends, the
// last-day rule of monthly repeats and the days a series leaves out.
#include "schedule/month_marks.h"

#include <gtest/gtest.h>

#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "schedule/schedule_model.h"
#include "tests/support/temp_dir.h"

namespace {

using Days = std::set<int>;

class MonthMarksTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(model.Open().Ok()); }

  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TableEngine engine;
  ScheduleModel model{engine};
  ScopedTestClock clock{{2026, 12, 1, 8, 0, 0}};
};

TEST_F(MonthMarksTest, MarksTheDaysTheListShowsEntriesOn) {
  ASSERT_TRUE(model.Add({"November 3, 2026", "09:00AM", "Own day", "", 0}, {}).Ok());
  // Weekly from a Friday of October, up to a Friday of this month.
  ASSERT_TRUE(model.Add({"October 30, 2026", "10:00AM", "Choir", "", 0},
                        {RepeatKind::kWeekly, CalendarDate{2026, 20, 11}}).Ok());
  // A monthly series of the 31st falls on the 30th of November.
  ASSERT_TRUE(
      model.Add({"August 31, 2026", "19:00PM", "Rent", "", 0}, {RepeatKind::kMonthly, {}}).Ok());
  ASSERT_TRUE(model.ExcludeDay({"October 30, 2026", "10:00AM"}, {2026, 13, 11}).Ok());

  EXPECT_EQ(DaysWithEntries(model, 2026, 11), (Days{3, 6, 20, 30}));
  EXPECT_EQ(DaysWithEntries(model, 2026, 12), (Days{31}));
  // Before the series begin only the own records count.
  EXPECT_EQ(DaysWithEntries(model, 2026, 7), Days{});
}

TEST_F(MonthMarksTest, AYearlySeriesOfLeapDayIsMarkedOnTheLastOfFebruary) {
  ASSERT_TRUE(model.Add({"February 29, 2024", "08:00AM", "Leap day", "", 0},
                        {RepeatKind::kYearly, {}}).Ok());
  EXPECT_EQ(DaysWithEntries(model, 2027, 2), (Days{28}));
  EXPECT_EQ(DaysWithEntries(model, 2028, 2), (Days{29}));
}

TEST_F(MonthMarksTest, NothingIsMarkedWithoutAStoreOrAMonth) {
  ASSERT_TRUE(
      model.Add({"January 1, 2027", "09:00AM", "New year", "", 0}, {RepeatKind::kDaily, {}}).Ok());
  EXPECT_EQ(DaysWithEntries(model, 2027, 13), Days{});
  EXPECT_EQ(DaysWithEntries(model, 2027, 0), Days{});
  EXPECT_EQ(DaysWithEntries(model, 2027, 1).size(), 31u);
  model.Close();
  EXPECT_EQ(DaysWithEntries(model, 2027, 1), Days{});
}

}  // namespace
