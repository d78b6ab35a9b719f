// The print preview: it shows the calendar page drawn by the same calls, with the same page
// size, as the page printed to a file, and printing from it writes that page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

#include <vector>

#include "platform/dialogs/message_box.h"
#include "platform/printer/printer.h"
#include "printing/calendar_printout.h"
#include "printing/day_schedule.h"
#include "tests/platform/printer/printer_pdf.h"
#include "tests/printing/recording_tee.h"
#include "tests/printing/test_photo.h"
#include "tests/support/temp_dir.h"

namespace {

// Draws the pages of another printout and keeps the calls of every page drawn.
class RecordedPrintout : public TPrintout {
 public:
  explicit RecordedPrintout(TPrintout& inner) : TPrintout(inner.Title()), inner_(inner) {}
  void MeasurePage(int& first, int& last, int& firstSelected, int& lastSelected) override {
    inner_.MeasurePage(first, last, firstSelected, lastSelected);
  }
  bool IsPrintablePage(int page) override { return inner_.IsPrintablePage(page); }
  void PrintPage(int page, DrawingContext& dc) override {
    RecordingTee tee(dc);
    inner_.PrintPage(page, tee);
    pages.push_back({page, dc.DeviceSize(), tee.Calls()});
  }

  struct Page {
    int number;
    Size size;
    std::vector<DrawCall> calls;
  };
  std::vector<Page> pages;

 private:
  TPrintout& inner_;
};

class OneEntry : public DaySchedule {
 public:
  int EntryCount() const override { return 1; }
  PrintedEntry Entry(int) const override { return {"14:30PM", "Dentist"}; }
};

// Closes the preview once it has drawn a page, or after a few seconds; with printOn, prints
// from it first, as its print button does once the file or printer is chosen.
void CloseThePreviewOnceDrawn(const RecordedPrintout& printout, QPrinter* printOn = nullptr) {
  QTimer::singleShot(0, [&printout, printOn] {
    QElapsedTimer waited;
    waited.start();
    while (printout.pages.empty() && waited.elapsed() < 5000) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (!preview) return;
    if (printOn) {
      emit preview->paintRequested(printOn);
      preview->accept();
    } else {
      preview->reject();
    }
  });
}

TEST(PrintPreview, DrawsThePageWithTheSameCallsAsThePrintedOne) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TestPhoto photo(64, 48, Rgb(255, 0, 0), Rgb(0, 160, 0));
  const OneEntry schedule;
  for (int style : {4, 6}) {
    TPrinter printer;
    printer.ShowProgress(false);
    printer.PrintToFile("page.pdf");
    CalendarPrintout calendar("/photos/lake.bmp", CalendarDate{1996, 15, 3}, style, &photo,
                              printer, &schedule);

    RecordedPrintout printed(calendar);
    ASSERT_EQ(printer.Print(nullptr, printed, false), kPrintDone);
    RecordedPrintout previewed(calendar);
    CloseThePreviewOnceDrawn(previewed);
    EXPECT_EQ(printer.Preview(nullptr, previewed), kPrintDialogCancelled);

    ASSERT_EQ(printed.pages.size(), 1u);
    ASSERT_FALSE(previewed.pages.empty()) << style;
    EXPECT_EQ(previewed.pages[0].number, 1);
    EXPECT_EQ(previewed.pages[0].size, printed.pages[0].size) << style;
    EXPECT_GT(printed.pages[0].calls.size(), 50u) << style;  // a whole page, not a stub
    EXPECT_EQ(previewed.pages[0].calls, printed.pages[0].calls) << style;
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST(PrintPreview, PrintingFromThePreviewWritesThePage) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TestPhoto photo(64, 48, Rgb(255, 0, 0), Rgb(0, 160, 0));
  TPrinter printer;
  printer.PrintToFile("page.pdf");
  CalendarPrintout calendar("/photos/lake.bmp", CalendarDate{1996, 15, 3}, 1, &photo, printer,
                            nullptr);
  RecordedPrintout previewed(calendar);
  CloseThePreviewOnceDrawn(previewed, &printer.Device());
  EXPECT_EQ(printer.Preview(nullptr, previewed), kPrintDone);
  ASSERT_EQ(previewed.pages.size(), 2u);  // shown, then printed
  EXPECT_EQ(previewed.pages[1].calls, previewed.pages[0].calls);
  EXPECT_EQ(PdfPageCount("page.pdf"), 1);
  EXPECT_NE(PdfText("page.pdf").find("March 1996"), std::string::npos);
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
