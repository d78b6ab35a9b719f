// The Print Preview and Print Year commands of the main window: their enabling, the dialogs
// they run in order, the note on photos below print resolution, and the twelve pages a year
// previews and prints to a PDF file.
#include "app/print_commands.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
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
#include "fixtures/bmp_fixture.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the printing commands on a real window in a temporary folder, with the date fixed in
// December 2026 and the output sent to a PDF file there. A test writes its photos first, then
// calls Window(), which builds the window on first use, and queues its dialog steps on a
// ModalDriver before it issues the command.
class PrintCommandsTest : public ::testing::Test {
 protected:
  PrintCommandsTest() : clock({2026, 12, 22, 10, 0, 0}) { InitResources(); }

  // Call this before Window(), so that the photos are there when the new window lists its folder.
  // At 8 pixels wide they fall far below 150 ppi on a printed page, which is what brings up the
  // resolution note.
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
      // The path is made absolute from the temporary folder, which is current here, so the tests
      // can look for plain "out.pdf".
      window->Printer().PrintToFile((fs::current_path() / "out.pdf").string());
    }
    return *window;
  }

  ScopedTempCurrentDir dir;
  ScopedTestClock clock;
  MessageBoxRecorder messages;
  // The window is given this gadget, so it is declared first and outlives the window.
  TextGadget gadget{12};
  std::unique_ptr<CalendarWindow> window;
};

TEST_F(PrintCommandsTest, BothNeedAListedPhoto) {
  CalendarWindow& w = Window();
  for (int command : {cmd::kPrintPreview, cmd::kPrintYear}) {
    EXPECT_FALSE(w.QueryCommandState(command).enabled) << command;
    // Being disabled is not enough: the command sent directly must also do nothing. No driver is
    // set up here to close a dialog.
    w.OnCommand(command);  // opens nothing
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << command;
  }
}

TEST_F(PrintCommandsTest, YearDialogThenPreviewOfTwelvePagesFromWhereTheyPrint) {
  WritePhotos();
  CalendarWindow& w = Window();
  EXPECT_TRUE(w.QueryCommandState(cmd::kPrintYear).enabled);
  ModalDriver driver;
  std::string note;
  // Steps are queued ahead because OnCommand returns only after its dialogs have closed. Each step
  // handles one modal window, in the order they open.
  driver.Then([&](QWidget* modal) {
    auto* dialog = dynamic_cast<PrintYearDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ControlText(print_year_id::kYear), "2026");  // the calendar's year
    EXPECT_FALSE(dialog->IsChecked(print_year_id::kPhotoPerMonth));
    // A year other than the clock's 2026 shows that the pages follow the dialog and not the
    // current date.
    dialog->SetControlText(print_year_id::kYear, "2027");
    dialog->ControlAs<QAbstractButton>(print_year_id::kPhotoPerMonth)->click();
    // The note is copied while the dialog still exists, and after the click, since it depends on
    // the option for a photo per month.
    note = dialog->ControlText(print_year_id::kResolutionNote);
    dialog->Command(dlg_id::kOk);
  });
  driver.Then([&](QWidget* modal) {
    auto* preview = dynamic_cast<QPrintPreviewDialog*>(modal);
    ASSERT_NE(preview, nullptr);
    // Printed from the preview, as its print button does once the file is chosen.
    emit preview->paintRequested(&w.Printer().Device());
    preview->accept();
  });
  w.OnCommand(cmd::kPrintYear);
  EXPECT_TRUE(driver.Done());
  // Both 8-pixel photos of the folder are named.
  EXPECT_NE(note.find("a.bmp ("), std::string::npos) << note;
  EXPECT_NE(note.find("b.bmp ("), std::string::npos) << note;
  ASSERT_EQ(PdfPageCount("out.pdf"), 12);
  EXPECT_NE(PdfText("out.pdf", 1).find("January 2027"), std::string::npos);
  EXPECT_NE(PdfText("out.pdf", 12).find("December 2027"), std::string::npos);
  EXPECT_EQ(PdfInfoField("out.pdf", "Title"), "Calendar 2027");
  EXPECT_EQ(PdfInfoField("out.pdf", "Creator"), "Corvi Solvenna 1.4");
  // The whole run must also raise no message box.
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(PrintCommandsTest, TheStyleDialogNamesThePhotoOnShowWhenItPrintsBelow150Ppi) {
  WritePhotos();
  CalendarWindow& w = Window();
  ModalDriver driver;
  std::string photoOnly, yearOnly;
  driver.Then([&](QWidget* modal) {
    auto* dialog = dynamic_cast<PhotoSelectDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    // The note follows the chosen style, so it is read after each choice: style 102 prints the
    // photo and 107 does not.
    dialog->Command(102);
    photoOnly = dialog->ControlText(kResolutionNoteId);
    dialog->Command(107);
    yearOnly = dialog->ControlText(kResolutionNoteId);
    // Cancelling ends the command here, so no step for a preview is queued.
    dialog->Command(dlg_id::kCancel);
  });
  w.OnCommand(cmd::kPrintPreview);
  EXPECT_TRUE(driver.Done());
  // 8 pixels across a page some 8 inches wide.
  EXPECT_EQ(photoOnly.rfind("a.bmp prints at 1 ppi, below 150 ppi", 0), 0u) << photoOnly;
  EXPECT_EQ(yearOnly, "");  // no photo on that page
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
  // Set only after the type check in the step below, so it stays false if the second modal window
  // is not a preview.
  bool previewed = false;
  driver.Then([&](QWidget* modal) {
    auto* preview = dynamic_cast<QPrintPreviewDialog*>(modal);
    ASSERT_NE(preview, nullptr);
    previewed = true;
    // Closed without a paintRequested for the window's own printer, so no PDF file may appear.
    preview->reject();
  });
  w.OnCommand(cmd::kPrintPreview);
  EXPECT_TRUE(driver.Done());
  EXPECT_TRUE(previewed);
  EXPECT_FALSE(fs::exists("out.pdf"));  // shown, not printed
}

}  // namespace
