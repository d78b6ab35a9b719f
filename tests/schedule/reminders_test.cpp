// Alarms by lead time, snoozed and missed, as the schedule model keeps them: which alarms are
// pending at which minute, the stored leads across a restart and a change of key, the missed
// alarms of a closed program and of a clock that jumped, and the lead times offered.
#include "schedule/reminders.h"

#include <gtest/gtest.h>

#include "platform/system/system_clock.h"
#include "schedule/schedule_model.h"
#include "tests/schedule/schedule_seed.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

constexpr RepeatRule kDaily{RepeatKind::kDaily, std::nullopt};

// "11:45 Dentist" for each pending alarm, earliest first.
Texts Pending(const ScheduleModel& model) {
  Texts lines;
  for (const PendingAlarm& a : model.PendingAlarms().Alarms()) {
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", a.hour, a.minute);
    lines.push_back(std::string(time) + " " + a.title);
  }
  return lines;
}

Texts Titles(const std::vector<PendingAlarm>& alarms) {
  Texts titles;
  for (const PendingAlarm& a : alarms) titles.push_back(a.title);
  return titles;
}

class RemindersTest : public ::testing::Test {
 protected:
  ScopedTempCurrentDir dir;
  TableEngine engine;
  ScopedTestClock clock{{1996, 3, 7, 8, 0, 0}};
};

TEST(LeadTimes, AreNamedAndReadBackAsOffered) {
  Texts names;
  for (const int lead : kLeadTimes) names.push_back(LeadTimeName(lead));
  EXPECT_EQ(names, (Texts{"At the time", "5 minutes before", "10 minutes before",
                          "15 minutes before", "30 minutes before", "1 hour before",
                          "1 day before"}));
  EXPECT_EQ(LeadTimePhrase(15), "in 15 minutes");
  EXPECT_EQ(LeadTimePhrase(60), "in 1 hour");
  EXPECT_EQ(LeadTimePhrase(24 * 60), "in 1 day");
  const std::vector<std::pair<int, int>> nearest = {
      {-5, 0}, {0, 0}, {2, 0}, {3, 5}, {12, 10}, {13, 15}, {20, 15}, {45, 60}, {90, 60},
      {2 * 60, 60}, {13 * 60, 24 * 60}, {3 * 24 * 60, 24 * 60}};
  for (const auto& [minutes, lead] : nearest) EXPECT_EQ(NearestLeadTime(minutes), lead) << minutes;
}

TEST_F(RemindersTest, AnAlarmRingsAtItsLeadTimeAndADayAheadForTomorrowsEntry) {
  SeedEntry(engine, {"March 7, 1996", "12:00PM", "Dentist", "Bring the card", 1});
  SeedEntry(engine, {"March 8, 1996", "09:00AM", "Flight", "", 1});
  SeedEntry(engine, {"March 8, 1996", "10:00AM", "Later", "", 1});
  SeedEntry(engine, {"March 8, 1996", "00:10AM", "Night", "", 1});
  ScheduleModel model(engine);
  ASSERT_TRUE(model.Open().Ok());
  ASSERT_TRUE(model.SetLead({"March 7, 1996", "12:00PM"}, 15).Ok());
  ASSERT_TRUE(model.SetLead({"March 8, 1996", "09:00AM"}, 24 * 60).Ok());
  ASSERT_TRUE(model.SetLead({"March 8, 1996", "00:10AM"}, 30).Ok());
  EXPECT_EQ(model.SetLead({"March 8, 1996", "10:00AM"}, 7).outcome, ScheduleOutcome::kFailed);
  ASSERT_TRUE(model.RebuildAlarms().Ok());
  EXPECT_EQ(Pending(model), (Texts{"09:00 Flight", "11:45 Dentist", "23:40 Night"}));
  const PendingAlarm& dentist = model.PendingAlarms().Alarms()[1];
  EXPECT_EQ(dentist.note, "Bring the card");
  EXPECT_EQ(dentist.leadMinutes, 15);
  EXPECT_EQ(dentist.day, (CalendarDate{1996, 7, 3}));

  // The leads are kept, and go with an entry that takes another time.
  ScheduleModel again(engine);
  ASSERT_TRUE(again.Open().Ok());
  ScheduleEntry moved{"March 7, 1996", "13:00PM", "Dentist", "", 1};
  ASSERT_TRUE(again.Edit({"March 7, 1996", "12:00PM", "Dentist", "", 1}, moved, {}).Ok());
  EXPECT_EQ(again.LeadOf({moved.date, moved.time}), 15);
  EXPECT_EQ(again.LeadOf({"March 7, 1996", "12:00PM"}), 0);
  ASSERT_TRUE(again.Delete(moved).Ok());
  EXPECT_EQ(again.Reminders().Count(), 2u);
}

TEST_F(RemindersTest, ASnoozedAlarmRingsAgainAfterItsMinutesAcrossMidnight) {
  SeedEntry(engine, {"March 7, 1996", "23:55PM", "Late call", "", 1});
  clock.Set({1996, 3, 7, 23, 55, 0});
  ScheduleModel model(engine);
  ASSERT_TRUE(model.Open().Ok());
  ASSERT_TRUE(model.RebuildAlarms().Ok());
  const std::optional<PendingAlarm> rung = model.TakeDue(23, 55);
  ASSERT_TRUE(rung);
  model.Snooze(*rung, 15);
  clock.Set({1996, 3, 8, 0, 9, 0});
  ASSERT_TRUE(model.RebuildAlarms().Ok());  // the new day's rebuild keeps it
  EXPECT_EQ(model.TakeDue(0, 9), std::nullopt);
  clock.Set({1996, 3, 8, 0, 10, 0});
  const std::optional<PendingAlarm> again = model.TakeDue(0, 10);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->title, "Late call");
  EXPECT_EQ(model.TakeDue(0, 11), std::nullopt);
}

TEST_F(RemindersTest, AlarmsMissedWhileClosedOrAsleepAreTakenOnceAndOthersStayPending) {
  SeedEntry(engine, {"March 6, 1996", "22:00PM", "Yesterday", "", 1});
  SeedEntry(engine, {"March 5, 1996", "07:00AM", "Pills", "", 1}, kDaily);
  SeedEntry(engine, {"March 7, 1996", "08:30AM", "Quiet", "", 0});
  SeedEntry(engine, {"March 7, 1996", "09:30AM", "Call", "", 1});
  SeedEntry(engine, {"March 7, 1996", "11:00AM", "Lunch", "", 1});
  {
    // The first run has nothing to have missed.
    clock.Set({1996, 3, 6, 21, 0, 0});
    ScheduleModel first(engine);
    ASSERT_TRUE(first.Open().Ok());
    EXPECT_TRUE(first.TakeMissedAlarms(true).empty());
  }
  clock.Set({1996, 3, 7, 8, 0, 0});
  ScheduleModel model(engine);
  ASSERT_TRUE(model.Open().Ok());
  ASSERT_TRUE(model.RebuildAlarms().Ok());
  EXPECT_EQ(Titles(model.TakeMissedAlarms(true)), (Texts{"Yesterday", "Pills"}));
  EXPECT_TRUE(model.TakeMissedAlarms(false).empty());

  // Ticks a minute apart miss nothing; a jump of two hours takes what it passed, once, and
  // leaves the later alarm and the current minute's to the tick.
  clock.Set({1996, 3, 7, 8, 1, 0});
  EXPECT_TRUE(model.TakeMissedAlarms(false).empty());
  clock.Set({1996, 3, 7, 11, 0, 0});
  const std::vector<PendingAlarm> slept = model.TakeMissedAlarms(false);
  EXPECT_EQ(Titles(slept), Texts{"Call"});
  EXPECT_EQ(Pending(model), Texts{"11:00 Lunch"});
  EXPECT_EQ(model.TakeDueAlarm(11, 0), "Lunch");
}

}  // namespace
