// PainterContext's bitmap operations on a QImage: stretching, device bitmaps and 1:1 copies.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

#include "platform/drawing/device_bitmap.h"
#include "platform/drawing/painter_context.h"
#include "tests/platform/drawing/packed_dib_builder.h"

namespace {

// The image tests fill a surface with one known colour, draw on it through a PainterContext and
// compare pixels afterwards, so a pixel the drawing must leave alone is checked as strictly as one
// it must set. Ramp goes with RampColor, which gives the expected colour of a pixel directly.
// Pattern has no such formula: its tests compare two drawings of it, one plain and one clipped,
// shifted, scaled or partly repainted. The PDF test has no pixels to read and searches the written
// bytes instead.
constexpr QRgb kBackground = 0xFF123456;

QImage Surface(int w, int h) {
  // pixel() on an RGB32 image returns 0xFF in the top byte, so kBackground and RampColor both
  // carry it; without it no comparison would match.
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kBackground);
  return image;
}

// A 4 x 2 8-bit picture whose pixel (x, y) has colour index y * 4 + x, colour 0x10*(i+1).
std::vector<std::uint8_t> Ramp() {
  DibSpec shape{.width = 4, .height = 2, .bitCount = 8};
  for (std::uint32_t i = 0; i < 8; ++i) shape.colors.push_back(0x101010u * (i + 1));
  return MakeDibFromPixels(shape, {0, 1, 2, 3, 4, 5, 6, 7});
}

// Pixel (1, 1) has index 5 and so the colour 6 * 0x101010, which gives 0xFF606060.
QRgb RampColor(int x, int y) { return 0xFF000000u | (0x101010u * (y * 4 + x + 1)); }

// A 127 x 64 8-bit picture of distinct rows and columns.
std::vector<std::uint8_t> Pattern() {
  DibSpec shape{.width = 127, .height = 64, .bitCount = 8};
  for (std::uint32_t i = 0; i < 256; ++i) shape.colors.push_back(i * 0x010203u);
  std::vector<std::uint32_t> pixels;
  // Neighbours differ by 1 across and by 2 down, so a sample taken one column or row off shows a
  // different colour. The largest index is 126 + 2 * 63 = 252.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 127; ++x) pixels.push_back(std::uint32_t(x + 2 * y) % 256);
  return MakeDibFromPixels(shape, pixels);
}

QImage DrawPattern(QImage image, const Rect& dest, void (*prepare)(QPainter&)) {
  QPainter painter(&image);
  // The clip or transform is set before the PainterContext is built, so the context finds it
  // already in place.
  prepare(painter);
  PainterContext dc(painter);
  dc.StretchDIBits(dest, {0, 0, 127, 64}, Pattern(), rop::kSrcCopy);
  return image;
}

// A window that stretches the pattern over itself whenever it is painted.
class PatternWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    PainterContext dc(painter);
    // The destination is the whole window even when only a part is exposed; the sampling then
    // stays the same and the painter's clip picks out the part.
    dc.StretchDIBits({0, 0, width(), height()}, {0, 0, 127, 64}, Pattern(), rop::kSrcCopy);
  }
};

}  // namespace

TEST(PackedDibPainter, StretchDoublesEveryPixel) {
  QImage image = Surface(10, 6);
  {
    QPainter painter(&image);
    PainterContext dc(painter);
    // The result counts picture lines, 2 here, and not the 4 destination rows they fill.
    EXPECT_EQ(dc.StretchDIBits({1, 1, 9, 5}, {0, 0, 4, 2}, Ramp(), rop::kSrcCopy), 2);
  }
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 1 && x < 9 && y >= 1 && y < 5;
      // Each picture pixel covers a 2 x 2 square from (1, 1) on: x = 3 gives (3 - 1) / 2 = 1, the
      // second column.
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
    const auto ramp = Ramp();  // the kept bitmap views it
    const auto bitmap = dc.CreateDIBitmap(ramp);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 4);
    EXPECT_EQ(bitmap->Height(), 2);
    // From column 1 the bitmap has only 3 columns and 2 rows left, so of the 6 x 3 destination
    // just x 2 to 4 and y 1 to 2 are drawn.
    dc.BitBlt({2, 1, 8, 4}, *bitmap, {1, 0}, rop::kSrcCopy);
  }
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool onBitmap = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(image.pixel(x, y), onBitmap ? RampColor(x - 1, y - 1) : kBackground) << x << "," << y;
    }
  }
}

TEST(PackedDibPainter, ClippedAndShiftedPaintersDrawTheSamePixelsWhereVisible) {
  // 297 x 198 is no whole multiple of 127 x 64, so sampling restarted at the clip's edge would
  // show up as different pixels.
  const Rect dest{3, 2, 300, 200};
  const QImage whole = DrawPattern(Surface(320, 240), dest, [](QPainter&) {});
  const QImage clipped =
      DrawPattern(Surface(320, 240), dest, [](QPainter& p) { p.setClipRect(40, 50, 30, 20); });
  // The destination moves back by exactly what the painter adds, which makes its left edge 3 - 10
  // = -7 before the translation.
  const QImage shifted = DrawPattern(Surface(320, 240), {dest.left - 10, dest.top - 5, dest.right - 10, dest.bottom - 5},
                                     [](QPainter& p) { p.translate(10, 5); });
  EXPECT_EQ(shifted, whole);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inClip = x >= 40 && x < 70 && y >= 50 && y < 70;
      ASSERT_EQ(clipped.pixel(x, y), inClip ? whole.pixel(x, y) : kBackground) << x << "," << y;
    }
  }
}

TEST(PackedDibPainter, ScaledPaintersAndScaledDisplaysDrawInDevicePixels) {
  const QImage direct = DrawPattern(Surface(254, 128), {0, 0, 254, 128}, [](QPainter&) {});
  const QImage scaled = DrawPattern(Surface(254, 128), {0, 0, 127, 64}, [](QPainter& p) { p.scale(2, 2); });
  EXPECT_EQ(scaled, direct);
  QImage doubleDensity = Surface(254, 128);
  // With a ratio of 2 the 254 x 128 image measures 127 x 64 in painter units, so the smaller
  // destination has to fill all of it.
  doubleDensity.setDevicePixelRatio(2);
  doubleDensity = DrawPattern(doubleDensity, {0, 0, 127, 64}, [](QPainter&) {});
  doubleDensity.setDevicePixelRatio(1);
  EXPECT_EQ(doubleDensity, direct);
}

TEST(PackedDibPainter, RepaintingPartOfAWindowDrawsThatPartAsTheWholeWould) {
  PatternWindow window;
  window.resize(300, 200);
  QImage whole = Surface(300, 200);
  window.render(&whole);
  // The exposed region of the window lands with its top-left corner at (10, 5).
  QImage part = Surface(100, 60);
  window.render(&part, QPoint(10, 5), QRegion(120, 80, 40, 30));
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 100; ++x) {
      const bool exposed = x >= 10 && x < 50 && y >= 5 && y < 35;
      // Window point (120, 80) lands at (10, 5), hence the offsets 120 - 10 = 110 and 80 - 5 = 75.
      ASSERT_EQ(part.pixel(x, y), exposed ? whole.pixel(x + 110, y + 75) : kBackground) << x << "," << y;
    }
  }
}

TEST(PackedDibPainter, PdfCarriesThePictureAtItsOwnResolutionOrAtMostTheDevices) {
  struct Case {
    Rect dest;
    const char* width;
    const char* height;
  };
  const Case cases[] = {
      {{300, 600, 2700, 2400}, "/Width 127", "/Height 64"},  // enlarged: the picture as it is
      {{300, 600, 360, 630}, "/Width 60", "/Height 30"},     // shrunk: no more than the device's
      {{300, 600, 400, 620}, "/Width 100", "/Height 20"},
  };
  for (const auto& c : cases) {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
      QPdfWriter writer(&pdf);
      writer.setResolution(600);
      // Declared after the writer, the painter is destroyed before it, and both are gone before
      // the buffer is read, so the PDF is complete by then.
      QPainter painter(&writer);
      PainterContext dc(painter);
      // All 64 picture lines are reported even where the stored image has only 20 or 30 rows.
      EXPECT_EQ(dc.StretchDIBits(c.dest, {0, 0, 127, 64}, Pattern(), rop::kSrcCopy), 64);
    }
    const QByteArray bytes = pdf.data();
    EXPECT_TRUE(bytes.contains(c.width)) << c.width;
    EXPECT_TRUE(bytes.contains(c.height)) << c.height;
  }
}

TEST(PackedDibPainter, BlocksThatCannotBeDrawnDrawNothing) {
  std::vector<std::uint8_t> cut = Ramp();
  // Rows of 4 bytes need no padding, so the lost byte is a real pixel; one missing pixel is enough
  // to refuse the whole block.
  cut.resize(cut.size() - 1);
  QImage image = Surface(8, 4);
  {
    QPainter painter(&image);
    PainterContext dc(painter);
    EXPECT_EQ(dc.StretchDIBits({0, 0, 8, 4}, {0, 0, 4, 2}, cut, rop::kSrcCopy), 0);
    EXPECT_EQ(dc.CreateDIBitmap(cut), nullptr);
  }
  EXPECT_EQ(image, Surface(8, 4));
}
