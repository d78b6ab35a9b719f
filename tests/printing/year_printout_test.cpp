// A year of pages: twelve pages with the months in order, the folder's photos one a month in
// list order with wrap-around, the photo on show on every page, and a cancelled year that
// leaves no file.
#include "printing/year_printout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dialogs/message_box.h"
#include "platform/drawing/recording_context.h"
#include "platform/printer/printer_errors.h"
#include "platform/printer/printer_progress.h"
#include "imaging/photo.h"
#include "printing/month_photos.h"
#include "schedule/calendar_date.h"
#include "fixtures/exif_fixture.h"
#include "fixtures/jpeg_fixture.h"
#include "tests/platform/printer/printer_pdf.h"
#include "tests/printing/test_photo.h"
#include "fixtures/bmp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Five 24-bit photos a.bmp to e.bmp, 5 to 9 pixels wide, so a page tells which one it got;
// c.bmp is damaged and does not load.
std::vector<std::string> WriteFolder() {
  std::vector<std::string> paths;
  for (int i = 0; i < 5; ++i) {
    const std::string path = std::string("photos/") + char('a' + i) + ".bmp";
    BmpFixture bmp;
    bmp.width = 5 + i;
    bmp.bitCount = 24;
    WriteFile(path, i == 2 ? std::string("BM not a bitmap") : bmp.File());
    paths.push_back(path);
  }
  return paths;
}

// Width of the photo a page stretched, 0 for none.
int PhotoWidthOnPage(YearPrintout& printout, int page) {
  RecordingContext dc{{2400, 3150}, {300, 300}};
  dc.SelectFont({"MS Sans Serif", 50});
  printout.PrintPage(page, dc);
  const auto stretched = dc.CallsNamed("StretchDIBits");
  return stretched.empty() ? 0 : int(stretched[0].args[6]);
}

bool DrewText(YearPrintout& printout, int page, const std::string& text) {
  RecordingContext dc{{2400, 3150}, {300, 300}};
  printout.PrintPage(page, dc);
  for (const auto& c : dc.CallsNamed("DrawText")) {
    if (c.text == text) return true;
  }
  return false;
}

TEST(YearPrintout, TwelveMonthsInOrderWithTheFolderPhotosInListOrder) {
  ScopedTempCurrentDir dir;
  std::filesystem::create_directory("photos");
  const std::vector<std::string> paths = WriteFolder();
  TPrinter printer;
  printer.PrintToFile("unused.pdf");
  FolderPhotoPerMonth photos(paths, 3);  // January takes d.bmp
  YearPrintout printout("photos/d.bmp", 1996, PrintStyle::kMonthBelow, photos, printer);
  int first = 0, last = 0, firstSelected = 0, lastSelected = 0;
  printout.MeasurePage(first, last, firstSelected, lastSelected);
  EXPECT_EQ((std::vector<int>{first, last, firstSelected, lastSelected}),
            (std::vector<int>{1, 12, 1, 12}));
  EXPECT_FALSE(printout.IsPrintablePage(0));
  EXPECT_TRUE(printout.IsPrintablePage(12));
  EXPECT_FALSE(printout.IsPrintablePage(13));

  // d e a b c d e a b c d e; c does not load and leaves its months without a photo.
  const std::vector<int> widths = {8, 9, 5, 6, 0, 8, 9, 5, 6, 0, 8, 9};
  for (int page = 1; page <= 12; ++page) {
    EXPECT_EQ(PhotoWidthOnPage(printout, page), widths[std::size_t(page - 1)]) << page;
    EXPECT_TRUE(DrewText(printout, page, std::string(MonthName(page)) + " 1996")) << page;
  }
  EXPECT_EQ(photos.PathFor(5), "photos/c.bmp");
}

TEST(YearPrintout, FolderPhotosAreReadWithTheProgramsOptions) {
  ScopedTempCurrentDir dir;
  // Stored 8 x 4, to be turned a quarter: upright it is 4 x 8.
  WriteFile("turned.jpg", WithExifOrientation(EncodeTestJpeg(8, 4), 6));
  FolderPhotoPerMonth asStored({"turned.jpg"}, 0);
  ASSERT_NE(asStored.PhotoFor(1), nullptr);
  EXPECT_EQ(asStored.PhotoFor(1)->Width(), 8);
  FolderPhotoPerMonth upright({"turned.jpg"}, 0,
                              PhotoOptions{.upright = true, .fitFrame = {64, 64}});
  ASSERT_NE(upright.PhotoFor(1), nullptr);
  EXPECT_EQ(upright.PhotoFor(1)->Width(), 4);
  EXPECT_EQ(upright.PhotoFor(1)->Height(), 8);
}

TEST(YearPrintout, AMonthsPhotosAreReadToCoverTheirPlaceOnThePage) {
  struct Probe : MonthPhotos {
    TPhoto* PhotoFor(int) override { return nullptr; }
    void PrintInto(Size frame) override { frames.push_back(frame); }
    std::vector<Size> frames;
  };
  TPrinter printer;
  printer.PrintToFile("unused.pdf");
  printer.Device().setResolution(300);
  printer.Device().setFullPage(true);
  printer.Device().setPageSize(QPageSize(QPageSize::Letter));
  const struct {
    PrintStyle style;
    std::vector<Size> frames;
  } cases[] = {
      {PrintStyle::kMonthBelow, {{2550, 1640}}},
      {PrintStyle::kMonthAndSchedule, {{1255, 3290}}},
      {PrintStyle::kPhotoOnly, {{2550, 3300}}},
  };
  for (const auto& c : cases) {
    Probe photos;
    YearPrintout printout("year", 2027, c.style, photos, printer);
    int first = 0, last = 0, firstSelected = 0, lastSelected = 0;
    printout.MeasurePage(first, last, firstSelected, lastSelected);
    EXPECT_EQ(photos.frames, c.frames) << PrintStyleCode(c.style);
  }
}

TEST(YearPrintout, PrintsTwelvePagesToAPdfFileWithThePhotoOnShow) {
  ScopedTempCurrentDir dir;
  TestPhoto photo(64, 48, Rgb(255, 0, 0), Rgb(0, 160, 0));
  SamePhotoEveryMonth photos(&photo);
  TPrinter printer;
  printer.ShowProgress(false);
  printer.PrintToFile("year.pdf");
  printer.Device().setResolution(150);
  YearPrintout printout("lake.bmp", 2027, PrintStyle::kMonthInCorner, photos, printer);
  ASSERT_EQ(printer.Print(nullptr, printout, false), kPrintDone);
  ASSERT_EQ(PdfPageCount("year.pdf"), 12);
  EXPECT_EQ(PdfInfoField("year.pdf", "Title"), "Calendar 2027");
  EXPECT_EQ(PdfInfoField("year.pdf", "Creator"), "Corvi Solvenna 1.4");
  for (int page : {1, 2, 7, 12}) {
    const std::string text = PdfText("year.pdf", page);
    EXPECT_NE(text.find(std::string(MonthName(page)) + " 2027"), std::string::npos) << page;
  }
  // The photo on show is on the first page and on the last.
  for (int page : {1, 12}) {
    RecordingContext dc{{2400, 3150}, {300, 300}};
    printout.PrintPage(page, dc);
    EXPECT_EQ(dc.CallsNamed("StretchDIBits").size(), 1u) << page;
  }
}

// Cancels the job from the progress dialog while month cancelAt's page is drawn.
class CancellingPhotos : public MonthPhotos {
 public:
  explicit CancellingPhotos(int cancelAt) : cancelAt_(cancelAt) {}
  TPhoto* PhotoFor(int month) override {
    asked.push_back(month);
    if (month == cancelAt_) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<PrinterProgressDialog*>(w); progress && progress->isVisible())
          progress->CancelButton()->click();
      }
    }
    return nullptr;
  }
  std::vector<int> asked;

 private:
  int cancelAt_;
};

TEST(YearPrintout, CancelInTheProgressDialogRemovesThePdfFile) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  CancellingPhotos photos(3);
  TPrinter printer;
  printer.PrintToFile("year.pdf");
  printer.Device().setResolution(72);
  YearPrintout printout("year", 2027, PrintStyle::kMonthBelow, photos, printer);
  EXPECT_EQ(printer.Print(nullptr, printout, false), sp::kAppAbort);
  EXPECT_EQ(photos.asked, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(std::filesystem::exists("year.pdf"));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "'year' not printed. Printing canceled.");
}

}  // namespace
