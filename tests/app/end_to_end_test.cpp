// The whole program driven as a user would: start in an empty folder, choose a photo folder,
// switch styles and formats, keep a schedule with an alarm, print a page, exit, start again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QPrintDialog>
#include <QPageSetupDialog>

#include <filesystem>

#include "addressbook/address_dialog.h"
#include "app/calendar_app.h"
#include "app/calendar_window.h"
#include "app/dir_dialog.h"
#include "platform/dialogs/dialog_controls.h"
#include "platform/dialogs/dialog_edit.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "printing/photo_select_dlg.h"
#include "resources/commands.h"
#include "schedule/schedule_input_dialog.h"
#include "tests/support/key_typing.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Drives one program session through its menu commands and then builds a second instance in the
// same folder to see what was kept. Each dialog is handled by a step queued on a ModalDriver
// before the command that opens it, because the modal call does not return until the step has
// closed the dialog. The temporary folder, the test clock and the message recorder outlive both
// instances, so the second starts from the files and the time the first one left. The order of the
// steps matters: later checks count on the photos, schedule rows and addresses made by earlier
// ones.
const fs::path kData = SOLVENNA_TESTDATA;

// copy_file gives the copy its source's permissions, so a read-only test data folder would yield
// read-only photos. The mode set here makes the copy writable for its owner whatever the source
// allows.
void CopyPhoto(const char* from, const fs::path& to) {
  fs::copy_file(kData / from, to);
  fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
}

// Goes through the frame's menu action, as a user would, and then delivers the events the command
// has posted, so that callers can check the result at once. A command that opens a dialog needs
// its step queued beforehand.
void Trigger(CalendarApp& app, int command) {
  app.Frame().ActionFor(command)->trigger();
  QApplication::processEvents();
}

// The step runs later than this call, so it captures by value. Only the pointers are copied, so
// the texts must live until then, as string literals do.
ModalDriver::Step EnterItem(const char* time, const char* title, bool alarm) {
  return [=](QWidget* modal) {
    auto* dialog = dynamic_cast<ScheduleInputDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->SetControlText(schedule_input::kTime, time);
    dialog->SetControlText(schedule_input::kTitle, title);
    dialog->SetChecked(schedule_input::kAlarm, alarm);
    dialog->Command(1);
  };
}

ModalDriver::Step PressOk() {
  return [](QWidget* modal) {
    auto* dialog = dynamic_cast<TemplateDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->Command(1);
  };
}

TEST(EndToEnd, AUserSessionAndItsRestart) {
  ScopedTempCurrentDir dir;
  // Nine o'clock lies before the 10:15 alarm entered below, so the alarm is still to come when it
  // is stored.
  ScopedTestClock clock({2026, 12, 22, 9, 0, 0});
  MessageBoxRecorder messages;
  fs::create_directory(dir.Path() / "pictures");
  CopyPhoto("bmp/bmpsuite/g/rgb24.bmp", dir.Path() / "pictures/lake.bmp");
  CopyPhoto("gif/giflib/pic/treescap.gif", dir.Path() / "pictures/trees.gif");
  CopyPhoto("jpeg/image-rs/images/iptc.jpg", dir.Path() / "pictures/city.jpg");
  const fs::path pdf = dir.Path() / "page.pdf";

  {
    CalendarApp app;
    app.InitMainWindow();
    app.Frame().resize(1024, 768);
    app.Frame().show();
    QApplication::processEvents();
    CalendarWindow& w = app.Window();
    EXPECT_FALSE(w.Photos().PhotoListed());
    EXPECT_FALSE(app.Frame().ActionFor(cmd::kPrintCalendar)->isEnabled());

    ModalDriver driver;
    driver.Then([](QWidget* modal) {
      auto* dialog = dynamic_cast<DirDlg*>(modal);
      ASSERT_NE(dialog, nullptr);
      // The row is found by its text, so the test does not depend on where the list puts folders
      // among its other entries.
      for (int i = 0; i < dialog->DirBox()->count(); ++i) {
        if (dialog->DirBox()->TextAt(i) == "[pictures]") dialog->DirBox()->setCurrentRow(i);
      }
      dialog->ChangeDirectory();
      dialog->Command(1);
    });
    Trigger(app, cmd::kDir);
    // The city photo was copied last but comes first by name: the list is sorted, not in order of
    // copying.
    EXPECT_EQ(w.Photos().PhotoPath(), dir.Text() + "pictures/city.jpg");
    EXPECT_TRUE(app.Frame().ActionFor(cmd::kPrintCalendar)->isEnabled());

    Trigger(app, cmd::kNextPhoto);
    EXPECT_EQ(w.Photos().PhotoPath(), dir.Text() + "pictures/lake.bmp");
    Trigger(app, cmd::kStyleCalendarSchedule);
    Trigger(app, cmd::kFormatOriginal);
    EXPECT_TRUE(app.Frame().ActionFor(cmd::kStyleCalendarSchedule)->isChecked());
    EXPECT_TRUE(app.Frame().ActionFor(cmd::kFormatOriginal)->isChecked());
    EXPECT_TRUE(w.ScheduleList().isVisible());

    driver.Then(EnterItem("10:15am", "Dentist", true));
    Trigger(app, cmd::kAddSchedule);
    driver.Then(EnterItem("4:00pm", "Tea", false));
    Trigger(app, cmd::kAddSchedule);
    ASSERT_EQ(w.ScheduleList().GetEntryCount(), 2);

    // Edit the tea, then delete it.
    w.ScheduleList().setCurrentRow(1);
    // Queued before EditSelectedEntry, which opens the dialog within the call.
    driver.Then(EnterItem("5:00pm", "Tea with Ann", false));
    w.ScheduleList().EditSelectedEntry();
    EXPECT_EQ(w.ScheduleList().GetEntry(1)->title, "Tea with Ann");
    // The stored time has the hour in 24-hour form and keeps a suffix: 5:00pm becomes 17:00PM.
    EXPECT_EQ(w.ScheduleList().GetEntry(1)->time, "17:00PM");
    // The concert, at six, sorts after the tea at five, so row 1 is still the tea when it is
    // deleted and the concert then moves up into that row.
    driver.Then(EnterItem("6:00pm", "Concert", false));
    Trigger(app, cmd::kAddSchedule);
    w.ScheduleList().setCurrentRow(1);
    Trigger(app, cmd::kDeleteSchedule);
    ASSERT_EQ(w.ScheduleList().GetEntryCount(), 2);
    EXPECT_EQ(w.ScheduleList().GetEntry(1)->title, "Concert");

    // The alarm rings at its minute.
    bool rang = false;
    driver.Then([&rang](QWidget* modal) {
      rang = true;
      PressOk()(modal);
    });
    // Three seconds past the minute, so the alarm has to match on the minute and not on the exact
    // second. The tick is then given by hand instead of waiting for the timer.
    clock.Set({2026, 12, 22, 10, 15, 3});
    w.OnTimer(w.ClockTimerId());
    QApplication::processEvents();  // the notice opens once the tick is over
    EXPECT_TRUE(rang);

    // Two addresses, then a search by part of a name.
    driver.Then([](QWidget* modal) {
      auto* book = dynamic_cast<AddressDlg*>(modal);
      ASSERT_NE(book, nullptr);
      auto click = [book](int id) { book->ControlAs<QPushButton>(id)->click(); };
      // The same button is pressed twice for each address: first to begin a new entry, then to
      // store what was typed.
      for (const char* name : {"Ann Smith", "Bob MITCHELL"}) {
        click(address_button::kNewOk);
        TypeText(book->Edit(address_box::kName)->Widget(), QString::fromUtf8(name));
        TypeText(book->Edit(address_box::kEmail)->Widget(), QStringLiteral("x@example.org"));
        click(address_button::kNewOk);
      }
      // The first press starts the search, the second looks for the typed text and the third goes
      // on to the next match. The text "mit" is found inside "Smith" and, whatever the case,
      // inside "MITCHELL".
      click(address_button::kSearch);
      TypeText(book->Edit(address_box::kName)->Widget(), QStringLiteral("mit"));
      click(address_button::kSearch);
      EXPECT_EQ(book->ControlText(address_box::kName), "Ann Smith");
      click(address_button::kSearch);
      EXPECT_EQ(book->ControlText(address_box::kName), "Bob MITCHELL");
      book->Command(2);
    });
    Trigger(app, cmd::kAddress);
    EXPECT_TRUE(driver.Done());

    // Print style 4 (the month and the day's schedule) to a PDF file.
    w.Printer().PrintToFile(pdf.string());
    w.Printer().ShowProgress(false);
    driver.Then([](QWidget* modal) {
      auto* dialog = dynamic_cast<PhotoSelectDlg*>(modal);
      ASSERT_NE(dialog, nullptr);
      dialog->Command(105);
      dialog->Command(1);
    });
    driver.Then([](QWidget* modal) {
      ASSERT_NE(dynamic_cast<QPageSetupDialog*>(modal), nullptr);
      // Turning down the page setup does not stop the printing: the print dialog is still expected
      // next.
      static_cast<QDialog*>(modal)->reject();
    });
    driver.Then([](QWidget* modal) {
      ASSERT_NE(dynamic_cast<QPrintDialog*>(modal), nullptr);
      static_cast<QDialog*>(modal)->accept();
    });
    Trigger(app, cmd::kPrintCalendar);
    EXPECT_TRUE(driver.Done());
    // file_size throws if no file was written, so a missing page fails here as well as an almost
    // empty one.
    EXPECT_GT(fs::file_size(pdf), 1000u);

    Trigger(app, cmd::kExit);
    EXPECT_FALSE(app.Frame().isVisible());
  }

  CalendarApp again;
  again.InitMainWindow();
  CalendarWindow& w = again.Window();
  EXPECT_EQ(w.Style(), LayoutStyle::CalendarAndSchedule);
  EXPECT_EQ(w.Format(), PhotoFormat::Original);
  EXPECT_EQ(w.PhotoDirectory(), dir.Text() + "pictures/");
  // The folder is remembered but not the photo on show: the first session had moved on to the
  // lake, and the second begins again at the first photo.
  EXPECT_EQ(w.Photos().PhotoPath(), dir.Text() + "pictures/city.jpg");
  ASSERT_EQ(w.ScheduleList().GetEntryCount(), 2);
  EXPECT_EQ(w.ScheduleList().GetEntry(0)->title, "Dentist");
  EXPECT_EQ(w.ScheduleList().GetEntry(1)->title, "Concert");
  // The recorder has been in place since before the first instance, so this covers both sessions.
  EXPECT_TRUE(messages.Shown().empty());

  ModalDriver driver;
  driver.Then([](QWidget* modal) {
    auto* book = dynamic_cast<AddressDlg*>(modal);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->ControlText(address_box::kName), "Ann Smith");
    book->ControlAs<QPushButton>(address_button::kNext)->click();
    EXPECT_EQ(book->ControlText(address_box::kName), "Bob MITCHELL");
    EXPECT_EQ(book->ControlText(address_box::kEmail), "x@example.org");
    book->Command(2);
  });
  w.OnCommand(cmd::kAddress);
  EXPECT_TRUE(driver.Done());
}

}  // namespace
