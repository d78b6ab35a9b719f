// How photos are read for paper: transparent parts over the window's grey on the screen but
// paper white when the photo on show is printed, and a year's photos over white and at the
// eighth of their size that covers their place.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPrintPreviewDialog>

#include <filesystem>

#include "app/calendar_window.h"
#include "imaging/photo.h"
#include "imaging/photo_factory.h"
#include "imaging/photo_kind.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "printing/month_photos.h"
#include "printing/photo_select_dlg.h"
#include "resources/commands.h"
#include "resources/dialog_templates.h"
#include "resources/resource_init.h"
#include "tests/app/shown_window.h"
#include "tests/platform/printer/printer_pdf.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const QColor kBlue(20, 40, 220);

// A photo whose left half is fully transparent and whose right half is opaque blue.
void WriteHalfTransparent(const char* name) {
  QImage image(64, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = image.width() / 2; x < image.width(); ++x) image.setPixelColor(x, y, kBlue);
  }
  ASSERT_TRUE(image.save(name, nullptr, 100));  // lossless WebP
}

bool Near(const QColor& a, const QColor& b, int tolerance = 6) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// The colour left of the blue half, as far left of it as the blue is wide (so in the photo's
// transparent half), on the middle row of the blue; invalid when no blue is on the page.
QColor LeftOfTheBlue(const QImage& page) {
  int top = -1, bottom = -1, left = page.width(), right = -1;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      if (!Near(page.pixelColor(x, y), kBlue, 24)) continue;
      if (top < 0) top = y;
      bottom = y;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  if (right < 0) return {};
  const int x = left - (right - left + 1) / 2;
  return x < 0 ? QColor() : page.pixelColor(x, (top + bottom) / 2);
}

class PrintedTransparencyTest : public ::testing::Test {
 protected:
  PrintedTransparencyTest() : clock({2026, 12, 22, 10, 0, 0}) { InitResources(); }

  ScopedTempCurrentDir dir;
  ScopedTestClock clock;
  MessageBoxRecorder messages;
  TextGadget gadget{12};
};

TEST_F(PrintedTransparencyTest, ThePhotoOnShowIsGreyThereOnScreenAndWhiteOnPaper) {
  for (const char* name : {"a.png", "a.webp"}) {
    SCOPED_TRACE(name);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path());
    WriteHalfTransparent(name);
    std::unique_ptr<CalendarWindow> w = ShownWindow(gadget);
    w->OnCommand(cmd::kStylePhotoOnly);
    QApplication::processEvents();
    const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.pixelColor(160, 200), QColor(192, 192, 192));
    EXPECT_TRUE(Near(shot.pixelColor(480, 200), kBlue));

    w->Printer().ShowProgress(false);
    w->Printer().PrintToFile((fs::current_path() / "out.pdf").string());
    ModalDriver driver;
    driver.Then([](QWidget* modal) {
      auto* dialog = dynamic_cast<PhotoSelectDlg*>(modal);
      ASSERT_NE(dialog, nullptr);
      dialog->Command(102);  // the photo alone
      dialog->Command(dlg_id::kOk);
    });
    driver.Then([&](QWidget* modal) {
      auto* preview = dynamic_cast<QPrintPreviewDialog*>(modal);
      ASSERT_NE(preview, nullptr);
      emit preview->paintRequested(&w->Printer().Device());
      preview->accept();
    });
    w->OnCommand(cmd::kPrintPreview);
    EXPECT_TRUE(driver.Done());
    const QImage page = RasterisePdfPage("out.pdf", 20);
    ASSERT_FALSE(page.isNull());
    const QColor paper = LeftOfTheBlue(page);
    ASSERT_TRUE(paper.isValid());
    EXPECT_TRUE(Near(paper, Qt::white)) << paper.name().toStdString();

    // The window's own photo keeps its grey for the next paint.
    ASSERT_NE(w->Photos().CurrentPhoto(), nullptr);
    EXPECT_FALSE(w->Photos().CurrentPhoto()->Options().overWhite);
  }
}

TEST(PrintedTransparency, PhotosOfAPrintedYearAreReadOverWhite) {
  ScopedTempCurrentDir dir;
  WriteHalfTransparent("a.png");
  FolderPhotoPerMonth photos({"a.png"}, 0);
  TPhoto* photo = photos.PhotoFor(1);
  ASSERT_NE(photo, nullptr);
  EXPECT_TRUE(photo->Transparent());
  // The first row of the bottom-up 24-bit bitmap starts with a transparent pixel.
  const auto dib = photo->Data().Dib();
  ASSERT_GT(dib.size(), bih::kSize + 3);
  EXPECT_EQ(dib[bih::kSize], 255);
  EXPECT_EQ(dib[bih::kSize + 2], 255);
}

TEST(PrintedPhotoReading, PhotosOfAPrintedYearAreReadAtTheEighthThatCoversTheirPlace) {
  ScopedTempCurrentDir dir;
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(kBlue);
  ASSERT_TRUE(image.save("a.jpg", "JPEG"));
  FolderPhotoPerMonth photos({"a.jpg"}, 0, {.fullColour = true});
  TPhoto* photo = photos.PhotoFor(1);
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->Width(), 400);  // no place told: the whole picture
  photos.PrintInto({240, 157});    // half size, 200 x 150, does not cover it
  photo = photos.PhotoFor(2);
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->Width(), 250);
  EXPECT_EQ(photo->Height(), 188);
}

}  // namespace
