// The day list marks its repeating entries with an arrow at the right end of their lines, and
// only those: a series' own first day and its later days alike.
#include "schedule/repeat_mark.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "schedule/schedule_list_box.h"
#include "tests/support/temp_dir.h"

namespace {

// The pixels of ink (neither the list's grey nor white) in the right end of a list item.
int InkAtTheRightEnd(const QImage& shot, const QRect& item) {
  int ink = 0;
  for (int y = item.top(); y <= item.bottom(); ++y) {
    for (int x = item.right() - 24; x <= item.right(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      ink += c != QColor(192, 192, 192) && c != QColor(255, 255, 255) ? 1 : 0;
    }
  }
  return ink;
}

TEST(RepeatMark, TheDayListMarksTheEntriesOfASeries) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  ScopedTestClock clock({2026, 12, 22, 8, 0, 0});
  TableEngine engine;
  ScheduleModel model(engine);
  TScheduleListBox list(nullptr, model);
  list.SetupWindow();
  ASSERT_TRUE(model.Add({"December 21, 2026", "08:00AM", "Swim", "", 0},
                        {RepeatKind::kDaily, std::nullopt}).Ok());
  ASSERT_TRUE(model.Add({"December 22, 2026", "09:00AM", "Dentist", "", 1}, {}).Ok());
  ASSERT_TRUE(model.Add({"December 22, 2026", "10:00AM", "Choir", "", 0},
                        {RepeatKind::kWeekly, std::nullopt}).Ok());
  list.SetDate({2026, 22, 12});
  list.ClearEntries();
  list.LoadDay();
  list.resize(240, 160);
  list.show();
  ASSERT_EQ(list.GetEntryCount(), 3);
  const QImage shot = list.viewport()->grab().toImage();
  // A later day of a daily series, an entry of its own, the first day of a weekly series.
  EXPECT_GT(InkAtTheRightEnd(shot, list.visualItemRect(list.item(0))), 5);
  EXPECT_EQ(InkAtTheRightEnd(shot, list.visualItemRect(list.item(1))), 0);
  EXPECT_GT(InkAtTheRightEnd(shot, list.visualItemRect(list.item(2))), 5);
  // The items keep their stored texts.
  EXPECT_EQ(list.item(0)->text(), QStringLiteral("08:00AM"));
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
