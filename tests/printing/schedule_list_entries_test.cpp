// The schedule list read as the printed page's day schedule: count, order, time and title.
#include "printing/schedule_list_entries.h"

#include <gtest/gtest.h>

#include "schedule/schedule_list_box.h"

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

}  // namespace
