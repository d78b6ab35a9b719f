// Alarms as the window rings them on its own clock timer (short ticks, the settable clock):
// a reminder before its entry with the note, a snooze that rings again, notices cascaded over
// an open one, and the alarms missed while the program was closed or the machine slept, shown
// once in one notice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "app/calendar_window.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "resources/resource_init.h"
#include "schedule/alarm_dialog.h"
#include "schedule/reminders.h"
#include "schedule/schedule_table.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kDay = "December 22, 2026";

SystemDateTime At(int hour, int minute) { return {2026, 12, 22, hour, minute, 0}; }

struct Notice {
  std::string text;
  std::string note;
  QPoint at;
  bool snoozable = false;
};

class AlarmRemindersTest : public ::testing::Test {
 protected:
  AlarmRemindersTest() { InitResources(); }

  void Seed(const ScheduleEntry& entry, int lead = 0) {
    ScheduleTable store;
    ASSERT_EQ(store.OpenStore(), 0);
    ASSERT_EQ(store.InsertEntry(entry), 0);
    store.CloseStore();
    ReminderBook leads;
    ASSERT_EQ(leads.Open(), 0);
    ASSERT_EQ(leads.Set({entry.date, entry.time}, lead), 0);
  }

  // A window ticking every 20 ms, as the program's is every 30 s.
  void Start() {
    window = std::make_unique<CalendarWindow>(nullptr, &gadget);
    window->SetUp(20);
    window->show();
  }

  // Runs the event loop for ms, or until done says so; every notice that opens meanwhile is
  // kept and handed to answer, which may end it.
  void Run(int ms, const std::function<void(TAlarmDialog&, std::size_t)>& answer,
           const std::function<bool()>& done = [] { return false; }) {
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* notice = dynamic_cast<TAlarmDialog*>(top);
        // A notice is a stack object: a later one may take a gone one's address.
        if (!notice || !notice->isVisible() ||
            std::find(open.begin(), open.end(), notice) != open.end()) {
          continue;
        }
        notices.push_back({notice->ControlText(alarm_dialog::kText),
                           notice->ControlText(alarm_dialog::kNote), notice->pos(),
                           notice->Control(alarm_dialog::kSnooze5)->isVisible()});
        open.emplace_back(notice);
        answer(*notice, notices.size() - 1);
      }
    });
    watch.start(5);
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms && !done()) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Notice& n : notices) texts.push_back(n.text);
    return texts;
  }

  ScopedTempCurrentDir dir;
  ScopedTestClock clock{At(8, 0)};
  MessageBoxRecorder messages;
  TextGadget gadget{12};
  std::unique_ptr<CalendarWindow> window;
  std::vector<QPointer<TAlarmDialog>> open;
  std::vector<Notice> notices;
};

const auto kOk = [](TAlarmDialog& n, std::size_t) { n.Command(alarm_dialog::kOkButton); };

TEST_F(AlarmRemindersTest, AReminderRingsItsLeadBeforeTheEntryAndASnoozeRingsItAgain) {
  Seed({kDay, "12:00PM", "Dentist", "Bring the card", 1}, 15);
  clock.Set(At(11, 44));
  Start();
  Run(100, kOk);
  EXPECT_TRUE(notices.empty()) << "nothing before its lead";

  clock.Set(At(11, 45));
  Run(2000, [](TAlarmDialog& n, std::size_t) { n.Command(alarm_dialog::kSnooze5); },
      [&] { return !notices.empty(); });
  clock.Set(At(11, 49));
  Run(150, kOk);
  EXPECT_EQ(notices.size(), 1u) << "a snooze of 5 minutes waits 5 minutes";
  clock.Set(At(11, 50));
  Run(2000, kOk, [&] { return notices.size() == 2; });
  clock.Set(At(11, 56));
  Run(150, kOk);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"in 15 minutes: 12:00PM Dentist",
                                               "in 10 minutes: 12:00PM Dentist"}));
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].note, "Bring the card");
  EXPECT_TRUE(notices[0].snoozable);
}

TEST_F(AlarmRemindersTest, ASecondNoticeOpensCascadedOverTheFirst) {
  Seed({kDay, "05:00AM", "Early call", "", 1});
  Seed({kDay, "05:01AM", "Second call", "", 1});
  clock.Set(At(5, 0));
  Start();
  // The first notice stays open while the next minute comes; the second ends both.
  Run(2000, [&](TAlarmDialog& n, std::size_t k) {
        if (k == 0) return clock.Set(At(5, 1));
        n.Command(alarm_dialog::kOkButton);
        if (open[0]) open[0]->Command(alarm_dialog::kOkButton);
      },
      [&] { return notices.size() == 2; });
  ASSERT_EQ(Texts(), (std::vector<std::string>{"05:00AM : Early call", "05:01AM : Second call"}));
  EXPECT_EQ(notices[1].at - notices[0].at, QPoint(24, 24));
}

TEST_F(AlarmRemindersTest, AlarmsMissedWhileClosedAndWhileAsleepAreShownOnceInOneNotice) {
  Seed({kDay, "09:30AM", "Call", "", 1});
  Seed({kDay, "10:30AM", "Meeting", "Room 4", 1});
  Seed({kDay, "10:45AM", "Quiet", "", 0});
  Seed({kDay, "14:00PM", "Late", "Bring the slides", 1});
  Seed({kDay, "20:00PM", "Evening", "", 1});
  clock.Set(At(9, 0));
  Start();
  Run(100, kOk);
  window.reset();
  EXPECT_TRUE(notices.empty());

  clock.Set(At(11, 0));
  Start();
  Run(2000, kOk, [&] { return notices.size() == 1; });
  // The machine sleeps from 11:00 to 15:00.
  clock.Set(At(15, 0));
  Run(2000, kOk, [&] { return notices.size() == 2; });
  Run(150, kOk);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "Missed alarms:\nDecember 22, 2026 09:30AM Call\n"
                         "December 22, 2026 10:30AM Meeting",
                         "Missed alarms:\nDecember 22, 2026 02:00PM Late"}));
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].note, "Bring the slides");
  EXPECT_FALSE(notices[0].snoozable);
  ASSERT_EQ(window->Schedule().PendingAlarms().Alarms().size(), 1u);
  EXPECT_EQ(window->Schedule().PendingAlarms().Alarms()[0].title, "Evening");
}

}  // namespace
