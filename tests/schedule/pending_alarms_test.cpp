// Today's pending alarms: time order, alarms already past, removal of the first match, and
// when the earliest one is due.
#include <gtest/gtest.h>

#include "schedule/pending_alarms.h"

namespace {

std::vector<std::string> Titles(const PendingAlarmList& list) {
  std::vector<std::string> titles;
  for (const PendingAlarm& a : list.Alarms()) titles.push_back(a.title);
  return titles;
}

// The last two arguments of Add are the current hour and minute. With a reading of 10:00, the
// 09:00 alarm is dropped and the one at exactly 10:00 stays, so it can still ring in this minute.
TEST(PendingAlarmList, KeepsTimeOrderAndDropsWhatIsPastButNotTheCurrentMinute) {
  PendingAlarmList list;
  list.Add("14:30PM", "dentist", 10, 0);
  list.Add("09:00AM", "gone", 10, 0);
  list.Add("10:00AM", "now", 10, 0);
  list.Add("23:59PM", "late", 10, 0);
  list.Add("12:00PM", "noon", 10, 0);
  EXPECT_EQ(Titles(list), (std::vector<std::string>{"now", "noon", "dentist", "late"}));
  EXPECT_EQ(list.Alarms()[0], (PendingAlarm{10, 0, 0, "now"}));
  // The third field is the PM flag read from the suffix, while the hour stays on the 24-hour
  // scale: 12:00PM gives 12, 0, 1.
  EXPECT_EQ(list.Alarms()[1], (PendingAlarm{12, 0, 1, "noon"}));
}

TEST(PendingAlarmList, AnAlarmAtAnExistingTimeGoesBeforeIt) {
  PendingAlarmList list;
  list.Add("11:00AM", "first", 8, 0);
  list.Add("11:00AM", "second", 8, 0);
  EXPECT_EQ(Titles(list), (std::vector<std::string>{"second", "first"}));
}

TEST(PendingAlarmList, TimeTextsThatDoNotReadAsATimeAddNothingAndTitlesAreCut) {
  PendingAlarmList list;
  list.Add("", "empty", 0, 0);
  list.Add("soon", "word", 0, 0);
  // The shape is right but an hour of 30 is out of range, so it is refused like plain words.
  list.Add("30:00PM", "hour", 0, 0);
  EXPECT_TRUE(list.Empty());
  list.Add("01:00AM", std::string(100, 't'), 0, 0);
  // A title of 100 characters keeps its first 79.
  EXPECT_EQ(list.Alarms()[0].title, std::string(79, 't'));
}

TEST(PendingAlarmList, RemoveTakesTheFirstAlarmWithAllThreeEqual) {
  PendingAlarmList list;
  list.Add("15:00PM", "a", 0, 0);
  list.Add("15:00PM", "b", 0, 0);
  list.Add("16:00PM", "c", 0, 0);
  list.Remove(15, 0, 0);  // the PM flag differs: nothing
  EXPECT_EQ(Titles(list), (std::vector<std::string>{"b", "a", "c"}));
  list.Remove(15, 0, 1);
  EXPECT_EQ(Titles(list), (std::vector<std::string>{"a", "c"}));
  list.Remove(17, 0, 1);
  EXPECT_EQ(Titles(list), (std::vector<std::string>{"a", "c"}));
}

TEST(PendingAlarmList, DueWhenTheEarliestTimeIsNotAfterTheReading) {
  PendingAlarmList list;
  EXPECT_EQ(list.Due(23, 59), std::nullopt);
  list.Add("14:30PM", "dentist", 0, 0);
  EXPECT_EQ(list.Due(14, 29), std::nullopt);
  // Hours are compared before minutes: 45 is past 30, yet 13:45 is still before 14:30.
  EXPECT_EQ(list.Due(13, 45), std::nullopt);
  EXPECT_EQ(list.Due(14, 30), "dentist");
  // Due leaves the alarm in the list, so a late reading finds it again until RemoveEarliest takes
  // it.
  EXPECT_EQ(list.Due(15, 10), "dentist");
  list.RemoveEarliest();
  EXPECT_TRUE(list.Empty());
  // Removing from an empty list is allowed and changes nothing.
  list.RemoveEarliest();
  EXPECT_TRUE(list.Empty());
}

}  // namespace
