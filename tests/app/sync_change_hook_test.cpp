// What starts a sync after a local change: every change the schedule model commits tells its
// hook once, a refused one tells nothing, and without an account a change starts no sync.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <filesystem>
#include <functional>

#include "app/settings.h"
#include "app/sync_center.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "schedule/schedule_model.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// Follows a change from ScheduleModel to whoever listens for it. The first test puts a counter in
// the model's change hook, runs a table of operations on one model and compares the count after
// each. The second gives the model to a SyncCenter whose account is incomplete, and looks for a
// status note or a state file after an add.
const ScheduleEntry kChoir{.date = "March 12, 2026", .time = "06:00PM", .title = "Choir"};
const ScheduleEntry kWalk{.date = "March 9, 2026", .time = "07:00AM", .title = "Walk"};
// Walk repeats weekly from March 9, so 9 + 7 = 16 is its second day.
constexpr CalendarDate kMarch16{.year = 2026, .day = 16, .month = 3};

struct Operation {
  const char* name;
  std::function<ScheduleResult(ScheduleModel&)> run;
  int told;
};

TEST(SyncChangeHook, EveryCommittedChangeTellsTheHookAndARefusedOneNothing) {
  ScopedTestClock clock{{2026, 3, 7, 8, 0, 0}};
  ScopedTempCurrentDir dir;
  ScheduleModel model;
  ASSERT_TRUE(model.Open().Ok());
  ASSERT_TRUE(model.Add(kChoir, {}).Ok());
  ASSERT_TRUE(model.Add(kWalk, {.kind = RepeatKind::kWeekly}).Ok());
  int told = 0;
  model.SetChangeHook([&] { ++told; });

  ScheduleEntry moved = kChoir;
  moved.time = "07:00PM";
  // The order of the rows matters: the edit moves Choir to 07:00PM, and the lead and delete rows
  // find the entry by that new time.
  const std::vector<Operation> operations = {
      {"add", [](ScheduleModel& m) { return m.Add({.date = "March 8, 2026", .time = "09:00AM",
                                                   .title = "Brunch"}, {}); }, 1},
      {"add at a taken minute", [](ScheduleModel& m) { return m.Add(kChoir, {}); }, 0},
      {"edit", [&](ScheduleModel& m) { return m.Edit(kChoir, moved, {}); }, 1},
      {"lead", [&](ScheduleModel& m) { return m.SetLead({moved.date, moved.time}, 15); }, 1},
      {"day left out", [](ScheduleModel& m) {
         return m.ExcludeDay({kWalk.date, kWalk.time}, kMarch16); }, 1},
      {"delete", [&](ScheduleModel& m) { return m.Delete(moved); }, 1},
  };
  for (const Operation& operation : operations) {
    told = 0;
    operation.run(model);
    EXPECT_EQ(told, operation.told) << operation.name;
  }

  // Choir's minute is free again after the edit and the delete, so the add below is committed and
  // the silence can only come from the emptied hook.
  model.SetChangeHook({});
  told = 0;
  ASSERT_TRUE(model.Add(kChoir, {}).Ok());
  EXPECT_EQ(told, 0) << "an ended hook is not called";
}

TEST(SyncChangeHook, WithoutAnAccountALocalChangeStartsNoSync) {
  ScopedTestClock clock{{2026, 3, 7, 8, 0, 0}};
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  ScheduleModel model;
  ASSERT_TRUE(model.Open().Ok());
  Settings settings;
  // A server alone is no account: no collection is chosen.
  settings.sync.server = "http://127.0.0.1:9/";
  settings.sync.user = "alice";
  SyncCenter center(model, settings.sync, false);
  center.SetChangeDelay(10ms);
  ASSERT_TRUE(model.Add(kChoir, {}).Ok());
  // Ten times the change delay, so that a sync set off by the add would have begun.
  QTest::qWait(100);
  EXPECT_EQ(center.StatusNote(), "");
  EXPECT_FALSE(std::filesystem::exists(kSyncStateFileName));
}

}  // namespace
