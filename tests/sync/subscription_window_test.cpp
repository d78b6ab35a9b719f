// Subscribed calendars in the window: fetched at start and shown in the day's schedule list as
// read-only lines marked subscribed, and added and removed in Sync, Subscribe....
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "app/calendar_window.h"
#include "app/sync_center.h"
#include "app/sync_subscriptions_dialog.h"
#include "platform/system/frame_window.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "resources/commands.h"
#include "resources/resource_init.h"
#include "schedule/schedule_list_box.h"
#include "schedule/schedule_model.h"
#include "tests/support/temp_dir.h"
#include "tests/sync/dav_servers.h"

namespace {

using Texts = std::vector<std::string>;

// Two events, one timed and one all-day. The weekly rule has no end and starts on Monday, March 2,
// 2026, so Chess club falls on March 2, 9, 16, 23 and 30, while Spring falls on the 20th alone.
const QByteArray kFeed =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:club@test\r\nDTSTART:20260302T190000\r\nRRULE:FREQ=WEEKLY\r\n"
    "SUMMARY:Chess club\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:spring@test\r\nDTSTART;VALUE=DATE:20260320\r\n"
    "SUMMARY:Spring\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// Reads the rows from top to bottom, so comparing the result with an expected Texts checks the
// number and order of lines as well as their wording; an empty list gives an empty Texts.
Texts ItemTexts(const QListWidget& list) {
  Texts texts;
  for (int i = 0; i < list.count(); ++i) texts.push_back(list.item(i)->text().toStdString());
  return texts;
}

}  // namespace

TEST(SubscriptionWindow, AFeedIsFetchedAtStartAndListedReadOnly) {
  InitResources();
  ScopedTempCurrentDir dir;
  ScopedTestClock clock({2026, 3, 9, 10, 0, 0});  // a Monday
  MessageBoxRecorder messages;
  FakeHttpServer server([](const FakeRequest&) { return HttpAnswer(200, kFeed, {}, "text/calendar"); });
  {
    // The subscription is stored before the window is built, because the fetch under test is the
    // one made at start. The block ends this store's life before the window exists.
    SubscriptionStore store;
    std::string error;
    ASSERT_TRUE(store.Open(kSubscriptionsFileName, error)) << error;
    ASSERT_TRUE(store.Add(server.At("/club.ics").toString().toStdString()));
  }
  TextGadget gadget(12);
  CalendarWindow window(nullptr, &gadget);
  window.SetUp();
  TScheduleListBox& list = window.ScheduleList();
  // The answer arrives through the event loop, which qWaitFor keeps running for up to 20 seconds.
  // A failure has to stop the test here, since item(0) would be null below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.count() > 0; }, 20000))
      << "the list shows the feed once it is read";
  EXPECT_EQ(ItemTexts(list), Texts{"07:00PM Chess club (subscribed)"});
  EXPECT_EQ(list.GetEntryCount(), 0) << "no entry of the schedule";
  // Five Mondays of the weekly event, 2 + 7n, and the 20th for the all-day one.
  for (const int day : {2, 9, 16, 20, 23, 30}) {
    EXPECT_TRUE(window.Calendar().IsMarked(QDate(2026, 3, day))) << "a feed's day is marked: " << day;
  }
  EXPECT_FALSE(window.Calendar().IsMarked(QDate(2026, 3, 10)));
  EXPECT_FALSE(list.item(0)->flags() & Qt::ItemIsSelectable);
  list.setCurrentRow(0);
  EXPECT_EQ(list.SelectedPosition(), -1) << "a subscribed event cannot be edited or deleted";
  ScheduleEntry stored;
  // Looks up the very date and time at which the list shows Chess club.
  EXPECT_FALSE(window.Schedule().ReadEntry({"March 9, 2026", "07:00PM"}, stored).Ok())
      << "nothing of the feed is stored as an entry";
  EXPECT_EQ(server.Requests().size(), 1);
  EXPECT_EQ(messages.Texts(), Texts{});

  // Row 0, the subscribed line, is still the current one. No box had been shown up to here, so the
  // one expected next comes from this command.
  window.OnCommand(cmd::kDeleteSchedule);
  EXPECT_EQ(messages.Texts(), Texts{kSubscribedReadOnlyMessage}) << "Delete refuses it and says why";
}

TEST(SubscriptionWindow, ADoubleClickOnASubscribedLineSaysWhyAndEditsNothing) {
  InitResources();
  ScopedTempCurrentDir dir;
  ScopedTestClock clock({2026, 3, 9, 10, 0, 0});
  MessageBoxRecorder messages;
  FakeHttpServer server([](const FakeRequest&) { return HttpAnswer(200, kFeed, {}, "text/calendar"); });
  {
    SubscriptionStore store;
    std::string error;
    ASSERT_TRUE(store.Open(kSubscriptionsFileName, error)) << error;
    ASSERT_TRUE(store.Add(server.At("/club.ics").toString().toStdString()));
  }
  TextGadget gadget(12);
  CalendarWindow window(nullptr, &gadget);
  window.SetUp();
  ASSERT_TRUE(window.Schedule()
                  .Add({.date = "March 9, 2026", .time = "08:00AM", .title = "Walk"}, {})
                  .Ok());
  TScheduleListBox& list = window.ScheduleList();
  // The entry went straight into the model, so the list is told to read the day again.
  list.LoadDay();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.count() == 2; }, 20000));
  ASSERT_EQ(ItemTexts(list)[1], "07:00PM Chess club (subscribed)");
  list.resize(300, 200);
  list.show();
  // The stored entry is selected while the click lands on the line below it. A handler that acted
  // on the selection instead of the clicked line would open Walk for editing.
  list.setCurrentRow(0);
  ASSERT_EQ(list.SelectedPosition(), 0);

  // An input dialog opened by mistake is closed, and seen.
  bool dialogOpened = false;
  // Set before the click, since a modal dialog could keep mouseDClick from returning; the timer
  // still fires inside the dialog's own event loop.
  QTimer::singleShot(1000, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      dialogOpened = true;
      modal->close();
    }
  });
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
  // Outlasts the 1000 ms timer, so its check has run before dialogOpened is read.
  QTest::qWait(1200);
  EXPECT_FALSE(dialogOpened) << "the selected entry is not edited";
  EXPECT_EQ(messages.Texts(), Texts{kSubscribedReadOnlyMessage});
}

TEST(SubscriptionWindow, SubscribeAddsAFeedAndRemoveTakesItsEventsAway) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder messages;
  FakeHttpServer server([](const FakeRequest&) { return HttpAnswer(200, kFeed, {}, "text/calendar"); });
  ScheduleModel model;
  ASSERT_TRUE(model.Open().Ok());
  Settings settings;
  SyncCenter center(model, settings.sync, false);
  center.Start({.year = 2026, .day = 9, .month = 3});
  SubscriptionsDialog dialog(nullptr, center);

  dialog.Address().setText("http://example.org/club.ics");
  dialog.SubscribeButton().click();
  EXPECT_EQ(dialog.List().count(), 0);
  EXPECT_FALSE(dialog.Status().text().isEmpty()) << "plain http off this machine is refused";

  dialog.Address().setText(server.At("/club.ics").toString());
  dialog.SubscribeButton().click();
  ASSERT_EQ(dialog.List().count(), 1);
  // The row is there right after the click, but its text names the events only once the feed has
  // been read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.List().item(0)->text().contains("events"); }, 20000));
  // Counts the feed's events, not their occurrences: the weekly one counts once.
  EXPECT_EQ(ItemTexts(dialog.List()), Texts{server.At("/club.ics").toString().toStdString() + ": 2 events."});
  // March 20 is a Friday, so only Spring is due; having no time of day, it is listed at 12:00AM.
  EXPECT_EQ(center.SubscribedLinesOn({.year = 2026, .day = 20, .month = 3}),
            (Texts{"12:00AM Spring (subscribed)"}));

  dialog.Address().setText(server.At("/club.ics").toString());
  dialog.SubscribeButton().click();
  EXPECT_EQ(dialog.List().count(), 1) << "an address is subscribed once";

  // Remove needs a current row to act on.
  dialog.List().setCurrentRow(0);
  dialog.RemoveButton().click();
  EXPECT_EQ(dialog.List().count(), 0);
  // The same day that listed Spring above is now empty, so the events left the center too, not
  // just the dialog's row.
  EXPECT_EQ(center.SubscribedLinesOn({.year = 2026, .day = 20, .month = 3}), Texts{});
}
