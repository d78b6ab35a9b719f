// Photo drawing on a QImage: the pixels of fitted and original form inside a picture frame, and
// what original form leaves alone beyond the picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

#include "platform/drawing/painter_context.h"
#include "tests/imaging/drawing_photo.h"

namespace {

constexpr int kFit = 1;
constexpr int kOriginal = 2;
constexpr QRgb kWindow = 0xFFC0C0C0;
constexpr QRgb kFrame = 0xFF000080;

// Colour of pixel (x, y) of Picture24.
QRgb Picture24At(int x, int y) { return 0xFF000000u | (std::uint32_t(x) * 256 + std::uint32_t(y)); }

// A light grey surface with a frame whose inner edge is (4, 4, 316, 396): its right and bottom
// lines are the columns and rows 315..316 and 395..396.
QImage FramedSurface() {
  QImage image(330, 410, QImage::Format_RGB32);
  image.fill(kWindow);
  QPainter painter(&image);
  painter.fillRect(3, 3, 315 - 3 + 2, 2, kFrame);
  painter.fillRect(3, 395, 315 - 3 + 2, 2, kFrame);
  painter.fillRect(3, 3, 2, 395 - 3 + 2, kFrame);
  painter.fillRect(315, 3, 2, 395 - 3 + 2, kFrame);
  return image;
}

QImage DrawInFrame(TPhoto& photo, int format) {
  QImage image = FramedSurface();
  QPainter painter(&image);
  PainterContext dc(painter);
  photo.Draw(dc, 0, 0, 5, 5, 315, 395, format, rop::kSrcCopy);
  return image;
}

bool OnFrameOrOutside(int x, int y) { return x < 5 || y < 5 || x >= 315 || y >= 395; }

}  // namespace

TEST(PhotoDrawingPixels, FittedFillsTheRectangleWithNearestPixelsAndKeepsTheFrame) {
  CodePhoto photo(Picture24(640, 480));
  const QImage frame = FramedSurface();
  const QImage image = DrawInFrame(photo, kFit);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (OnFrameOrOutside(x, y)) {
        ASSERT_EQ(image.pixel(x, y), frame.pixel(x, y)) << x << "," << y;
        continue;
      }
      const int sx = int(std::floor((x - 5 + 0.5) * 640 / 310));
      const int sy = int(std::floor((y - 5 + 0.5) * 480 / 390));
      ASSERT_EQ(image.pixel(x, y), Picture24At(sx, sy)) << x << "," << y;
    }
  }
}

TEST(PhotoDrawingPixels, OriginalFormCopiesTheTopLeftCutAtTheRectangle) {
  CodePhoto photo(Picture24(640, 480));
  const QImage frame = FramedSurface();
  const QImage image = DrawInFrame(photo, kOriginal);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb expected = OnFrameOrOutside(x, y) ? frame.pixel(x, y) : Picture24At(x - 5, y - 5);
      ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST(PhotoDrawingPixels, OriginalFormLeavesTheWindowBeyondASmallPicture) {
  CodePhoto photo(Picture8(100, 80));
  const QImage image = DrawInFrame(photo, kOriginal);
  EXPECT_EQ(image.pixel(5, 5), 0xFF000000u);           // index 0
  EXPECT_EQ(image.pixel(5 + 99, 5 + 79), 0xFFB2B2B2u);  // index 178
  EXPECT_EQ(image.pixel(5 + 100, 5), kWindow);
  EXPECT_EQ(image.pixel(5, 5 + 80), kWindow);
  EXPECT_EQ(image.pixel(300, 380), kWindow);
}
