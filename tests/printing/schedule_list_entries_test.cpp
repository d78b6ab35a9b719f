// The schedule list read as the printed page's day schedule: count, order, time and title, with
// the repeating entries that fall on the day.
#include "printing/schedule_list_entries.h"

#include <gtest/gtest.h>

#include "platform/dialogs/message_box.h"
#include "schedule/schedule_list_box.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ScheduleListEntries, ReadsTheListInDisplayOrder) {
  TScheduleListBox list(nullptr);
  const ScheduleListEntries entries(list);
  EXPECT_EQ(entries.EntryCount(), 0);

  list.AddEntry({"March 7, 1996", "14:30PM", "Dentist", "bring the card", 0});
  list.AddEntry({"March 7, 1996", "09:05AM", "Breakfast", "", 1});
  ASSERT_EQ(entries.EntryCount(), 2);
  EXPECT_EQ(entries.Entry(0).time, "09:05AM");
  EXPECT_EQ(entries.Entry(0).title, "Breakfast");
  EXPECT_EQ(entries.Entry(1).time, "14:30PM");
  EXPECT_EQ(entries.Entry(1).title, "Dentist");
  // A position the list does not hold reads as an empty entry.
  EXPECT_EQ(entries.Entry(2).time, "");
}

TEST(ScheduleListEntries, APrintedDayHoldsTheRepeatingEntriesThatFallOnIt) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TableEngine engine;
  {
    ScheduleTable table(nullptr, engine);
    ASSERT_EQ(table.OpenStore(), 0);
    ASSERT_EQ(table.InsertEntry({"January 31, 1996", "08:00AM", "Rent", "", 0}), 0);
    ASSERT_EQ(table.InsertEntry({"April 30, 1996", "12:00PM", "Lunch", "", 0}), 0);
    RepeatBook book(engine);
    ASSERT_EQ(book.Open(), 0);
    ASSERT_EQ(book.Set("January 31, 1996", "08:00AM", {RepeatKind::kMonthly, std::nullopt}), 0);
  }
  TScheduleListBox list(nullptr, engine);
  list.SetupWindow();
  list.SetDate({1996, 30, 4});
  list.LoadDay();
  const ScheduleListEntries entries(list);
  ASSERT_EQ(entries.EntryCount(), 2);
  EXPECT_EQ(entries.Entry(0).time + " " + entries.Entry(0).title, "08:00AM Rent");
  EXPECT_EQ(entries.Entry(1).time + " " + entries.Entry(1).title, "12:00PM Lunch");
}

}  // namespace
