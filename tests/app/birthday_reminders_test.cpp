// Birthday reminders as the window rings them on its own clock timer (short ticks, the
// settable clock): the lead's text with the age of the birthday's year, a snooze that rings it
// again, the reminders missed while the program was closed among the schedule's missed alarms,
// and the days a lead falls on around February 29 and the turn of the year.
#include "app/birthday_reminders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "addressbook/address_table.h"
#include "app/calendar_window.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "resources/resource_init.h"
#include "schedule/alarm_dialog.h"
#include "schedule/schedule_table.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

// The day is fixed at December 22, 2026; the tests move only the time within it.
SystemDateTime At(int hour, int minute) { return {2026, 12, 22, hour, minute, 0}; }

// Members are destroyed in reverse order, so the window goes before the gadget it points to, and
// before the test clock and the temporary folder it works in.
class BirthdayRemindersTest : public ::testing::Test {
 protected:
  BirthdayRemindersTest() { InitResources(); }

  // The contact goes in first because the reminder is kept under its name. The store is opened and
  // closed within each call, so a test can seed several contacts before it starts the window.
  void Seed(const std::string& name, const std::string& birthday, int daysBefore) {
    AddressStore store;
    ASSERT_TRUE(store.OpenAddressStore().Done());
    AddressRecord record;
    record[AddressField::kName] = name;
    record.more.birthday = birthday;
    ASSERT_TRUE(store.InsertAddress(record).Done());
    ASSERT_TRUE(store.KeepBirthdayReminder(name, daysBefore).Done());
    ASSERT_TRUE(store.CloseAddressStore().Done());
  }

  // A window ticking every 20 ms, as the program's is every 30 s.
  void Start() {
    window = std::make_unique<CalendarWindow>(nullptr, &gadget);
    window->SetUp(20);
    window->show();
  }

  // Runs the event loop for ms, or until notices reach count; each notice that opens is kept
  // and handed to answer, which ends it.
  void Run(int ms, const std::function<void(TAlarmDialog&)>& answer, std::size_t count = 0) {
    QTimer watch;
    // The timer's handler runs from whichever event loop is active, so it also sees a notice while
    // that notice waits for its answer.
    QObject::connect(&watch, &QTimer::timeout, [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* notice = dynamic_cast<TAlarmDialog*>(top);
        // A QPointer turns null when its dialog is destroyed, so a later notice at the same
        // address is still taken as new.
        if (!notice || !notice->isVisible() ||
            std::find(open.begin(), open.end(), notice) != open.end()) {
          continue;
        }
        // Text and buttons are read before the answer, which may end the notice. It also joins the
        // open list first, so an answer can count itself among the open ones.
        texts.push_back(notice->ControlText(alarm_dialog::kText));
        snoozable.push_back(notice->Control(alarm_dialog::kSnooze5)->isVisible());
        open.emplace_back(notice);
        answer(*notice);
      }
    });
    watch.start(5);
    QElapsedTimer elapsed;
    elapsed.start();
    // The count covers all notices since the test began, not just those of this call: after two
    // notices, a count of 3 waits for one more. A count of 0 runs the full time, which is how the
    // tests show that nothing rings.
    while (elapsed.elapsed() < ms && (count == 0 || texts.size() < count)) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }

  ScopedTempCurrentDir dir;
  ScopedTestClock clock{At(8, 0)};
  MessageBoxRecorder messages;
  TextGadget gadget{12};
  std::unique_ptr<CalendarWindow> window;
  std::vector<QPointer<TAlarmDialog>> open;
  Texts texts;
  std::vector<bool> snoozable;
};

const auto kOk = [](TAlarmDialog& n) { n.Command(alarm_dialog::kOkButton); };

// At 9:00 on the 22nd two reminders are due: the birthday on the 23rd with a lead of 1 day, and
// the one on the day itself. The one on the 25th with a lead of 2 days belongs to the 23rd and
// must stay silent. The age is 2026 - 1984 = 42.
TEST_F(BirthdayRemindersTest, RingAtNineWithTheirLeadAndASnoozeRingsAgain) {
  Seed("Ana Lopez", "1984-12-23", 1);
  Seed("Ben", "--12-22", 0);
  Seed("Cem", "1990-12-25", 2);  // on the 23rd
  clock.Set(At(8, 59));
  Start();
  Run(150, kOk);
  EXPECT_EQ(texts, Texts{}) << "nothing before 9:00";

  clock.Set(At(9, 0));
  Run(3000, [](TAlarmDialog& n) {
        // Only a notice with a lead begins with "in", so that one is snoozed and the birthday of
        // the day itself is ended.
        n.Command(n.ControlText(alarm_dialog::kText).starts_with("in") ? alarm_dialog::kSnooze5
                                                                        : alarm_dialog::kOkButton);
      }, 2);
  // Both open at once, cascaded; which one the watch sees first is the window system's.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (Texts{"Birthday: Ben", "in 1 day: Birthday: Ana Lopez (42)"}));
  EXPECT_EQ(snoozable, (std::vector<bool>{true, true}));

  clock.Set(At(9, 4));
  Run(150, kOk);
  EXPECT_EQ(texts.size(), 2u) << "a snooze of 5 minutes waits 5 minutes";
  // The snooze taken at 9:00 is due at 9:05. It repeats the same text, and the run at 9:30 shows
  // that OK ended it for good.
  clock.Set(At(9, 5));
  Run(3000, kOk, 3);
  clock.Set(At(9, 30));
  Run(150, kOk);
  EXPECT_EQ(texts, (Texts{"Birthday: Ben", "in 1 day: Birthday: Ana Lopez (42)",
                          "in 1 day: Birthday: Ana Lopez (42)"}));
}

TEST_F(BirthdayRemindersTest, AReminderAndAScheduleAlarmOfTheSameMinuteOpenCascaded) {
  ScheduleTable schedule;
  ASSERT_EQ(schedule.OpenStore(), 0);
  ASSERT_EQ(schedule.InsertEntry({"December 22, 2026", "09:00AM", "Standup", "", 1}), 0);
  schedule.CloseStore();
  Seed("Ben", "--12-22", 0);
  clock.Set(At(8, 59));
  Start();
  Run(100, kOk);
  clock.Set(At(9, 0));
  // Both stay open until the second comes, which ends them.
  std::vector<QPoint> at;
  // The first notice is left open by returning early. When the second arrives both are in the open
  // list and both are ended, so neither keeps its loop running.
  Run(3000, [&](TAlarmDialog& n) {
        at.push_back(n.pos());
        if (open.size() < 2) return;
        for (const QPointer<TAlarmDialog>& notice : open) {
          if (notice) notice->Command(alarm_dialog::kOkButton);
        }
      }, 2);
  std::vector<std::string> sorted = texts;
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(sorted, (Texts{"09:00AM : Standup", "Birthday: Ben"}));
  ASSERT_EQ(at.size(), 2u);
  const QPoint offset = at[1] - at[0];
  // The watch may see the two in either order, so the offset can be (24, 24) or (-24, -24). The
  // Manhattan length is 24 + 24 = 48 both ways.
  EXPECT_EQ(offset.manhattanLength(), 48) << "the second notice opens over the first";
}

TEST_F(BirthdayRemindersTest, OnesMissedWhileClosedJoinTheScheduleMissedAlarmsInTimeOrder) {
  ScheduleTable schedule;
  ASSERT_EQ(schedule.OpenStore(), 0);
  ASSERT_EQ(schedule.InsertEntry({"December 22, 2026", "08:30AM", "Call", "", 1}), 0);
  ASSERT_EQ(schedule.InsertEntry({"December 22, 2026", "10:00AM", "Meeting", "", 1}), 0);
  schedule.CloseStore();
  Seed("Ana Lopez", "1984-12-29", 7);
  // The first window runs at 8:00, before anything is due, and is then closed. All that falls
  // between 8:00 and the next start at 11:00 therefore counts as missed.
  Start();
  Run(100, kOk);
  window.reset();

  clock.Set(At(11, 0));
  Start();
  // The reminder for December 29 with a lead of 7 days falls on the 22nd at 9:00, between the
  // alarms of 8:30 and 10:00, so a list that simply appended birthdays would fail here. The
  // further run shows that no second notice follows.
  Run(3000, kOk, 1);
  Run(150, kOk);
  EXPECT_EQ(texts, Texts{"Missed alarms:\n"
                         "December 22, 2026 08:30AM Call\n"
                         "December 22, 2026 09:00AM in 1 week: Birthday: Ana Lopez (42)\n"
                         "December 22, 2026 10:00AM Meeting"});
}

std::int64_t Minute(int year, int month, int day, int hour) {
  // The casts are needed because braces do not allow an int variable to narrow to the date's small
  // fields. The order is year, day, month.
  return MinuteNumber({std::int16_t(year), std::uint8_t(day), std::uint8_t(month)}, hour, 0);
}

TEST(BirthdayRings, FallOnTheDayTheirLeadNamesAtNine) {
  struct Case {
    const char* what;
    // Written year, month, day, unlike CalendarDate; a year of 0 means unknown, and the notice
    // then has no age.
    Birthday birthday;
    int daysBefore;
    // The span excludes its first minute and includes its last: a ring at 9:00 is found when upTo
    // is 9:00, but not when after is 9:00. Spans that follow one another thus ring it once.
    std::int64_t after, upTo;
    Texts rings;  // the day rung and the notice
  };
  // In the first case January 3, 2027 less 7 days is December 27, 2026, while the age is counted
  // for the birthday's own year: 2027 - 1990 = 37. In the last two, January 10 is dropped when the
  // span ends on March 1 but kept when it ends on February 1.
  const Case cases[] = {
      {"a week before, over the new year, with the age of the birthday's year",
       {1990, 1, 3}, 7, Minute(2026, 12, 20, 0), Minute(2027, 1, 10, 0),
       {"December 27, 2026 in 1 week: Birthday: Ana (37)"}},
      {"February 29 is kept on the 28th of a common year", {2000, 2, 29}, 1,
       Minute(2027, 2, 10, 0), Minute(2027, 3, 5, 0),
       {"February 27, 2027 in 1 day: Birthday: Ana (27)"}},
      {"and on the 29th of a leap year", {2000, 2, 29}, 2, Minute(2028, 2, 10, 0),
       Minute(2028, 3, 5, 0), {"February 27, 2028 in 2 days: Birthday: Ana (28)"}},
      {"9:00 itself is the last minute looked at", {0, 5, 1}, 0, Minute(2027, 4, 30, 9),
       Minute(2027, 5, 1, 9), {"May 1, 2027 Birthday: Ana"}},
      {"and after it nothing", {0, 5, 1}, 0, Minute(2027, 5, 1, 9), Minute(2027, 5, 2, 8), {}},
      {"never before the year of birth", {2027, 1, 2}, 2, Minute(2026, 12, 20, 0),
       Minute(2027, 1, 10, 0), {"December 31, 2026 in 2 days: Birthday: Ana (0)"}},
      {"only the last month of a long absence", {0, 1, 10}, 0, Minute(2026, 1, 1, 0),
       Minute(2026, 3, 1, 0), {}},
      {"within it, every year's", {0, 1, 10}, 0, Minute(2026, 1, 1, 0), Minute(2026, 2, 1, 0),
       {"January 10, 2026 Birthday: Ana"}},
  };
  for (const Case& c : cases) {
    Texts rings;
    for (const BirthdayRing& ring :
         BirthdayRingsBetween({{"Ana", c.birthday, c.daysBefore}}, c.after, c.upTo)) {
      const PendingAlarm missed = MissedAlarmOf(ring);
      // The day of the missed alarm at 9:00 must give back the ring's own minute, so the two forms
      // cannot drift apart.
      EXPECT_EQ(ring.minute, MinuteNumber(missed.day, 9, 0)) << c.what;
      rings.push_back(FormatDateText(missed.day) + " " + BirthdayNoticeText(ring));
    }
    EXPECT_EQ(rings, c.rings) << c.what;
  }
}

TEST(BirthdayRings, AreLookedForOnlyWhereNineOClockFallsInTheTicksMinutes) {
  // Like the rings, the span excludes its start and includes its end. From 8:30 on April 30 to
  // 8:00 on May 1 it contains the 9:00 of April 30; from 10:00 on April 30 to the same end it
  // contains none.
  const struct {
    std::int64_t after, upTo;
    bool between;
  } cases[] = {
      {Minute(2027, 5, 1, 8) + 59, Minute(2027, 5, 1, 9), true},
      {Minute(2027, 5, 1, 9), Minute(2027, 5, 1, 9) + 30, false},
      {Minute(2027, 4, 30, 8) + 30, Minute(2027, 5, 1, 8), true},  // the day before's, over midnight
      {Minute(2027, 4, 30, 10), Minute(2027, 5, 1, 8), false},
      {Minute(2027, 4, 30, 10), Minute(2027, 5, 3, 8), true},
      {Minute(2027, 5, 1, 9), Minute(2027, 5, 1, 9), false},
  };
  // No birthdays are passed in: the answer depends on the two minutes alone.
  for (const auto& c : cases) {
    EXPECT_EQ(ReminderMinuteBetween(c.after, c.upTo), c.between) << c.after << " " << c.upTo;
  }
}

}  // namespace
