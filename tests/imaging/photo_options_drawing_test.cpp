// Fitted drawing with the photo options: proportions kept (centred, background around, on the
// printed page too), smooth scaling (area average shrinking, bilinear growing), each changing
// only what it names.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "imaging/photo_fitting.h"
#include "imaging/smooth_scale.h"
#include "platform/drawing/painter_context.h"
#include "platform/drawing/recording_context.h"
#include "tests/imaging/drawing_photo.h"

namespace {

constexpr QRgb kGreyBackground = 0xFFC0C0C0;

TEST(PhotoFitting, LargestCentredRectangleOfThePicturesProportions) {
  struct Case {
    int w, h;
    Rect frame, expected;
  };
  for (const Case& c : {
           Case{640, 480, {5, 5, 315, 395}, {5, 83, 315, 316}},   // wide picture, tall frame
           Case{480, 640, {0, 0, 640, 400}, {170, 0, 470, 400}},  // tall picture, wide frame
           Case{100, 50, {10, 10, 210, 110}, {10, 10, 210, 110}},  // same proportions
           Case{1, 1000, {0, 0, 100, 100}, {49, 0, 50, 100}},     // never thinner than a pixel
           Case{100, 80, {3, 3, 3, 9}, {3, 3, 3, 9}},             // empty frame stays
           Case{0, 80, {0, 0, 10, 10}, {0, 0, 10, 10}},           // no picture
       }) {
    EXPECT_EQ(FitKeepingProportions(c.w, c.h, c.frame), c.expected) << c.w << "x" << c.h;
  }
}

QImage Drawn(CodePhoto& photo, const PhotoOptions& options, const Rect& frame, Size surface) {
  QImage image(surface.cx, surface.cy, QImage::Format_RGB32);
  image.fill(kGreyBackground);
  QPainter painter(&image);
  PainterContext dc(painter);
  photo.SetOptions(options);
  photo.Draw(dc, 0, 0, frame.left, frame.top, frame.right, frame.bottom, 1, rop::kSrcCopy);
  return image;
}

TEST(PhotoOptionsDrawing, KeepingProportionsOnlyMovesThePictureIntoItsFittedPlace) {
  CodePhoto photo(Picture24(64, 32));
  const Rect frame{5, 5, 105, 95};
  const QImage kept = Drawn(photo, {.keepProportions = true}, frame, {110, 100});
  // The same as the classic stretch into the fitted rectangle, with background elsewhere.
  const QImage expected = Drawn(photo, {}, FitKeepingProportions(64, 32, frame), {110, 100});
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(kept.pixel(50, 10), kGreyBackground);
  EXPECT_NE(kept.pixel(50, 50), kGreyBackground);
}

TEST(PhotoOptionsDrawing, SmoothScalingAveragesWhenShrinkingAndBlendsWhenGrowing) {
  // A one-pixel black and white checkerboard halved is even grey, where dropping rows and
  // columns keeps only one of the two colours.
  std::vector<std::uint32_t> checks;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) checks.push_back((x + y) % 2 ? 0xFFFFFF : 0);
  CodePhoto board(MakeDibFromPixels({.width = 8, .height = 8, .bitCount = 24}, checks));
  const QImage halved = Drawn(board, {.smoothScaling = true}, {0, 0, 4, 4}, {6, 6});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(qRed(halved.pixel(x, y)), 128) << x << "," << y;
  EXPECT_EQ(halved.pixel(5, 5), kGreyBackground);  // nothing drawn outside the frame
  const QImage dropped = Drawn(board, {}, {0, 0, 4, 4}, {6, 6});
  EXPECT_TRUE(qRed(dropped.pixel(0, 0)) == 0 || qRed(dropped.pixel(0, 0)) == 255);

  // Black then white, twice as wide: the pixel centres between them get the blend.
  CodePhoto pair(MakeDibFromPixels({.width = 2, .height = 1, .bitCount = 24}, {0, 0xFFFFFF}));
  const QImage grown = Drawn(pair, {.smoothScaling = true}, {0, 0, 4, 1}, {4, 1});
  std::vector<int> reds;
  for (int x = 0; x < 4; ++x) reds.push_back(qRed(grown.pixel(x, 0)));
  EXPECT_EQ(reds, (std::vector<int>{0, 64, 191, 255}));
}

TEST(PhotoOptionsDrawing, SmoothScalingAtThePicturesOwnSizeChangesNothing) {
  CodePhoto photo(Picture8(30, 20));
  EXPECT_EQ(Drawn(photo, {.smoothScaling = true}, {2, 3, 32, 23}, {40, 30}),
            Drawn(photo, {}, {2, 3, 32, 23}, {40, 30}));
}

TEST(PhotoOptionsDrawing, SmoothScalingReadsEveryLayoutTheDrawingReads) {
  // An 8-bit picture shrinks like its 24-bit equal.
  const std::vector<std::uint32_t> pixels = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  DibSpec indexed{.width = 2, .height = 2, .bitCount = 8, .colors = pixels};
  const auto eight = MakeDibFromPixels(indexed, {0, 1, 2, 3});
  const auto true24 = MakeDibFromPixels({.width = 2, .height = 2, .bitCount = 24}, pixels);
  const DibBlock a = SmoothScaledDib(eight, {0, 0, 2, 2}, 1, 1);
  const DibBlock b = SmoothScaledDib(true24, {0, 0, 2, 2}, 1, 1);
  ASSERT_FALSE(a.Empty());
  ASSERT_EQ(a.Size(), b.Size());
  EXPECT_TRUE(std::equal(a.Data(), a.Data() + a.Size(), b.Data()));
  EXPECT_TRUE(SmoothScaledDib(eight, {0, 0, 3, 2}, 1, 1).Empty());  // outside the picture
  EXPECT_TRUE(SmoothScaledDib(std::vector<std::uint8_t>(10), {0, 0, 1, 1}, 1, 1).Empty());
}

TEST(PhotoOptionsDrawing, PrintedPhotoKeepsItsProportionsOnlyWhenAsked) {
  CodePhoto photo(Picture24(644, 482));
  const Rect frame{300, 600, 2700, 2400};
  for (const bool keep : {false, true}) {
    RecordingContext dc({3000, 3000});
    photo.SetOptions({.smoothScaling = true, .keepProportions = keep});
    photo.Print(dc, frame);
    const auto calls = dc.CallsNamed("StretchDIBits");
    ASSERT_EQ(calls.size(), 1u);
    const Rect expected = keep ? FitKeepingProportions(644, 482, frame) : frame;
    EXPECT_EQ(std::vector<long long>(calls[0].args.begin(), calls[0].args.begin() + 4),
              (std::vector<long long>{expected.left, expected.top, expected.right, expected.bottom}))
        << keep;
  }
}

}  // namespace
