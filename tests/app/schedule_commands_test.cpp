// The Schedule menu's iCalendar and Find commands as the user meets them: the items after the
// separator, an import through the file dialog that the list and today's alarms show at once,
// an export the tool's import reads back, and Find picking a day in the calendar; and a
// repeating entry's alarm ringing at the first clock tick of a later day.
#include "app/schedule_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMenuBar>

#include "app/calendar_app.h"
#include "app/calendar_window.h"
#include "app/layout.h"
#include "platform/dialogs/dialog_controls.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "resources/commands.h"
#include "resources/resource_init.h"
#include "resources/strings.h"
#include "schedule/alarm_dialog.h"
#include "schedule/find_dialog.h"
#include "schedule/schedule_folder.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"

namespace {

// Chooses path in the file dialog that opens next.
ModalDriver::Step ChooseFile(const std::string& path) {
  // The step works on whatever dialog is open when the driver runs it. A dialog of another kind is
  // closed, so that its modal loop ends and the test goes on to fail in its checks instead of
  // hanging.
  return [path](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) {
      modal->close();
      return;
    }
    dialog->selectFile(QString::fromStdString(path));
    // QFileDialog::accept is protected, so it is called by name through the meta-object system.
    QMetaObject::invokeMethod(dialog, "accept");
  };
}

// The rounds are bounded, so a dialog that never opens cannot hang the test. Nothing is reported
// when they run out; the caller's own checks have to notice the missing result.
void RunUntilDone(const ModalDriver& driver) {
  for (int i = 0; i < 200 && !driver.Done(); ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

class ScheduleCommandsTest : public ::testing::Test {
 protected:
  ScheduleCommandsTest() { InitResources(); }

  CalendarWindow& Window() {
    // The window is made at the first call and not in the constructor, so that a test can first
    // fill the folder's schedule or move the clock, and SetUp then meets that state.
    if (!window_) {
      window_ = std::make_unique<CalendarWindow>(nullptr, &gadget_);
      window_->SetUp();
    }
    return *window_;
  }

  ScopedTempCurrentDir dir_;
  ScopedTestClock clock_{{2026, 12, 22, 10, 0, 0}};
  MessageBoxRecorder messages_;
  TextGadget gadget_{12};
  // Declared last and therefore destroyed first, while the gadget it points to, the test clock and
  // the temporary folder still exist.
  std::unique_ptr<CalendarWindow> window_;
};

TEST(ScheduleMenu, ImportExportFindAndTheAddressListFollowSeparatorsWithHints) {
  ScopedTempCurrentDir dir;
  CalendarApp app;
  app.InitMainWindow();
  QMenu* schedule = nullptr;
  for (QAction* top : app.Frame().menuBar()->actions()) {
    if (top->text() == QStringLiteral("&Schedule")) schedule = top->menu();
  }
  ASSERT_NE(schedule, nullptr);
  QStringList items;
  for (QAction* item : schedule->actions()) {
    // Each item becomes "text=command" and each separator "-", so the single comparison below
    // checks wording, order, grouping and command numbers together.
    items << (item->isSeparator() ? QStringLiteral("-")
                                  : item->text() + "=" + item->data().toString());
  }
  EXPECT_EQ(items, (QStringList{"&Add Schedule=107", "&Delete Schedule=108", "-",
                                "&Import iCalendar...=3201", "&Export iCalendar...=3202",
                                "&Find...=3203", "-", "Address &List...=3501"}));
  // A command's number is also the number of its hint string, so a new menu command needs a string
  // resource under the same number.
  for (int command : {cmd::kImportIcs, cmd::kExportIcs, cmd::kFind, cmd::kAddressList}) {
    EXPECT_NE(LoadResourceString(command), nullptr) << command;
  }
}

TEST_F(ScheduleCommandsTest, AnImportShowsAtOnceInTheListAndRingsTodaysAlarm) {
  CalendarWindow& w = Window();
  const std::string path = dir_.Text() + "other.ics";
  // The event began three weeks before the test's day and repeats daily, so it falls on 22
  // December only through its rule. The trigger PT0S rings at the start, 11:00, an hour after the
  // test clock's 10:00, so the alarm is still to come.
  WriteFile(path,
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\nDTSTART:20261201T110000\r\n"
            "RRULE:FREQ=DAILY\r\nSUMMARY:Stretch\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
            "TRIGGER:PT0S\r\nDESCRIPTION:Stretch\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  ModalDriver driver;
  driver.Then(ChooseFile(path));
  w.OnCommand(cmd::kImportIcs);
  RunUntilDone(driver);
  // A repeating event counts as one entry, however many days it falls on.
  ASSERT_EQ(messages_.Texts(), (std::vector<std::string>{"1 entry added."}));
  EXPECT_EQ(messages_.Shown()[0].caption, "Import iCalendar");
  ASSERT_EQ(w.ScheduleList().GetEntryCount(), 1);
  EXPECT_EQ(ScheduleListLine(*w.ScheduleList().GetEntry(0)), "11:00AM Stretch");
  ASSERT_EQ(w.Schedule().PendingAlarms().Alarms().size(), 1u);
  EXPECT_EQ(w.Schedule().PendingAlarms().Alarms()[0].title, "Stretch");
}

TEST_F(ScheduleCommandsTest, ARepeatingAlarmRingsAtTheFirstTickOfALaterDay) {
  {
    // The table and the book live only in this inner scope, so both are gone before the window
    // opens the same folder's schedule.
    ScheduleTable table;
    ASSERT_EQ(table.OpenStore(), 0);
    ASSERT_EQ(table.InsertEntry({"December 1, 2026", "00:00AM", "Pills", "", 1}), 0);
    RepeatBook book;
    ASSERT_EQ(book.Open(), 0);
    // The rule is tied to its entry by date and time, so both strings have to be the ones the row
    // above was inserted with.
    ASSERT_EQ(book.Set("December 1, 2026", "00:00AM", {RepeatKind::kDaily, std::nullopt}), 0);
  }
  // At 23:59:40 the midnight alarm of the 22nd is long past and nothing is pending, so a notice
  // that comes later can only belong to the next day.
  clock_.Set({2026, 12, 22, 23, 59, 40});
  CalendarWindow& w = Window();
  EXPECT_TRUE(w.Schedule().PendingAlarms().Empty());
  std::vector<std::string> notices;
  ModalDriver driver;
  driver.Then([&](QWidget* modal) {
    if (auto* notice = dynamic_cast<TAlarmDialog*>(modal)) {
      notices.push_back(notice->ControlText(alarm_dialog::kText));
      notice->Command(alarm_dialog::kOkButton);
      return;
    }
    modal->close();
  });
  // Thirty seconds later it is the 23rd, ten seconds past the alarm's time. The tick has to move
  // on to the new day, work out its alarms and still ring the one for 00:00.
  clock_.Set({2026, 12, 23, 0, 0, 10});
  // The tick is delivered by hand with the clock timer's id, so the test does not wait for real
  // time.
  w.OnTimer(w.ClockTimerId());
  RunUntilDone(driver);
  EXPECT_EQ(notices, (std::vector<std::string>{"12:00AM : Pills"}));
  ASSERT_EQ(w.ScheduleList().GetEntryCount(), 1);
  EXPECT_EQ(ScheduleListLine(*w.ScheduleList().GetEntry(0)), "12:00AM Pills");
}

TEST_F(ScheduleCommandsTest, AnExportThroughTheFileDialogReadsBackIntoAnotherFolder) {
  CalendarWindow& w = Window();
  {
    // The row is inserted after the window was set up, through a table of its own, so the export
    // has to find an entry that the window did not have when it opened.
    ScheduleTable table;
    ASSERT_EQ(table.OpenStore(), 0);
    ASSERT_EQ(table.InsertEntry({"December 24, 2026", "18:00PM", "Eve", "Candles", 1}), 0);
  }
  // The chosen name has no extension; the export adds ".ics", as the message and the import below
  // expect.
  const std::string path = dir_.Text() + "mine";
  ModalDriver driver;
  driver.Then(ChooseFile(path));
  w.OnCommand(cmd::kExportIcs);
  RunUntilDone(driver);
  EXPECT_EQ(messages_.Texts().back(), "1 entry written to " + path + ".ics.");

  // This makes a fresh folder the current one, so the model opened next starts without entries and
  // the count of one comes from the import alone.
  ScopedTempCurrentDir other;
  ScheduleModel model;
  ASSERT_TRUE(model.Open().Ok());
  ScheduleFolder folder(model);
  ASSERT_EQ(folder.Open(), 0);
  // The date is given as year, day, month, unlike the test clock's year, month, day.
  EXPECT_EQ(ImportIcsFile(folder, path + ".ics", {2026, 22, 12}).added, 1);
}

TEST_F(ScheduleCommandsTest, FindPicksTheDayInTheCalendar) {
  {
    ScheduleTable table;
    ASSERT_EQ(table.OpenStore(), 0);
    ASSERT_EQ(table.InsertEntry({"February 29, 2028", "09:00AM", "Dentist", "", 0}), 0);
  }
  CalendarWindow& w = Window();
  ModalDriver driver;
  driver.Then([](QWidget* modal) {
    auto* dialog = dynamic_cast<FindDlg*>(modal);
    if (!dialog) {
      modal->close();
      return;
    }
    // Upper-case "DENT" has to find "Dentist": the search ignores case and matches part of a
    // title.
    dialog->SetControlText(find_dialog::kText, "DENT");
    dialog->Command(dlg_id::kOk);
    auto* list = dialog->ControlAs<ListBox>(find_dialog::kList);
    list->setCurrentRow(0);
    // The double click is emitted by hand on the first result; it is what picks the day.
    emit list->itemDoubleClicked(list->item(0));
  });
  w.OnCommand(cmd::kFind);
  RunUntilDone(driver);
  // A leap day of another year, reached from a December.
  EXPECT_EQ(w.SelectedDate(), (CalendarDate{2028, 29, 2}));
  // The calendar's own month, day and year are checked beside the selected date. Setting them one
  // at a time could pass through 29 February 2026, a day that does not exist.
  EXPECT_EQ(w.Calendar().GetProp(calprop::kMonth), 2);
  EXPECT_EQ(w.Calendar().GetProp(calprop::kDay), 29);
  EXPECT_EQ(w.Calendar().GetProp(calprop::kYear), 2028);
  ASSERT_EQ(w.ScheduleList().GetEntryCount(), 1);
  EXPECT_EQ(w.ScheduleList().GetEntry(0)->title, "Dentist");
}

}  // namespace
