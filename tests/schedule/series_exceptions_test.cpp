// One day of a series on its own: days left out and days replaced by an entry of their own, as
// the day lists and today's alarms show them, kept across a restart and carried along when the
// whole series moves or goes.
#include "schedule/series_exceptions.h"

#include <gtest/gtest.h>

#include "platform/system/system_clock.h"
#include "schedule/schedule_model.h"
#include "tests/schedule/schedule_seed.h"
#include "tests/support/held_write.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

constexpr CalendarDate kMar5{1996, 5, 3};
constexpr CalendarDate kMar7{1996, 7, 3};
constexpr CalendarDate kMar8{1996, 8, 3};
constexpr RepeatRule kDaily{RepeatKind::kDaily, std::nullopt};
const ScheduleEntry kWalk{"March 1, 1996", "09:00AM", "Walk", "", 1};
const EntryKey kWalkKey{kWalk.date, kWalk.time};

class SeriesExceptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SeedEntry(engine, kWalk, kDaily);
    ASSERT_TRUE(model.Open().Ok());
    ASSERT_TRUE(model.RebuildAlarms().Ok());
  }

  static Texts Day(ScheduleModel& m, const CalendarDate& day) {
    std::vector<ScheduleEntry> entries;
    EXPECT_TRUE(m.EntriesOf(day, entries).storeErrors.empty());
    Texts lines;
    for (const ScheduleEntry& e : entries) lines.push_back(e.date + " " + e.time + " " + e.title);
    return lines;
  }
  Texts Day(const CalendarDate& day) { return Day(model, day); }

  ScopedTempCurrentDir dir;
  TableEngine engine;
  ScopedTestClock clock{{1996, 3, 7, 8, 0, 0}};
  ScheduleModel model{engine};
};

TEST_F(SeriesExceptionsTest, ADayLeftOutIsGoneFromThatDayOnlyWithItsAlarmAndAfterARestart) {
  ASSERT_EQ(model.PendingAlarms().Alarms().size(), 1u);
  ASSERT_TRUE(model.ExcludeDay(kWalkKey, kMar7).Ok());
  ASSERT_TRUE(model.ExcludeDay(kWalkKey, {1996, 1, 3}).Ok());  // its own first day
  EXPECT_TRUE(model.ExcludeDay(kWalkKey, kMar7).Ok());         // twice is once
  EXPECT_TRUE(Day(kMar7).empty());
  EXPECT_TRUE(Day({1996, 1, 3}).empty());
  EXPECT_EQ(Day(kMar8), Texts{"March 1, 1996 09:00AM Walk"});
  EXPECT_TRUE(model.PendingAlarms().Empty());

  model.Close();
  ScheduleModel again(engine);
  ASSERT_TRUE(again.Open().Ok());
  ASSERT_TRUE(again.RebuildAlarms().Ok());
  EXPECT_TRUE(Day(again, kMar7).empty());
  EXPECT_TRUE(Day(again, {1996, 1, 3}).empty());
  EXPECT_EQ(again.Exceptions().DaysOf(kWalkKey),
            (std::vector<CalendarDate>{{1996, 1, 3}, kMar7}));
  EXPECT_TRUE(again.PendingAlarms().Empty());
}

TEST_F(SeriesExceptionsTest, AReplacedDayShowsItsOwnEntryAndRingsItsAlarmInsteadOfTheSeries) {
  const ScheduleEntry late{"March 7, 1996", "10:30AM", "Walk late", "", 1};
  ASSERT_TRUE(model.ReplaceDay(kWalkKey, kMar7, late).Ok());
  EXPECT_EQ(Day(kMar7), Texts{"March 7, 1996 10:30AM Walk late"});
  EXPECT_EQ(Day(kMar8), Texts{"March 1, 1996 09:00AM Walk"});
  ASSERT_EQ(model.PendingAlarms().Alarms().size(), 1u);
  EXPECT_EQ(model.PendingAlarms().Alarms()[0].title, "Walk late");
  EXPECT_EQ(model.RuleOf({late.date, late.time}).kind, RepeatKind::kNone);
}

// The series' own first day at the series' minute holds the series' record: the series then
// starts a day later, with its days left out and its lead.
TEST_F(SeriesExceptionsTest, TheFirstDayReplacedAtItsOwnMinuteMovesTheSeriesToItsNextDay) {
  ASSERT_TRUE(model.ExcludeDay(kWalkKey, {1996, 2, 3}).Ok());
  ASSERT_TRUE(model.ExcludeDay(kWalkKey, kMar5).Ok());
  ASSERT_TRUE(model.SetLead(kWalkKey, 30).Ok());
  const ScheduleEntry alone{"March 1, 1996", "09:00AM", "Walk alone", "", 0};
  ASSERT_TRUE(model.ReplaceDay(kWalkKey, {1996, 1, 3}, alone).Ok());
  EXPECT_EQ(Day({1996, 1, 3}), Texts{"March 1, 1996 09:00AM Walk alone"});
  EXPECT_TRUE(Day({1996, 2, 3}).empty());
  EXPECT_EQ(Day({1996, 4, 3}), Texts{"March 3, 1996 09:00AM Walk"});
  EXPECT_TRUE(Day(kMar5).empty());
  EXPECT_EQ(Day(kMar7), Texts{"March 3, 1996 09:00AM Walk"});
  EXPECT_EQ(model.LeadOf({"March 3, 1996", "09:00AM"}), 30);
  EXPECT_EQ(model.RuleOf(kWalkKey).kind, RepeatKind::kNone);
  ASSERT_EQ(model.PendingAlarms().Alarms().size(), 1u);
  EXPECT_EQ(model.PendingAlarms().Alarms()[0].date, "March 3, 1996");

  // A monthly series of the 31st would fall on other days from a later start.
  const ScheduleEntry rent{"January 31, 1996", "08:00AM", "Rent", "", 0};
  ASSERT_TRUE(model.Add(rent, {RepeatKind::kMonthly, std::nullopt}).Ok());
  EXPECT_EQ(model.ReplaceDay({rent.date, rent.time}, {1996, 31, 1},
                             {rent.date, rent.time, "Rent paid", "", 0}).outcome,
            ScheduleOutcome::kDuplicate);
  EXPECT_EQ(Day({1996, 29, 2}), Texts{"January 31, 1996 08:00AM Rent"});
}

TEST_F(SeriesExceptionsTest, AReplacementThatCannotBeStoredChangesNothing) {
  // A minute of the day another entry holds.
  ASSERT_TRUE(model.Add({"March 7, 1996", "10:00AM", "Dentist", "", 0}, {}).Ok());
  EXPECT_EQ(model.ReplaceDay(kWalkKey, kMar7, {"March 7, 1996", "10:00AM", "x", "", 0}).outcome,
            ScheduleOutcome::kDuplicate);
  EXPECT_EQ(Day(kMar7), (Texts{"March 1, 1996 09:00AM Walk", "March 7, 1996 10:00AM Dentist"}));
  {
    HeldWriteTransaction other("exception.db");
    EXPECT_EQ(model.ReplaceDay(kWalkKey, kMar7, {"March 7, 1996", "10:00AM", "x", "", 0}).outcome,
              ScheduleOutcome::kBusy);
  }
  EXPECT_EQ(Day(kMar7), (Texts{"March 1, 1996 09:00AM Walk", "March 7, 1996 10:00AM Dentist"}));
  EXPECT_EQ(model.PendingAlarms().Alarms().size(), 1u);
  EXPECT_EQ(model.Exceptions().Count(), 0u);
}

TEST_F(SeriesExceptionsTest, TheDaysLeftOutFollowTheWholeSeriesAndGoWithIt) {
  ASSERT_TRUE(model.ExcludeDay(kWalkKey, kMar5).Ok());
  // A new time keeps the day left out; the series moved two days later leaves out March 7.
  ScheduleEntry later = kWalk;
  later.time = "11:00AM";
  ASSERT_TRUE(model.Edit(kWalk, later, kDaily).Ok());
  EXPECT_TRUE(Day(kMar5).empty());
  ScheduleEntry moved = later;
  moved.date = "March 3, 1996";
  ASSERT_TRUE(model.Edit(later, moved, kDaily).Ok());
  EXPECT_EQ(Day(kMar5), Texts{"March 3, 1996 11:00AM Walk"});
  EXPECT_TRUE(Day(kMar7).empty());
  EXPECT_EQ(model.Exceptions().DaysOf({moved.date, moved.time}),
            std::vector<CalendarDate>{kMar7});

  ASSERT_TRUE(model.Delete(moved).Ok());
  EXPECT_EQ(model.Exceptions().Count(), 0u);
  // A new series at the old key does not inherit the old one's days.
  ASSERT_TRUE(model.Add(moved, kDaily).Ok());
  EXPECT_EQ(Day(kMar7), Texts{"March 3, 1996 11:00AM Walk"});
}

}  // namespace
