// The printer: jobs printed to a PDF file without dialogs, the page size in device pixels, the
// progress dialog and its Cancel, and the failure reports with their texts.
#include "platform/printer/printer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>

#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/drawing/drawing_context.h"
#include "platform/dialogs/message_box.h"
#include "platform/printer/printer_errors.h"
#include "platform/printer/printer_progress.h"
#include "tests/platform/printer/printer_pdf.h"
#include "platform/system/file_replacement.h"
#include "tests/support/full_file_system.h"
#include "tests/support/temp_dir.h"

namespace {

// Records what the job asks of it and draws a black box on each page.
class BoxPrintout : public TPrintout {
 public:
  // The document name reappears in the progress and failure texts that the tests compare.
  explicit BoxPrintout(int pages = 1) : TPrintout("/photos/lake.bmp"), pages_(pages) {}

  // Reports pages 1 to pages_ both as the whole range and as the selection, and counts the calls
  // so that tests can tell how often the printer measured.
  void MeasurePage(int& first, int& last, int& firstSelected, int& lastSelected) override {
    ++measured;
    first = firstSelected = 1;
    last = lastSelected = pages_;
  }
  // Notes each page number asked about, including those it turns down.
  bool IsPrintablePage(int page) override {
    asked.push_back(page);
    return page <= pages_;
  }
  void PrintPage(int page, DrawingContext& dc) override {
    printed.push_back(page);
    pageSize = dc.DeviceSize();
    // The box covers 100 to 400 across and 100 to 300 down in device pixels; the PDF test looks
    // for it at a tenth of that scale.
    dc.FillRect({100, 100, 400, 300}, kBlack);
    // Runs while the job is still under way, which lets a test look at or click the progress
    // dialog in the middle of a page.
    if (onPrint) onPrint();
  }

  int measured = 0;
  std::vector<int> asked;
  std::vector<int> printed;
  Size pageSize;
  std::function<void()> onPrint;

 private:
  int pages_;
};

// Fixes the page at 8.5 x 11 inches and 300 dots per inch, so the size is 2550 x 3300 whatever the
// defaults of the machine. Full page mode keeps margins out of that size.
void UseLetterWithoutMargins(TPrinter& printer) {
  QPrinter& device = printer.Device();
  device.setResolution(300);
  device.setPageSize(QPageSize(QPageSize::Letter));
  device.setPageOrientation(QPageLayout::Portrait);
  device.setFullPage(true);
}

// Looks through the application's top-level windows and skips hidden dialogs, so null means that
// none is on screen. The caller does not own the result.
PrinterProgressDialog* OpenProgressDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<PrinterProgressDialog*>(w); dialog && dialog->isVisible()) {
      return dialog;
    }
  }
  return nullptr;
}

TEST(Printer, PrintsOnePageToAPdfFileWithoutDialogs) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TPrinter printer;
  UseLetterWithoutMargins(printer);
  printer.PrintToFile("out.pdf");
  BoxPrintout printout;
  bool progressShown = false;
  // The dialog has to be looked for from inside the page, since it is expected to be gone once
  // Print returns.
  printout.onPrint = [&] { progressShown = OpenProgressDialog() != nullptr; };

  EXPECT_EQ(printer.Print(nullptr, printout, false), kPrintDone);
  EXPECT_EQ(printout.measured, 1);
  // With a last page of 1 the printer must not ask about page 2.
  EXPECT_EQ(printout.asked, std::vector<int>{1});
  EXPECT_EQ(printout.printed, std::vector<int>{1});
  EXPECT_EQ(printout.pageSize, (Size{2550, 3300}));
  EXPECT_TRUE(progressShown);
  EXPECT_EQ(OpenProgressDialog(), nullptr);
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(PdfPageCount("out.pdf"), 1);

  const QImage page = RasterisePdfPage("out.pdf", 30);
  ASSERT_FALSE(page.isNull());
  // At 30 dots per inch the page is 8.5 * 30 = 255 by 11 * 30 = 330 pixels, a tenth of the 300
  // used for printing. Pixel (25, 20) is therefore device pixel (250, 200), inside the box, and
  // (50, 50) is (500, 500), outside it.
  EXPECT_EQ(page.size(), QSize(255, 330));
  EXPECT_EQ(QColor(page.pixel(25, 20)), QColor(Qt::black));  // inside the box at 100..400
  EXPECT_EQ(QColor(page.pixel(50, 50)), QColor(Qt::white));
}

TEST(Printer, WithoutPrintersItPrintsToAFileInTheFolderItWasMadeIn) {
  // An installed printer would change the default output, so this case only means something on a
  // machine without one.
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed";
  ScopedTempCurrentDir dir;
  TPrinter printer;
  EXPECT_EQ(printer.Device().outputFormat(), QPrinter::PdfFormat);
  // The name must be absolute and in the folder that was current when the printer was made, so the
  // printer is constructed after the change to the temporary folder.
  EXPECT_EQ(std::filesystem::path(printer.Device().outputFileName().toStdString()),
            std::filesystem::current_path() / "calendar.pdf");
}

TEST(Printer, PageSizeIsThePrintableAreaInDevicePixels) {
  TPrinter printer;
  printer.PrintToFile("unused.pdf");
  UseLetterWithoutMargins(printer);
  EXPECT_EQ(printer.PageSize(), (Size{2550, 3300}));
  printer.Device().setPageOrientation(QPageLayout::Landscape);
  // Turning the page swaps the two sides and leaves the resolution alone.
  EXPECT_EQ(printer.PageSize(), (Size{3300, 2550}));
  printer.Device().setPageSize(QPageSize(QPageSize::A4));
  printer.Device().setPageOrientation(QPageLayout::Portrait);
  // 595 * 300 / 72 is 2479.2 and 842 * 300 / 72 is 3508.3; the fractions are dropped.
  EXPECT_EQ(printer.PageSize(), (Size{2479, 3508}));  // 595 by 842 points
  // With margins the printable area is smaller by them.
  printer.Device().setFullPage(false);
  printer.Device().setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
  // One inch on each side takes 2 * 300 = 600 pixels off both measures: 2479 - 600 = 1879 and 3508
  // - 600 = 2908.
  EXPECT_EQ(printer.PageSize(), (Size{1879, 2908}));
}

TEST(Printer, StopsAtTheFirstPageThatDoesNotExist) {
  ScopedTempCurrentDir dir;
  TPrinter printer;
  // This test needs no progress dialog, as nothing in it is clicked or inspected.
  printer.ShowProgress(false);
  printer.PrintToFile("out.pdf");
  BoxPrintout printout(2);
  EXPECT_EQ(printer.Print(nullptr, printout, false), kPrintDone);
  EXPECT_EQ(printout.printed, (std::vector<int>{1, 2}));
  EXPECT_EQ(PdfPageCount("out.pdf"), 2);
}

TEST(Printer, CancelInTheProgressDialogStopsTheJobAndReportsIt) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TPrinter printer;
  printer.PrintToFile("out.pdf");
  BoxPrintout printout;
  bool disabled = false;
  // The click comes while page 1 is being drawn, so the job has already started when it is
  // cancelled. The assertion inside the lambda leaves only the lambda; the test body goes on and
  // then fails on the result.
  printout.onPrint = [&] {
    PrinterProgressDialog* progress = OpenProgressDialog();
    ASSERT_NE(progress, nullptr);
    progress->CancelButton()->click();
    // Read at once, because the dialog may no longer exist after Print.
    disabled = !progress->CancelButton()->isEnabled();
  };

  EXPECT_EQ(printer.Print(nullptr, printout, false), sp::kAppAbort);
  EXPECT_TRUE(disabled);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "'/photos/lake.bmp' not printed. Printing canceled.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Print Error");
  EXPECT_EQ(boxes.Shown()[0].flags, mb::kOk | mb::kIconStop);
  // Although a page was drawn, a cancelled job must not leave a partial PDF behind.
  EXPECT_FALSE(std::filesystem::exists("out.pdf"));
}

// Answers the print dialog once it is open: accepted or cancelled, noting its page range.
struct PrintDialogAnswer {
  bool accept = false;
  int minPage = 0, maxPage = 0;
  bool seen = false;
  // Must be called before Print, which blocks in the modal dialog: the zero timer fires only when
  // that dialog's event loop runs. The timer holds a pointer to this object, so the object has to
  // outlive the dialog.
  void Arm() {
    QTimer::singleShot(0, [this] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      // Without an active print dialog nothing is answered and seen stays false, which the tests
      // check.
      if (!dialog) return;
      seen = true;
      minPage = dialog->minPage();
      maxPage = dialog->maxPage();
      if (accept) dialog->accept(); else dialog->reject();
    });
  }
};

TEST(Printer, PrintDialogOffersPageOneAndCancelPrintsNothing) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TPrinter printer;
  printer.PrintToFile("out.pdf");
  BoxPrintout printout;
  PrintDialogAnswer answer;
  answer.Arm();
  // The last argument asks for the print dialog. Its cancellation has a result of its own,
  // different from the sp::kAppAbort of a job cancelled while printing.
  EXPECT_EQ(printer.Print(nullptr, printout, true), kPrintDialogCancelled);
  EXPECT_TRUE(answer.seen);
  EXPECT_EQ(answer.minPage, 1);
  // The range comes from what BoxPrintout measured, here its single page.
  EXPECT_EQ(answer.maxPage, 1);
  EXPECT_TRUE(printout.printed.empty());
  EXPECT_FALSE(std::filesystem::exists("out.pdf"));
  // Backing out of the print dialog is no failure, so no message appears, unlike Cancel in the
  // progress dialog.
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST(Printer, AcceptedPrintDialogMeasuresAgainAndPrints) {
  ScopedTempCurrentDir dir;
  TPrinter printer;
  printer.ShowProgress(false);
  printer.PrintToFile((dir.Path() / "out.pdf").string());
  BoxPrintout printout;
  // The first member is accept, so this answer accepts the dialog.
  PrintDialogAnswer answer{true};
  answer.Arm();
  EXPECT_EQ(printer.Print(nullptr, printout, true), kPrintDone);
  EXPECT_TRUE(answer.seen);
  // Once to give the dialog its page range and once more after it was accepted; a job without the
  // dialog measures only once.
  EXPECT_EQ(printout.measured, 2);
  EXPECT_EQ(printout.printed, std::vector<int>{1});
  EXPECT_EQ(PdfPageCount((dir.Path() / "out.pdf").string()), 1);
}

TEST(Printer, NoDrawingSurfaceIsAPrinterError) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TPrinter printer;
  // The folder does not exist, so the job cannot open its output and fails before the first page.
  printer.PrintToFile("missing-folder/out.pdf");
  BoxPrintout printout;
  EXPECT_EQ(printer.Print(nullptr, printout, false), sp::kError);
  EXPECT_TRUE(printout.printed.empty());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  // This failure has a fixed text without the document name, unlike the message for a cancelled
  // job.
  EXPECT_EQ(boxes.Shown()[0].text, "Printer error");
  EXPECT_EQ(boxes.Shown()[0].caption, "Print Error");
}

// Prints to path, where writing the file is to fail: a printer error, and the file printed
// before stays exactly as it was.
void ExpectFailedJobKeepsTheOldFile(const std::string& path, const std::function<void()>& spoil) {
  MessageBoxRecorder boxes;
  WriteFile(path, "%PDF old");
  TPrinter printer;
  printer.ShowProgress(false);
  printer.PrintToFile(path);
  BoxPrintout printout;
  // Comes last before printing, so the old file and the printer are already set up when the
  // trouble starts. A disk filled earlier would have no room for the old file.
  spoil();
  EXPECT_EQ(printer.Print(nullptr, printout, false), sp::kError) << path;
  EXPECT_EQ(ReadFile(path), "%PDF old") << path;
  // No half-written file may stay beside the old one under this name either.
  EXPECT_FALSE(std::filesystem::exists(path + ".new")) << path;
  EXPECT_EQ(boxes.Shown().size(), 1u) << path;
}

TEST(Printer, AFileThatCannotBeFinishedKeepsTheOldOneAndIsAnError) {
  ScopedTempCurrentDir dir;
  {
    // Makes the first counted file operation fail. The braces end this before the full-disk case,
    // which has to fail for its own reason.
    const ScopedFileOperationFailure failedSync(1);
    ExpectFailedJobKeepsTheOldFile("out.pdf", [] {});
  }
  const FullFileSystem disk(dir.Path() / "disk");
  // Skips only the full-disk half; the failure above has been checked by then.
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  ExpectFailedJobKeepsTheOldFile((disk.Path() / "out.pdf").string(), [&] { disk.Fill(); });
}

TEST(Printer, FailureTexts) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {sp::kOutOfMemory, "Out of memory"},
      {sp::kOutOfDisk, "Out of disk space"},
      {sp::kUserAbort, "Printing aborted in Print Manager"},
      {sp::kAppAbort, "Printing canceled"},
      {sp::kError, "Error encountered during print"},
      {-99, "Error encountered during print"},
  };
  // A code outside the known ones, here -99, gets the same general text as sp::kError.
  for (const auto& c : cases) EXPECT_STREQ(SpoolerErrorText(c.code), c.text) << c.code;
  // The message puts the name in quotes and adds the full stop, which the bare error texts do not
  // have.
  EXPECT_EQ(NotPrintedMessage("a.gif", sp::kOutOfDisk), "'a.gif' not printed. Out of disk space.");
}

TEST(PrinterProgressDialog, TextsAndCancel) {
  PrinterProgressDialog dialog(nullptr, "/photos/lake.bmp", "PDF file", "/tmp/out.pdf");
  EXPECT_EQ(dialog.windowTitle(), "Printing");
  QStringList texts;
  for (QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
  // The labels are compared in the order findChildren returns them, so adding or reordering labels
  // in the dialog changes this list.
  EXPECT_EQ(texts, (QStringList{"Now printing", "'/photos/lake.bmp' on the",
                                "PDF file on /tmp/out.pdf"}));
  EXPECT_EQ(dialog.CancelButton()->text(), "Cancel");
  // Without a close button in the title bar, the Cancel button and Escape are the ways out tested
  // here.
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(dialog.Cancelled());
  // Escape reaches a dialog as reject(), so it must count as Cancel and disable the button just as
  // a click does.
  dialog.reject();  // Escape
  EXPECT_TRUE(dialog.Cancelled());
  EXPECT_FALSE(dialog.CancelButton()->isEnabled());
}

}  // namespace
