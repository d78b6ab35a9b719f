// Birthdays of the address book in the window's schedule list: on the contact's day every year,
// after the day's entries, with the age when the year is known; read-only and never stored.
#include "app/birthday_entries.h"

#include <gtest/gtest.h>

#include <QListWidgetItem>

#include "addressbook/address_table.h"
#include "app/calendar_window.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "resources/resource_init.h"
#include "tests/support/sqlite_rows.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

Texts ItemTexts(const TScheduleListBox& list) {
  Texts texts;
  for (int i = 0; i < list.count(); ++i) texts.push_back(list.item(i)->text().toStdString());
  return texts;
}

// A birthday is written "1986-03-14" with a year, "--03-15" when the year is unknown, and as an
// empty string when there is none.
struct Contact {
  const char* name;
  const char* birthday;
};

// The store is opened without a path and lands in the current folder, so the caller must already
// hold a ScopedTempCurrentDir. An ASSERT that fails here leaves only this helper; the test itself
// runs on.
void StoreContacts(std::initializer_list<Contact> contacts) {
  AddressStore store(SharedTableEngine());
  ASSERT_TRUE(store.OpenAddressStore().Done());
  for (const Contact& contact : contacts) {
    AddressRecord record;
    record[AddressField::kName] = contact.name;
    record.more.birthday = contact.birthday;
    ASSERT_TRUE(store.InsertAddress(record).Done());
  }
}

TEST(BirthdayEntries, ShowInTheDaysScheduleListReadOnlyAndUnstored) {
  InitResources();
  ScopedTempCurrentDir dir;
  ScopedTestClock clock({2026, 3, 14, 10, 0, 0});
  MessageBoxRecorder messages;
  StoreContacts({{"Ana Lopez", "1986-03-14"}, {"Bo", "--03-15"}});
  TextGadget gadget(12);
  CalendarWindow window(nullptr, &gadget);
  window.SetUp();
  TScheduleListBox& list = window.ScheduleList();
  // The entry count covers stored schedule entries only, so it stays 0 although the list shows one
  // row for the birthday.
  EXPECT_EQ(list.GetEntryCount(), 0);
  // The age is that of the listed year: 2026 - 1986 = 40.
  EXPECT_EQ(ItemTexts(list), Texts{"Birthday: Ana Lopez (40)"});
  EXPECT_FALSE(list.item(0)->flags() & Qt::ItemIsSelectable);
  // Making the row current is not enough to select it, so the position stays -1.
  list.setCurrentRow(0);
  EXPECT_EQ(list.SelectedPosition(), -1) << "a birthday cannot be edited or deleted";

  // CalendarDate is written year, day, month, unlike the year, month, day of SystemDateTime. The
  // contact listed here has no birth year, so its line carries no age.
  list.SetDate({2027, 15, 3});  // March 15
  list.LoadDay();
  EXPECT_EQ(ItemTexts(list), Texts{"Birthday: Bo"});
  // Rows are counted in the database file itself, which would reveal a birthday written there as
  // an entry.
  EXPECT_EQ(QueryRows("schedule.db", "SELECT count(*) FROM schedule"), Texts{"0"});
  EXPECT_EQ(messages.Texts(), Texts{});
}

TEST(BirthdayEntries, AreMarkedInTheMonthCalendarOfEachYear) {
  InitResources();
  ScopedTempCurrentDir dir;
  ScopedTestClock clock({2026, 2, 10, 10, 0, 0});
  MessageBoxRecorder messages;
  // Each contact stands for one rule: a plain date, February 29, a birth year still to come, a
  // date without a year, and no birthday at all.
  StoreContacts({{"Ana Lopez", "1986-02-14"},
                 {"Leap Day", "2000-02-29"},
                 {"Not Born Yet", "2027-02-03"},
                 {"No Year", "--03-15"},
                 {"No Birthday", ""}});
  TextGadget gadget(12);
  CalendarWindow window(nullptr, &gadget);
  window.SetUp();
  TVbxMh3dCalendar& calendar = window.Calendar();
  EXPECT_TRUE(calendar.IsMarked(QDate(2026, 2, 14)));
  EXPECT_TRUE(calendar.IsMarked(QDate(2026, 2, 28))) << "February 29 in a common year";
  EXPECT_FALSE(calendar.IsMarked(QDate(2026, 2, 3))) << "before the year of birth";
  EXPECT_FALSE(calendar.IsMarked(QDate(2026, 2, 15)));
  calendar.StepMonth(1);
  EXPECT_TRUE(calendar.IsMarked(QDate(2026, 3, 15)));
  EXPECT_FALSE(calendar.IsMarked(QDate(2026, 3, 14)));
  // Eleven steps on from March 2026 lead to February 2027, the same month as at the start but a
  // year later. February 3 was unmarked in 2026 and is marked now, since the contact is born in
  // 2027.
  calendar.StepMonth(11);
  EXPECT_TRUE(calendar.IsMarked(QDate(2027, 2, 3)));
  EXPECT_TRUE(calendar.IsMarked(QDate(2027, 2, 14)));
  EXPECT_FALSE(calendar.IsMarked(QDate(2027, 2, 15)));
  EXPECT_EQ(messages.Texts(), Texts{});
}

// The birthdays are kept between days for speed; a change of the book shows on the next listing,
// even one that leaves the table's file the same size within the same second.
TEST(BirthdayEntries, FollowEachChangeOfTheBook) {
  ScopedTempCurrentDir dir;
  TableEngine& engine = SharedTableEngine();
  EXPECT_EQ(BirthdayLinesOf(engine, {2026, 14, 3}), Texts{}) << "no book";
  StoreContacts({{"Ana Lopez", "1986-03-14"}});
  EXPECT_EQ(BirthdayLinesOf(engine, {2026, 14, 3}), Texts{"Birthday: Ana Lopez (40)"});
  AddressStore store(engine);
  ASSERT_TRUE(store.OpenAddressStore().Done());
  // Finding a contact makes it the current one, which the update and the delete below act on.
  ASSERT_EQ(store.FindAddressByKey("Ana Lopez").outcome, AddressOutcome::kFound);
  AddressRecord ana;
  ana[AddressField::kName] = "Ana Lopez";
  // Only one digit changes, so the new text is as long as the old one and the file's size gives no
  // hint of the change.
  ana.more.birthday = "1986-03-15";
  ASSERT_TRUE(store.UpdateCurrentAddress(ana).Done());
  EXPECT_EQ(BirthdayLinesOf(engine, {2026, 14, 3}), Texts{});
  EXPECT_EQ(BirthdayLinesOf(engine, {2026, 15, 3}), Texts{"Birthday: Ana Lopez (40)"});
  ASSERT_EQ(store.FindAddressByKey("Ana Lopez").outcome, AddressOutcome::kFound);
  ASSERT_TRUE(store.DeleteCurrentAddress().Done());
  EXPECT_EQ(BirthdayLinesOf(engine, {2026, 15, 3}), Texts{});
  ASSERT_TRUE(store.CloseAddressStore().Done());
  // Another folder's book is its own.
  {
    // The engine stays the same while the current folder changes, so birthdays kept for the first
    // folder must not show up here. When the block ends the first folder is current again, and its
    // book is empty since the delete.
    ScopedTempCurrentDir other;
    StoreContacts({{"Bo", "--03-15"}});
    EXPECT_EQ(BirthdayLinesOf(engine, {2026, 15, 3}), Texts{"Birthday: Bo"});
  }
  EXPECT_EQ(BirthdayLinesOf(engine, {2026, 15, 3}), Texts{});
}

// 2026 has no February 29, so the contact born on that day is listed on the 28th, between the
// other two by name. 2028 has one, so the 28th loses that line and the 29th gains it, with the age
// 2028 - 2000 = 28.
TEST(BirthdayEntries, FebruaryTwentyNinthJoinsTheTwentyEighthInNameOrder) {
  ScopedTempCurrentDir dir;
  StoreContacts({{"Ana", "2000-02-28"}, {"Bo", "2000-02-29"}, {"Cy", "--02-28"}});
  EXPECT_EQ(BirthdayLinesOf(SharedTableEngine(), {2026, 28, 2}),
            (Texts{"Birthday: Ana (26)", "Birthday: Bo (26)", "Birthday: Cy"}));
  EXPECT_EQ(BirthdayLinesOf(SharedTableEngine(), {2028, 28, 2}),
            (Texts{"Birthday: Ana (28)", "Birthday: Cy"}));
  EXPECT_EQ(BirthdayLinesOf(SharedTableEngine(), {2028, 29, 2}), Texts{"Birthday: Bo (28)"});
}

}  // namespace
