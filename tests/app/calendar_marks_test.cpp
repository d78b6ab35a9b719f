// The month calendar of the window and its printed months: the days with entries marked as the
// schedule changes, the days with birthdays on paper, and the week numbers of weeknumbers=1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QTimer>

#include <filesystem>

#include "addressbook/address_table.h"
#include "app/calendar_window.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "printing/print_year_dlg.h"
#include "resources/commands.h"
#include "resources/dialog_templates.h"
#include "resources/resource_init.h"
#include "schedule/schedule_input_dialog.h"
#include "tests/app/shown_window.h"
#include "tests/platform/printer/printer_pdf.h"
#include "fixtures/bmp_fixture.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class CalendarMarksTest : public ::testing::Test {
 protected:
  // The photo is written before the window exists, because the window lists the folder's photos
  // when it is set up.
  CalendarMarksTest() : clock({2026, 12, 22, 10, 0, 0}) {
    InitResources();
    BmpFixture bmp;
    bmp.width = 8;
    bmp.bitCount = 24;
    WriteFile("a.bmp", bmp.File());
  }

  // The window is built on first use, so a test can write solven.ini beforehand and have it read.
  // Printing is sent to out.pdf in the temporary folder, without a progress dialog.
  CalendarWindow& Window() {
    if (!window) {
      window = ShownWindow(gadget);
      window->Printer().ShowProgress(false);
      window->Printer().PrintToFile((fs::current_path() / "out.pdf").string());
    }
    return *window;
  }

  // Prints 2027 from the Print Year preview into out.pdf.
  void PrintYear2027() {
    CalendarWindow& w = Window();
    // The steps answer the modal dialogs in the order they open: first the year, then the preview.
    // They must be queued before the command, which returns only when both dialogs are closed.
    ModalDriver driver;
    driver.Then([](QWidget* modal) {
      auto* dialog = dynamic_cast<PrintYearDlg*>(modal);
      ASSERT_NE(dialog, nullptr);
      dialog->SetControlText(print_year_id::kYear, "2027");
      dialog->Command(dlg_id::kOk);
    });
    driver.Then([&](QWidget* modal) {
      auto* preview = dynamic_cast<QPrintPreviewDialog*>(modal);
      ASSERT_NE(preview, nullptr);
      // Emitting the signal by hand draws the pages on the window's own printer, the one set to
      // write out.pdf, rather than on the preview's.
      emit preview->paintRequested(&w.Printer().Device());
      preview->accept();
    });
    w.OnCommand(cmd::kPrintYear);
    // Fails when one of the two dialogs never opened.
    EXPECT_TRUE(driver.Done());
  }

  ScopedTempCurrentDir dir;
  ScopedTestClock clock;
  MessageBoxRecorder messages;
  TextGadget gadget{12};
  std::unique_ptr<CalendarWindow> window;
};

// Fills the next schedule input dialog and presses OK.
void EnterScheduleItem(const char* time, const char* title) {
  // The zero timer fires once the dialog's own event loop runs, so this must be called before the
  // command that opens the dialog. The lambda keeps only the pointers, so the strings have to
  // outlive the call; literals do.
  QTimer::singleShot(0, [=] {
    auto* dialog = dynamic_cast<ScheduleInputDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->SetControlText(schedule_input::kTime, time);
    dialog->SetControlText(schedule_input::kTitle, title);
    dialog->Command(1);
  });
}

TEST_F(CalendarMarksTest, TheCalendarMarksTheDaysWithEntriesAsTheScheduleChanges) {
  ASSERT_TRUE(fs::exists("a.bmp"));
  CalendarWindow& w = Window();
  TVbxMh3dCalendar& calendar = w.Calendar();
  EXPECT_FALSE(calendar.IsMarked(QDate(2026, 12, 22)));
  EnterScheduleItem("2:30pm", "Dentist");
  w.OnCommand(cmd::kAddSchedule);
  EXPECT_TRUE(calendar.IsMarked(QDate(2026, 12, 22)));
  // A series added elsewhere (an import) is marked once the schedule is read again.
  ASSERT_TRUE(w.Schedule().Add({"December 28, 2026", "08:00AM", "Gym", "", 0},
                               {RepeatKind::kWeekly, std::nullopt}).Ok());
  // Weekly from December 28 gives January 4, 11, 18 and 25. Stepping to another month and back
  // makes the calendar show marks for the entries added directly to the schedule.
  calendar.StepMonth(1);
  for (const int day : {4, 11, 18, 25}) EXPECT_TRUE(calendar.IsMarked(QDate(2027, 1, day))) << day;
  EXPECT_FALSE(calendar.IsMarked(QDate(2027, 1, 5)));
  calendar.StepMonth(-1);
  EXPECT_TRUE(calendar.IsMarked(QDate(2026, 12, 28)));
  // Deleting the day's only entry takes its mark away.
  calendar.SetProp(monthcal::kDay, 22);
  w.OnControlEvent(TVbxMh3dCalendar::kChildId, monthcal::kDayChanged);
  w.ScheduleList().setCurrentRow(0);
  w.OnCommand(cmd::kDeleteSchedule);
  EXPECT_EQ(w.ScheduleList().GetEntryCount(), 0);
  EXPECT_FALSE(calendar.IsMarked(QDate(2026, 12, 22)));
  EXPECT_TRUE(calendar.IsMarked(QDate(2026, 12, 28)));
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(CalendarMarksTest, WeekNumbersComeFromTheSettingsAndStayInTheFile) {
  WriteFile("solven.ini", "[CALENDAR]\nweekstart=1\nweeknumbers=1\n");
  CalendarWindow& w = Window();
  EXPECT_TRUE(w.Calendar().WeekNumbers());
  // Rows count from 0 and weeks begin on Monday here: row 0 holds December 1, row 4 begins on the
  // 28th.
  EXPECT_EQ(w.Calendar().WeekNumberOfRow(4), 53);  // December 28, 2026
  PrintYear2027();
  // January 2027 begins in week 53 of 2026; no day of it is numbered 53.
  EXPECT_NE(PdfText("out.pdf", 1).find("53"), std::string::npos);
  // Closing writes the settings back, with both keys kept and line ends turned into CR LF.
  ASSERT_TRUE(w.CanClose());
  EXPECT_NE(ReadFile("solven.ini").find("weekstart=1\r\nweeknumbers=1\r\n"), std::string::npos);
}

TEST_F(CalendarMarksTest, WithoutTheKeyThereAreNoWeekNumbers) {
  CalendarWindow& w = Window();
  EXPECT_FALSE(w.Calendar().WeekNumbers());
  PrintYear2027();
  // The counterpart of the test above: without week numbers January's page has no "53" anywhere,
  // so finding it there does mean a week number.
  EXPECT_EQ(PdfText("out.pdf", 1).find("53"), std::string::npos);
}

// The blue ink of a printed page, in pixels at 50 dpi.
int BluePixels(const QImage& page) {
  int blue = 0;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      const QRgb p = page.pixel(x, y);
      // Black text fails on blue and white paper on red and green, so neither is counted.
      blue += qBlue(p) > 150 && qRed(p) < 80 && qGreen(p) < 80 ? 1 : 0;
    }
  }
  return blue;
}

TEST_F(CalendarMarksTest, PrintedMonthsMarkTheirDaysWithEntries) {
  PrintYear2027();
  // The page is printed once without entries, because its own blue ink has to be taken off the
  // comparison. The entry must add more than 4 pixels.
  const int plainJanuary = BluePixels(RasterisePdfPage("out.pdf", 50));
  const std::string plainMarch = PdfText("out.pdf", 3);
  ASSERT_TRUE(Window().Schedule().Add({"January 15, 2027", "09:00AM", "Dentist", "", 0}, {}).Ok());
  // The old file is removed so that a failed second print cannot pass by reading the first one
  // again.
  fs::remove("out.pdf");
  PrintYear2027();
  EXPECT_GT(BluePixels(RasterisePdfPage("out.pdf", 50)), plainJanuary + 4);
  // March has no entry, so its text must stay as it was.
  EXPECT_EQ(PdfText("out.pdf", 3), plainMarch);
}

TEST_F(CalendarMarksTest, PrintedMonthsMarkTheDaysWithBirthdays) {
  PrintYear2027();
  const int plainJanuary = BluePixels(RasterisePdfPage("out.pdf", 50));
  {
    // The contact is added while the window is already open, and the block ends the store's life
    // before printing. The second print must therefore pick up the birthday, carried from 1986 to
    // January 15, 2027.
    AddressStore store(SharedTableEngine());
    ASSERT_TRUE(store.OpenAddressStore().Done());
    AddressRecord ana;
    ana[AddressField::kName] = "Ana Lopez";
    ana.more.birthday = "1986-01-15";
    ASSERT_TRUE(store.InsertAddress(ana).Done());
  }
  fs::remove("out.pdf");
  PrintYear2027();
  EXPECT_GT(BluePixels(RasterisePdfPage("out.pdf", 50)), plainJanuary + 4);
}

}  // namespace
