// The print preview: it shows the calendar page drawn by the same calls, with the same page
// size, as the page printed to a file, every line of the month grids visible at half and full
// size, and printing from it writes that page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <vector>

#include "platform/drawing/painter_context.h"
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
  // Keeps only a reference, so the wrapped printout must outlive this one.
  explicit RecordedPrintout(TPrintout& inner) : TPrintout(inner.Title()), inner_(inner) {}
  void MeasurePage(int& first, int& last, int& firstSelected, int& lastSelected) override {
    inner_.MeasurePage(first, last, firstSelected, lastSelected);
  }
  bool IsPrintablePage(int page) override { return inner_.IsPrintablePage(page); }
  void PrintPage(int page, DrawingContext& dc) override {
    RecordingTee tee(dc);
    // The page is stored only after the inner printout has finished drawing. A non-empty list of
    // pages therefore means at least one complete page, which is what CloseThePreviewOnceDrawn
    // waits for.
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
  // With a count of 1 the index passed to Entry can be ignored. The fixed entry gives the same
  // schedule text each time the page is drawn, so recorded calls can be compared exactly.
  int EntryCount() const override { return 1; }
  PrintedEntry Entry(int) const override { return {"14:30PM", "Dentist"}; }
};

// Closes the preview once it has drawn a page, or after a few seconds; with printOn, prints
// from it first, as its print button does once the file or printer is chosen.
void CloseThePreviewOnceDrawn(const RecordedPrintout& printout, QPrinter* printOn = nullptr) {
  // Queued before Preview is called and run by its event loop. The lambda holds printout by
  // reference, so the recorder must still exist when the timer fires.
  QTimer::singleShot(0, [&printout, printOn] {
    QElapsedTimer waited;
    waited.start();
    // Events are processed here so that the preview can paint while this callback waits. After 5
    // seconds the wait ends and the preview is closed all the same, so a page that is never drawn
    // shows up as a failed check, not as a hanging test.
    while (printout.pages.empty() && waited.elapsed() < 5000) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (!preview) return;
    if (printOn) {
      // Raises the dialog's own signal with the target printer, then accepts. The tests expect
      // accept to make Preview return kPrintDone and reject to make it return
      // kPrintDialogCancelled.
      emit preview->paintRequested(printOn);
      preview->accept();
    } else {
      preview->reject();
    }
  });
}

TEST(PrintPreview, DrawsThePageWithTheSameCallsAsThePrintedOne) {
  // Sends the relative name page.pdf to a temporary directory. Declared first, it is destroyed
  // last, after the printers that write there.
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TestPhoto photo(64, 48, Rgb(255, 0, 0), Rgb(0, 160, 0));
  const OneEntry schedule;
  // Style 4 has a photo, a highlighted month and the schedule; style 6 has a photo and the year
  // grid. Together they cover each kind of part a page can have.
  for (int style : {4, 6}) {
    TPrinter printer;
    printer.ShowProgress(false);
    printer.PrintToFile("page.pdf");
    CalendarPrintout calendar("/photos/lake.bmp", CalendarDate{1996, 15, 3}, PrintStyleOf(style), &photo,
                              printer, &schedule);

    RecordedPrintout printed(calendar);
    ASSERT_EQ(printer.Print(nullptr, printed, false), kPrintDone);
    RecordedPrintout previewed(calendar);
    CloseThePreviewOnceDrawn(previewed);
    EXPECT_EQ(printer.Preview(nullptr, previewed), kPrintDialogCancelled);

    ASSERT_EQ(printed.pages.size(), 1u);
    // The preview may ask for the page more than once, so its count isn't fixed; the first drawing
    // is the one compared.
    ASSERT_FALSE(previewed.pages.empty()) << style;
    EXPECT_EQ(previewed.pages[0].number, 1);
    EXPECT_EQ(previewed.pages[0].size, printed.pages[0].size) << style;
    EXPECT_GT(printed.pages[0].calls.size(), 50u) << style;  // a whole page, not a stub
    EXPECT_EQ(previewed.pages[0].calls, printed.pages[0].calls) << style;
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

// The outlines drawn in the month grids' blue pen, as a page draws them with real fonts at dpi.
std::vector<Rect> GridOutlines(CalendarPrintout& printout, Size page, int dpi) {
  // Nothing looks at this one-pixel image. It only gives the painter a resolution, so that fonts
  // are measured as on a device of that dpi.
  QImage nothing(1, 1, QImage::Format_RGB32);
  // Qt takes dots per metre: 300 / 0.0254 is 11811.02, which rounds to 11811.
  nothing.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
  nothing.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
  QPainter painter(&nothing);
  PainterContext dc(painter, page);
  RecordingTee tee(dc);
  printout.DrawCalendarPage(tee);
  std::vector<Rect> outlines;
  bool blue = false;
  for (const auto& c : tee.Calls()) {
    // The third argument is the pen's colour. The flag holds until the next SelectPen, so
    // rectangles drawn with a pen of another colour are left out.
    if (c.op == "SelectPen") blue = c.args[2] == kBlue;
    if (blue && c.op == "Rectangle") {
      outlines.push_back({int(c.args[0]), int(c.args[1]), int(c.args[2]), int(c.args[3])});
    }
  }
  return outlines;
}

// Allows for lines that scaling has blended with the white paper. A pixel of (120, 120, 255)
// passes with a lead of 135; (200, 200, 255) fails, as its lead is only 55, and so do white and
// grey, which have none.
bool IsBlueish(QRgb p) { return qBlue(p) > 150 && qBlue(p) - qRed(p) > 60 && qBlue(p) - qGreen(p) > 60; }

TEST(PrintPreview, EveryGridLineShowsAtHalfAndFullSize) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TestPhoto photo(64, 48, Rgb(255, 0, 0), Rgb(0, 160, 0));
  const OneEntry schedule;
  for (int style : {4, 7}) {
    for (double zoom : {0.5, 1.0}) {
      const std::string what = "style " + std::to_string(style) + " at " + std::to_string(zoom);
      TPrinter printer;
      printer.PrintToFile("page.pdf");
      QPrinter& device = printer.Device();
      // Set before the calendar measures its page. The same 300 is passed to GridOutlines and
      // divides the expected scale below, so the three must change together.
      device.setResolution(300);
      device.setPageSize(QPageSize(QPageSize::Letter));
      CalendarPrintout calendar("/photos/lake.bmp", CalendarDate{1996, 15, 3}, PrintStyleOf(style),
                                &photo, printer, &schedule);
      int first = 0, last = 0, firstSelected = 0, lastSelected = 0;
      calendar.MeasurePage(first, last, firstSelected, lastSelected);
      const std::vector<Rect> outlines =
          GridOutlines(calendar, {calendar.PageWidth(), calendar.PageHeight()}, 300);
      // March alone gives 32 outlines, one for the grid and 31 for its days. Without this check an
      // empty list would count no missing lines and pass.
      ASSERT_GT(outlines.size(), 28u) << what;

      QPrintPreviewWidget preview(&device);
      QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* target) {
        printer.DrawRequestedPages(nullptr, target, calendar);
      });
      preview.resize(1200, 1500);
      preview.setZoomMode(QPrintPreviewWidget::CustomZoom);
      preview.setZoomFactor(zoom);
      preview.show();
      // Lets the preview lay itself out and paint before it is grabbed.
      QApplication::processEvents();
      const QImage shot = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);

      // The sheet is the white area of the shot; the page's origin lies at its margins.
      QRect sheet;
      for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
          const QRgb p = shot.pixel(x, y);
          // Uniting single pixels grows sheet into the bounding box of all the near-white ones, so
          // dark print inside the page leaves no hole in it.
          if (qRed(p) > 250 && qGreen(p) > 250 && qBlue(p) > 250) sheet |= QRect(x, y, 1, 1);
        }
      }
      ASSERT_FALSE(sheet.isEmpty()) << what;
      const QRectF paper = device.paperRect(QPrinter::DevicePixel);
      const QRectF area = device.pageRect(QPrinter::DevicePixel);
      // Screen pixels for each printer pixel. On a 96 dpi screen at zoom 0.5 it should be 0.5 * 96
      // / 300 = 0.16, which makes a Letter sheet of 2550 pixels 408 wide. The check below fails if
      // the white area found isn't the sheet.
      const double scale = sheet.width() / paper.width();
      EXPECT_NEAR(scale, zoom * preview.logicalDpiX() / 300.0, 0.01) << what;
      // Outlines are measured from the printable area's corner, so the margin is added before
      // scaling. With a margin of 75 and a scale of 0.16, x = 100 lies 28 pixels from the sheet's
      // left edge.
      auto onScreen = [&](double x, double y) {
        return QPoint(int(sheet.left() + (area.left() - paper.left() + x) * scale),
                      int(sheet.top() + (area.top() - paper.top() + y) * scale));
      };
      // A line shows where a blue pixel lies within two screen pixels of it, across it.
      auto shows = [&](QPoint at, bool horizontal) {
        for (int d = -2; d <= 2; ++d) {
          const QPoint p = horizontal ? at + QPoint(0, d) : at + QPoint(d, 0);
          if (shot.rect().contains(p) && IsBlueish(shot.pixel(p))) return true;
        }
        return false;
      };
      int missing = 0;
      for (const Rect& r : outlines) {
        // Each side is probed at its middle, away from the corners, where a crossing line could
        // stand in for a missing one.
        const double midX = (r.left + r.right) / 2.0, midY = (r.top + r.bottom) / 2.0;
        missing += shows(onScreen(midX, r.top), true) ? 0 : 1;
        // Right and bottom lie one past the outline, hence the -1: a rectangle from 310 to 489 has
        // its lower line at 488.
        missing += shows(onScreen(midX, r.bottom - 1), true) ? 0 : 1;
        missing += shows(onScreen(r.left, midY), false) ? 0 : 1;
        missing += shows(onScreen(r.right - 1, midY), false) ? 0 : 1;
      }
      EXPECT_EQ(missing, 0) << what << " of " << 4 * outlines.size() << " lines";
    }
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST(PrintPreview, PrintingFromThePreviewWritesThePage) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TestPhoto photo(64, 48, Rgb(255, 0, 0), Rgb(0, 160, 0));
  TPrinter printer;
  printer.PrintToFile("page.pdf");
  CalendarPrintout calendar("/photos/lake.bmp", CalendarDate{1996, 15, 3}, PrintStyle::kMonthBelow, &photo, printer,
                            nullptr);
  RecordedPrintout previewed(calendar);
  // The target is the printer's own device, already directed to page.pdf, so the preview prints to
  // that file.
  CloseThePreviewOnceDrawn(previewed, &printer.Device());
  EXPECT_EQ(printer.Preview(nullptr, previewed), kPrintDone);
  ASSERT_EQ(previewed.pages.size(), 2u);  // shown, then printed
  EXPECT_EQ(previewed.pages[1].calls, previewed.pages[0].calls);
  EXPECT_EQ(PdfPageCount("page.pdf"), 1);
  // A page count of one would also hold for a blank page; the month's title shows that the
  // calendar was written.
  EXPECT_NE(PdfText("page.pdf").find("March 1996"), std::string::npos);
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
