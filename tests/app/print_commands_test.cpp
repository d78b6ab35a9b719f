// The Print Preview and Print Year commands of the main window: their enabling, the dialogs
// they run in order, and the twelve pages a year prints to a PDF file.
#include "app/print_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include <filesystem>

#include "app/calendar_window.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "printing/photo_select_dlg.h"
#include "printing/print_year_dlg.h"
#include "resources/commands.h"
#include "resources/dialog_templates.h"
#include "resources/resource_init.h"
#include "tests/app/shown_window.h"
#include "tests/platform/printer/printer_pdf.h"
#include "tests/support/bmp_fixture.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class PrintCommandsTest : public ::testing::Test {
 protected:
  PrintCommandsTest() : clock({2026, 12, 22, 10, 0, 0}) { InitResources(); }

  void WritePhotos() {
    for (const char* name : {"a.bmp", "b.bmp"}) {
      BmpFixture bmp;
      bmp.width = 8;
      bmp.bitCount = 24;
      WriteFile(name, bmp.File());
    }
  }

  CalendarWindow& Window() {
    if (!window) {
      window = ShownWindow(gadget);
      window->Printer().ShowProgress(false);
      window->Printer().PrintToFile((fs::current_path() / "out.pdf").string());
    }
    return *window;
  }

  ScopedTempCurrentDir dir;
  ScopedTestClock clock;
  MessageBoxRecorder messages;
  TextGadget gadget{12};
  std::unique_ptr<CalendarWindow> window;
};

TEST_F(PrintCommandsTest, BothNeedAListedPhoto) {
  CalendarWindow& w = Window();
  for (int command : {cmd::kPrintPreview, cmd::kPrintYear}) {
    EXPECT_FALSE(w.QueryCommandState(command).enabled) << command;
    w.OnCommand(command);  // opens nothing
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << command;
  }
}

TEST_F(PrintCommandsTest, YearDialogThenPrintDialogPrintTwelvePages) {
  WritePhotos();
  CalendarWindow& w = Window();
  EXPECT_TRUE(w.QueryCommandState(cmd::kPrintYear).enabled);
  ModalDriver driver;
  driver.Then([](QWidget* modal) {
    auto* dialog = dynamic_cast<PrintYearDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ControlText(print_year_id::kYear), "2026");  // the calendar's year
    EXPECT_FALSE(dialog->IsChecked(print_year_id::kPhotoPerMonth));
    dialog->SetControlText(print_year_id::kYear, "2027");
    dialog->SetChecked(print_year_id::kPhotoPerMonth, true);
    dialog->Command(dlg_id::kOk);
  });
  int minPage = 0, maxPage = 0;
  driver.Then([&](QWidget* modal) {
    auto* print = dynamic_cast<QPrintDialog*>(modal);
    ASSERT_NE(print, nullptr);
    minPage = print->minPage();
    maxPage = print->maxPage();
    print->accept();
  });
  w.OnCommand(cmd::kPrintYear);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(minPage, 1);
  EXPECT_EQ(maxPage, 12);
  ASSERT_EQ(PdfPageCount("out.pdf"), 12);
  EXPECT_NE(PdfText("out.pdf", 1).find("January 2027"), std::string::npos);
  EXPECT_NE(PdfText("out.pdf", 12).find("December 2027"), std::string::npos);
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(PrintCommandsTest, CancelInTheYearDialogPrintsNothing) {
  WritePhotos();
  CalendarWindow& w = Window();
  ModalDriver driver;
  driver.Then([](QWidget* modal) {
    auto* dialog = dynamic_cast<PrintYearDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->Command(dlg_id::kCancel);
  });
  w.OnCommand(cmd::kPrintYear);
  EXPECT_TRUE(driver.Done());
  EXPECT_FALSE(fs::exists("out.pdf"));
}

TEST_F(PrintCommandsTest, PreviewAsksTheStyleThenShowsThePage) {
  WritePhotos();
  CalendarWindow& w = Window();
  EXPECT_TRUE(w.QueryCommandState(cmd::kPrintPreview).enabled);
  ModalDriver driver;
  driver.Then([](QWidget* modal) {
    auto* dialog = dynamic_cast<PhotoSelectDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->Command(103);
    dialog->Command(dlg_id::kOk);
  });
  bool previewed = false;
  driver.Then([&](QWidget* modal) {
    auto* preview = dynamic_cast<QPrintPreviewDialog*>(modal);
    ASSERT_NE(preview, nullptr);
    previewed = true;
    preview->reject();
  });
  w.OnCommand(cmd::kPrintPreview);
  EXPECT_TRUE(driver.Done());
  EXPECT_TRUE(previewed);
  EXPECT_FALSE(fs::exists("out.pdf"));  // shown, not printed
}

}  // namespace
