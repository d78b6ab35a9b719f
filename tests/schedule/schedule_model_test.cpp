// The schedule model without a window: the results of its changes and of a store that cannot
// be opened, the entries of a day with its repeats, and the pending alarms of a series changed
// from another of its days.
#include "schedule/schedule_model.h"

#include <gtest/gtest.h>

#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "tests/schedule/schedule_seed.h"
#include "tests/support/held_write.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

constexpr const char* kToday = "March 7, 1996";
// The fields run year, day, month, so this is March 7, the day kToday spells out.
constexpr CalendarDate kTodayDate{1996, 7, 3};
// The second field is the last day of the series; nullopt lets it run without an end.
constexpr RepeatRule kDaily{RepeatKind::kDaily, std::nullopt};

class ScheduleModelTest : public ::testing::Test {
 protected:
  // Each line starts with the entry's stored date, so a repeat can be told from the day's own
  // record. A store error fails the test but does not stop it.
  Texts Day(const CalendarDate& day) {
    std::vector<ScheduleEntry> entries;
    EXPECT_TRUE(model.EntriesOf(day, entries).storeErrors.empty());
    Texts lines;
    for (const ScheduleEntry& e : entries) lines.push_back(e.date + " " + e.time + " " + e.title);
    return lines;
  }

  Texts Pending() const {
    Texts titles;
    for (const PendingAlarm& a : model.PendingAlarms().Alarms()) titles.push_back(a.title);
    return titles;
  }

  // The folder comes first, so it is current before anything opens schedule.db by its relative
  // name, and it is destroyed last. The engine precedes the model built on it.
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TableEngine engine;
  ScheduleModel model{engine};
  // Eight in the morning lies before the alarms at 18:00 and 21:00, so both can still be pending.
  // Here the month stands before the day, unlike in CalendarDate.
  ScopedTestClock clock{{1996, 3, 7, 8, 0, 0}};
};

TEST_F(ScheduleModelTest, ChangesAnswerWhatHappenedAndShowNothing) {
  const ScheduleEntry dentist{kToday, "09:00AM", "Dentist", "", 1};
  EXPECT_EQ(model.Add(dentist, {}).outcome, ScheduleOutcome::kNoStore);
  ASSERT_TRUE(model.Open().Ok());

  EXPECT_TRUE(model.Add(dentist, {}).Ok());
  // The date and time alone make the key, so another title at 09:00AM is still a duplicate. That
  // is an outcome of its own and leaves no store error behind.
  const ScheduleResult twice = model.Add({kToday, "09:00AM", "Other", "", 0}, {});
  EXPECT_EQ(twice.outcome, ScheduleOutcome::kDuplicate);
  EXPECT_TRUE(twice.storeErrors.empty());
  // A title of 80 characters is one more than the store takes.
  const ScheduleResult tooLong = model.Add({kToday, "10:00AM", std::string(80, 't'), "", 0}, {});
  EXPECT_EQ(tooLong.outcome, ScheduleOutcome::kFailed);
  EXPECT_EQ(tooLong.storeErrors, std::vector<TableResult>{table_result::kTextTooLong});
  {
    // The other transaction holds the write lock until this block ends, so both changes answer
    // kBusy. The reads after the block show that Dentist survived the refused delete.
    HeldWriteTransaction other("schedule.db");
    const ScheduleResult busy = model.Add({kToday, "11:00AM", "Later", "", 0}, {});
    EXPECT_EQ(busy.outcome, ScheduleOutcome::kBusy);
    EXPECT_EQ(busy.storeErrors, std::vector<TableResult>{table_result::kBusy});
    EXPECT_EQ(model.Delete(dentist).outcome, ScheduleOutcome::kBusy);
  }
  ScheduleEntry stored;
  EXPECT_EQ(model.ReadEntry({kToday, "10:00AM"}, stored).outcome, ScheduleOutcome::kFailed);
  ASSERT_TRUE(model.ReadEntry({kToday, "09:00AM"}, stored).Ok());
  EXPECT_EQ(stored, dentist);
  EXPECT_EQ(Day(kTodayDate), Texts{"March 7, 1996 09:00AM Dentist"});

  EXPECT_TRUE(model.Close().Ok());
  EXPECT_EQ(model.Close().outcome, ScheduleOutcome::kNoStore);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ScheduleModelTest, AStoreThatCannotOpenGivesEachFailureOnceInOrder) {
  WriteFile(dir.Path() / "schedule.db", std::string(4096, 'x'));
  const ScheduleResult opened = model.Open();
  EXPECT_EQ(opened.outcome, ScheduleOutcome::kFailed);
  // The test for the file fails, and so does the opening it went on to.
  EXPECT_EQ(opened.storeErrors,
            (std::vector<TableResult>{table_result::kNotADatabase, table_result::kNotADatabase}));
  // After a failed opening there is no store, so a later call answers kNoStore and not the
  // opening's errors again.
  EXPECT_FALSE(model.HasStore());
  EXPECT_EQ(model.RebuildAlarms().outcome, ScheduleOutcome::kNoStore);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ScheduleModelTest, ADaysEntriesAreItsOwnAndTheRepeatsFallingOnItInTimeOrder) {
  // Seeding goes through tables of its own, before the model opens the store.
  SeedEntry(engine, {"March 1, 1996", "09:00AM", "Walk", "", 0}, kDaily);
  SeedEntry(engine, {"March 4, 1996", "21:00PM", "Pills", "", 0}, kDaily);
  SeedEntry(engine, {kToday, "09:00AM", "Own", "", 0});
  SeedEntry(engine, {kToday, "08:00AM", "Early", "", 0});
  ASSERT_TRUE(model.Open().Ok());
  // A repeat carries its series' first day; at the same minute the day's own record comes first.
  EXPECT_EQ(Day(kTodayDate),
            (Texts{"March 7, 1996 08:00AM Early", "March 7, 1996 09:00AM Own",
                   "March 1, 1996 09:00AM Walk", "March 4, 1996 21:00PM Pills"}));
  // On March 3 Walk has been running since March 1, while Pills does not start until March 4.
  EXPECT_EQ(Day({1996, 3, 3}), (Texts{"March 1, 1996 09:00AM Walk"}));
}

// The pending alarms follow a series' first day's entry, whatever day it is changed from.
TEST_F(ScheduleModelTest, ASeriesChangedFromItsFirstDayTakesItsAlarmOfTodayAlong) {
  const ScheduleEntry pills{"March 1, 1996", "21:00PM", "Pills", "", 1};
  const ScheduleEntry walk{"March 2, 1996", "18:00PM", "Walk", "", 1};
  SeedEntry(engine, pills, kDaily);
  SeedEntry(engine, walk, kDaily);
  ASSERT_TRUE(model.Open().Ok());
  ASSERT_TRUE(model.RebuildAlarms().Ok());
  // Pills was seeded first, but the alarm at 18:00 comes before the one at 21:00.
  ASSERT_EQ(Pending(), (Texts{"Walk", "Pills"}));

  ScheduleEntry quiet = walk;
  quiet.alarm = 0;
  // The key stays the same and just the alarm is cleared. Walk must leave the pending alarms
  // through Edit itself, as RebuildAlarms is not called again.
  ASSERT_TRUE(model.Edit(walk, quiet, kDaily).Ok());
  EXPECT_EQ(Pending(), Texts{"Pills"});
  ASSERT_TRUE(model.Delete(pills).Ok());
  EXPECT_TRUE(model.PendingAlarms().Empty());
  EXPECT_EQ(model.TakeDueAlarm(23, 59), std::nullopt);
  // This is September 3, with the day before the month. Walk lost its alarm but still repeats, and
  // Pills is gone with its whole series.
  EXPECT_EQ(Day({1996, 3, 9}), (Texts{"March 2, 1996 18:00PM Walk"}));
}

}  // namespace
