// What a screen reader reads of the main window through Qt's accessibility: the month
// calendar's day with its number of entries, the clock's time, the photo's name and each entry.
#include "app/window_accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include <filesystem>

#include "app/calendar_window.h"
#include "platform/system/system_clock.h"
#include "resources/resource_init.h"
#include "tests/app/shown_window.h"
#include "tests/support/temp_dir.h"

namespace {

// Asks Qt for the accessibility interfaces of a shown calendar window's parts and compares their
// names, values and roles with the words a user should hear. The clock is fixed, a photo is put in
// the folder and two entries are added for one day; then the calendar moves to that day and is
// read again. The spoken time is also checked by itself, without a window.
QAccessibleInterface* Of(QObject* object) {
  QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
  EXPECT_NE(found, nullptr);
  return found;
}

// The date is the same for each entry, so the calendar must be moved to December 25 before the
// list can show them. An alarm of 1 is later read as "with alarm".
ScheduleEntry Entry(const char* time, const char* title, int alarm) {
  return {"December 25, 2026", time, title, "", alarm};
}

TEST(Accessibility, CalendarClockPhotoAndEntriesReadAsTheUserSeesThem) {
  InitResources();
  ScopedTempCurrentDir dir;
  // Set before the window is made, since the first day read, December 22, and the time 11:22 both
  // come from it.
  ScopedTestClock clock({2026, 12, 22, 11, 22, 0});
  std::filesystem::copy_file(std::filesystem::path(SOLVENNA_TESTDATA) / "bmp/bmpsuite/g/rgb24.bmp",
                             "alpine-lake.bmp");
  TextGadget gadget(12);
  auto window = ShownWindow(gadget);
  CalendarWindow& w = *window;
  // The afternoon entry goes in first, so the order read below has to come from sorting by time.
  // Its 14:30PM is read as 02:30PM.
  ASSERT_TRUE(w.Schedule().Add(Entry("14:30PM", "Dentist", 1), {}).Ok());
  ASSERT_TRUE(w.Schedule().Add(Entry("09:00AM", "Carols", 0), {}).Ok());

  QAccessibleInterface* calendar = Of(&w.Calendar());
  EXPECT_EQ(calendar->text(QAccessible::Name), QStringLiteral("Month calendar"));
  EXPECT_EQ(calendar->text(QAccessible::Value), QStringLiteral("Tuesday, December 22, 2026, no entries"));
  w.Calendar().SetProp(monthcal::kDay, 25);
  // The event is sent by hand after the property is set, so that the window learns of the new day
  // too.
  w.OnControlEvent(TVbxMh3dCalendar::kChildId, monthcal::kDayChanged);
  EXPECT_EQ(calendar->text(QAccessible::Value), QStringLiteral("Friday, December 25, 2026, 2 entries"));

  QAccessibleInterface* clockFace = Of(&w.Clock());
  EXPECT_EQ(clockFace->role(), QAccessible::Clock);
  EXPECT_EQ(clockFace->text(QAccessible::Value), QStringLiteral("11:22 AM"));

  QAccessibleInterface* main = Of(&w);
  QAccessibleInterface* photo = main->child(main->childCount() - 1);
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->role(), QAccessible::Graphic);
  EXPECT_EQ(photo->text(QAccessible::Name), QStringLiteral("alpine-lake.bmp"));
  // Index and parent must agree with the child lookup above, so that a reader can walk down to the
  // photo and back.
  EXPECT_EQ(main->indexOfChild(photo), main->childCount() - 1);
  EXPECT_EQ(photo->parent(), main);

  // The list (shown in style 4) reads each entry by its line, in the order listed.
  QAccessibleInterface* list = Of(&w.ScheduleList());
  QStringList read;
  for (int i = 0; i < list->childCount(); ++i) {
    const QString name = list->child(i)->text(QAccessible::Name);
    // Children without a name are passed over, so the comparison covers just the rows that say
    // something.
    if (!name.isEmpty()) read << name;
  }
  EXPECT_EQ(read, (QStringList{"09:00AM Carols", "02:30PM Dentist, with alarm"}));

  EXPECT_EQ(EntryCountText(1), "1 entry");
}

TEST(Accessibility, TheClockReadsTwelveHourTimes) {
  // The cases sit at the edges: hour 0 is spoken as 12 AM and hour 12 as 12 PM, 23 becomes 11, a
  // one-digit hour gets no leading zero, and minute 5 keeps two digits.
  struct Case {
    int hour, minute;
    const char* spoken;
  } cases[] = {{0, 5, "12:05 AM"}, {9, 30, "9:30 AM"}, {12, 0, "12:00 PM"}, {23, 59, "11:59 PM"}};
  for (const Case& c : cases) EXPECT_EQ(AnalogClockControl::SpokenTime(c.hour, c.minute), c.spoken);
}

}  // namespace
