// The schedule model read as the printed page's day schedule: count, order, time and title,
// with the repeating entries that fall on the day, from the window's list and from the folder's
// tables alone (as the page printer without the window reads them).
#include "printing/schedule_list_entries.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dialogs/message_box.h"
#include "schedule/schedule_list_box.h"
#include "schedule/schedule_model.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

Texts Printed(const DaySchedule& day) {
  Texts lines;
  for (int i = 0; i < day.EntryCount(); ++i) {
    lines.push_back(day.Entry(i).time + " " + day.Entry(i).title);
  }
  return lines;
}

class ScheduleListEntriesTest : public ::testing::Test {
 protected:
  void Seed(const ScheduleEntry& entry, const RepeatRule& rule = {}) {
    ScheduleTable table(engine);
    ASSERT_EQ(table.OpenStore(), table_result::kOk);
    ASSERT_EQ(table.InsertEntry(entry), table_result::kOk);
    RepeatBook book(engine);
    ASSERT_EQ(book.Open(), table_result::kOk);
    ASSERT_EQ(book.Set(entry.date, entry.time, rule), table_result::kOk);
  }

  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TableEngine engine;
};

TEST_F(ScheduleListEntriesTest, APrintedDayIsTheListsDayInDisplayOrderWithItsRepeats) {
  Seed({"January 31, 1996", "08:00AM", "Rent", "", 0}, {RepeatKind::kMonthly, std::nullopt});
  Seed({"April 30, 1996", "14:30PM", "Dentist", "bring the card", 1});
  Seed({"April 30, 1996", "12:00PM", "Lunch", "", 0});
  ScheduleModel model(engine);
  TScheduleListBox list(nullptr, model);
  list.SetupWindow();
  list.SetDate({1996, 30, 4});
  list.LoadDay();
  const ScheduleListEntries entries(list);
  EXPECT_EQ(Printed(entries), (Texts{"08:00AM Rent", "12:00PM Lunch", "14:30PM Dentist"}));
  // A position the day does not hold reads as an empty entry.
  EXPECT_EQ(entries.Entry(3).time, "");
  EXPECT_EQ(entries.Entry(-1).title, "");
  EXPECT_EQ(Printed(ScheduleListEntries(model, {1996, 29, 4})), Texts{});
  EXPECT_TRUE(boxes.Shown().empty());
}

// The page printed without the window once left out every repeating entry of later days.
TEST_F(ScheduleListEntriesTest, TheFoldersDayScheduleHoldsAWeeklyEntryOnItsLaterDays) {
  Seed({"January 5, 2026", "18:00PM", "Choir", "", 0}, {RepeatKind::kWeekly, std::nullopt});
  Seed({"January 12, 2026", "09:00AM", "Dentist", "", 1});
  EXPECT_EQ(Printed(FolderDaySchedule({2026, 5, 1}, engine)), Texts{"18:00PM Choir"});
  EXPECT_EQ(Printed(FolderDaySchedule({2026, 12, 1}, engine)),
            (Texts{"09:00AM Dentist", "18:00PM Choir"}));
  EXPECT_EQ(Printed(FolderDaySchedule({2026, 13, 1}, engine)), Texts{});
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ScheduleListEntriesTest, AFolderWithoutAScheduleTablePrintsNoneAndMakesNone) {
  EXPECT_EQ(FolderDaySchedule({2026, 12, 1}, engine).EntryCount(), 0);
  EXPECT_FALSE(std::filesystem::exists("schedule.db"));
}

}  // namespace
