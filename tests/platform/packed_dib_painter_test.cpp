// PainterContext's bitmap operations on a QImage: stretching, device bitmaps and 1:1 copies.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/device_bitmap.h"
#include "platform/painter_context.h"
#include "tests/platform/packed_dib_builder.h"

namespace {

// The alpha is FF because pixel() reports RGB32 pixels as opaque; another alpha would fail every
// background comparison.
constexpr QRgb kBackground = 0xFF123456;

QImage Surface(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kBackground);
  return image;
}

// A 4 x 2 8-bit picture whose pixel (x, y) has colour index y * 4 + x, colour 0x10*(i+1).
std::vector<std::uint8_t> Ramp() {
  DibSpec spec{.width = 4, .height = 2, .bitCount = 8};
  for (std::uint32_t i = 0; i < 8; ++i) spec.colors.push_back(0x101010u * (i + 1));
  return MakeDibFromPixels(spec, {0, 1, 2, 3, 4, 5, 6, 7});
}

// Index plus one times 0x10 in each channel: (3, 1) has index 7 and gives 0xFF808080.
QRgb RampColor(int x, int y) { return 0xFF000000u | (0x101010u * (y * 4 + x + 1)); }

}  // namespace

TEST(PackedDibPainter, StretchDoublesEveryPixel) {
  QImage image = Surface(10, 6);
  {
    // The inner scope ends painting before the image is read.
    QPainter painter(&image);
    PainterContext dc(painter);
    // The target runs from 1 to 9 and from 1 to 5, 8 x 4 pixels for a 4 x 2 source. The result is
    // 2, the rows of the source, not the 4 rows painted.
    EXPECT_EQ(dc.StretchDIBits({1, 1, 9, 5}, {0, 0, 4, 2}, Ramp(), rop::kSrcCopy), 2);
  }
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 1 && x < 9 && y >= 1 && y < 5;
      EXPECT_EQ(image.pixel(x, y), inside ? RampColor((x - 1) / 2, (y - 1) / 2) : kBackground)
          << x << "," << y;
    }
  }
}

TEST(PackedDibPainter, DeviceBitmapCopiesOnlyWhatLiesOnTheBitmap) {
  QImage image = Surface(8, 4);
  {
    QPainter painter(&image);
    PainterContext dc(painter);
    const auto bitmap = dc.CreateDIBitmap(Ramp());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 4);
    EXPECT_EQ(bitmap->Height(), 2);
    // The target has room for 6 x 3 pixels, but from source (1, 0) only 3 x 2 remain, so columns 2
    // to 4 and rows 1 to 2 change.
    dc.BitBlt({2, 1, 8, 4}, *bitmap, {1, 0}, rop::kSrcCopy);
  }
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool onBitmap = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(image.pixel(x, y), onBitmap ? RampColor(x - 1, y - 1) : kBackground) << x << "," << y;
    }
  }
}
