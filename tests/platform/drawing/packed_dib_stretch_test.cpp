// The nearest-neighbour stretch: its geometry, its samples against a reference, and clipping.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/drawing/packed_dib.h"
#include "platform/drawing/packed_dib_bands.h"
#include "platform/drawing/packed_dib_stretch.h"
#include "tests/platform/drawing/packed_dib_builder.h"

namespace {

// The pictures here have colours computed from their coordinates, and the buffers start out filled
// with a marker, so a test can tell both which pixels were written and which sample each one got.
// Drawn pixels carry 0xFF in the top byte and the marker has 0 there, so the two can't be
// confused. Surface ties a buffer to the rectangle it stands for and is read in the drawing's own
// coordinates. Expected values come from a second route to the same result: a floating-point
// formula over a 1:1 drawing, a larger drawing, one made in one piece, or the plain form of a
// run-length picture.
constexpr std::uint32_t kUnwritten = 0x00ABCDEF;

// A w x h 24-bit picture whose pixel (x, y) has the colour x * 256 + y.
std::vector<std::uint8_t> Coordinates24(int w, int h) {
  DibSpec shape{.width = w, .height = h, .bitCount = 24};
  std::vector<std::uint32_t> pixels;
  // Colours are unique only while y stays below 256: in a taller picture (0, 256) and (1, 0) are
  // both 0x000100.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(std::uint32_t(x) * 256 + std::uint32_t(y));
  return MakeDibFromPixels(shape, pixels);
}

// The same kind of picture in 8 bits: index (x + 3y) % 256, colour 0x010101 * index.
std::vector<std::uint8_t> Indices8(int w, int h) {
  DibSpec shape{.width = w, .height = h, .bitCount = 8};
  for (std::uint32_t i = 0; i < 256; ++i) shape.colors.push_back(0x010101u * i);
  std::vector<std::uint32_t> pixels;
  // One step across changes the index by 1 and one step down by 3, so a slip in either direction
  // changes the colour; pixel (1, 2) has index 7 and colour 0x070707.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(std::uint32_t(x + 3 * y) % 256);
  return MakeDibFromPixels(shape, pixels);
}

struct Surface {
  Rect area;
  std::vector<std::uint32_t> pixels;
  explicit Surface(Rect a) : area(a), pixels(std::size_t(a.Width()) * a.Height(), kUnwritten) {}
  // The second value is the row length in pixels, not bytes. The buffer points into this Surface's
  // vector and must not outlive it.
  PixelBuffer Buffer() { return {pixels.data(), area.Width(), area}; }
  std::uint32_t At(int x, int y) const {
    // Nothing checks the range, so x and y must lie in area. With the area (-40, 100, 60, 160),
    // At(-20, 101) reads element 1 * 100 + 20 = 120.
    return pixels[std::size_t(y - area.top) * area.Width() + (x - area.left)];
  }
};

// Picture coordinate under the centre of destination pixel u, computed in floating point.
int ReferenceSample(int u, int n, int m, int start) {
  // Halving 64 columns into 31, u = 1 gives 1.5 * 64 / 31 = 3.1 and so column 3.
  return start + int(std::floor((u + 0.5) * m / n));
}

}  // namespace

TEST(PackedDibStretch, AreaCoveredByThePicture) {
  const auto dib = PackedDib::Parse(Coordinates24(10, 8));
  ASSERT_TRUE(dib);
  struct Case {
    const char* what;
    Rect dest, source, expected;
  };
  // A source larger than the picture keeps its scale and leaves the rest uncovered: 20 x 16 into
  // 40 x 32 is a factor of 2, so the 10 x 8 picture covers 20 x 16. A destination whose right lies
  // left of its left is empty, not mirrored.
  const Case cases[] = {
      {"whole picture", {5, 5, 315, 395}, {0, 0, 10, 8}, {5, 5, 315, 395}},
      {"source starting inside", {0, 0, 20, 16}, {5, 4, 10, 8}, {0, 0, 20, 16}},
      {"source reaching past the right and bottom", {0, 0, 40, 32}, {0, 0, 20, 16}, {0, 0, 20, 16}},
      {"source starting left of and above the picture", {0, 0, 20, 16}, {-10, -8, 10, 8}, {10, 8, 20, 16}},
      {"source wholly outside", {0, 0, 20, 16}, {10, 0, 20, 8}, {}},
      {"empty destination", {5, 5, 5, 40}, {0, 0, 10, 8}, {}},
      {"destination turned round", {40, 5, 5, 40}, {0, 0, 10, 8}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(StretchedArea(*dib, c.dest, c.source), c.expected) << c.what;
}

TEST(PackedDibStretch, SamplesMatchTheNearestNeighbourReference) {
  struct Case {
    int pictureW, pictureH;
    Rect dest, source;
  };
  const Case cases[] = {
      {64, 48, {0, 0, 31, 24}, {0, 0, 64, 48}},     // halved, width odd
      {64, 48, {3, 7, 200, 150}, {0, 0, 64, 48}},   // enlarged by a ratio that is no integer
      {640, 480, {5, 5, 315, 395}, {0, 0, 640, 480}},  // squeezed more across than down
      {30, 20, {0, 0, 7, 90}, {4, 2, 30, 20}},      // from a point inside, shrunk and stretched
      {17, 5, {0, 0, 17, 5}, {0, 0, 17, 5}},        // one to one
  };
  for (const auto& make : {Coordinates24, Indices8}) {
    for (const Case& c : cases) {
      const auto block = make(c.pictureW, c.pictureH);
      const auto dib = PackedDib::Parse(block);
      ASSERT_TRUE(dib);
      const Rect whole{0, 0, c.pictureW, c.pictureH};
      Surface reference(whole);
      // Drawing the picture 1:1 first supplies the expected colours, so the comparison below tests
      // where samples are taken and not how colours are decoded.
      StretchPackedDib(*dib, whole, whole, reference.Buffer());

      Surface out(c.dest);
      EXPECT_EQ(StretchPackedDib(*dib, c.dest, c.source, out.Buffer()), c.dest);
      // Counted, because one wrong ratio could otherwise print a failure for each of up to 310 *
      // 390 pixels.
      int wrong = 0;
      for (int y = c.dest.top; y < c.dest.bottom; ++y) {
        for (int x = c.dest.left; x < c.dest.right; ++x) {
          // In the case that starts inside the picture, x = 0 gives 4 + floor(0.5 * 26 / 7) = 5.
          const int sx = ReferenceSample(x - c.dest.left, c.dest.Width(), c.source.Width(), c.source.left);
          const int sy = ReferenceSample(y - c.dest.top, c.dest.Height(), c.source.Height(), c.source.top);
          if (out.At(x, y) != reference.At(sx, sy)) ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0) << c.pictureW << "x" << c.pictureH << " into " << c.dest.Width() << "x"
                          << c.dest.Height();
    }
  }
}

TEST(PackedDibStretch, OnlyTheTargetAreaIsWrittenAndItMatchesTheWholeDrawing) {
  const auto block = Indices8(300, 200);
  const auto dib = PackedDib::Parse(block);
  ASSERT_TRUE(dib);
  const Rect dest{-20, 10, 500, 410};
  const Rect source{0, 0, 300, 200};
  Surface whole(dest);
  StretchPackedDib(*dib, dest, source, whole.Buffer());

  // The exposed area reaches past the destination on the left.
  Surface exposed(Rect{-40, 100, 60, 160});
  // The result is the overlap of destination and target: left comes from the destination, the
  // other three sides from the exposed area.
  EXPECT_EQ(StretchPackedDib(*dib, dest, source, exposed.Buffer()), (Rect{-20, 100, 60, 160}));
  // Row 100 is the destination's row 90 and must show picture row floor(90.5 * 200 / 400) = 45, as
  // in the whole drawing; counting from the target's own top would show row 0.
  for (int y = exposed.area.top; y < exposed.area.bottom; ++y) {
    for (int x = exposed.area.left; x < exposed.area.right; ++x) {
      if (x < dest.left) EXPECT_EQ(exposed.At(x, y), kUnwritten);
      else EXPECT_EQ(exposed.At(x, y), whole.At(x, y)) << x << "," << y;
    }
  }
}

TEST(PackedDibStretch, BandsOnThePoolDrawWhatOnePieceDraws) {
  for (const auto& make : {Coordinates24, Indices8}) {
    const auto block = make(1500, 900);
    const auto dib = PackedDib::Parse(block);
    ASSERT_TRUE(dib);
    // Large enough for several bands; the target reaches past the destination.
    const Rect dest{0, 0, 1201, 1003};
    // The source is 1493 x 900, so columns shrink into 1201 while rows grow into 1003; a band that
    // took its first row from the wrong place would break the match at its seam.
    const Rect source{7, 0, 1500, 900};
    Surface whole(Rect{-3, -2, 1210, 1010}), banded(Rect{-3, -2, 1210, 1010});
    EXPECT_EQ(StretchPackedDib(*dib, dest, source, whole.Buffer()), dest);
    EXPECT_EQ(StretchPackedDibInBands(*dib, dest, source, banded.Buffer()), dest);
    // Whole vectors are compared, so the border of 2 to 9 pixels around the destination must agree
    // as well.
    EXPECT_TRUE(whole.pixels == banded.pixels);
  }
}

TEST(PackedDibStretch, RunLengthPicturesShrinkLikeTheirPlainForm) {
  // 8 x 6, every line one run of its own index, so the plain form is easy to write down.
  const int w = 8, h = 6;
  DibSpec rle{.width = w, .height = h, .bitCount = 8, .compression = 1};
  DibSpec plain{.width = w, .height = h, .bitCount = 8};
  std::vector<std::uint8_t> stream;
  std::vector<std::uint32_t> pixels(w * h);
  for (std::uint32_t i = 0; i < 8; ++i) rle.colors.push_back(0x202020u * i);
  plain.colors = rle.colors;
  for (int line = 0; line < h; ++line) {
    const int y = h - 1 - line;  // lines run from the bottom
    // Each line is a run of 8 followed by an end of line. The first one written is y = 5 with
    // index 6, that is 8, 6, 0, 0.
    stream.insert(stream.end(), {std::uint8_t(w), std::uint8_t(y + 1), 0, 0});
    for (int x = 0; x < w; ++x) pixels[y * w + x] = std::uint32_t(y + 1);
  }
  stream.insert(stream.end(), {0, 1});
  const auto rleBlock = MakePackedDib(rle, stream);
  const auto plainBlock = MakeDibFromPixels(plain, pixels);
  const auto rleDib = PackedDib::Parse(rleBlock);
  const auto plainDib = PackedDib::Parse(plainBlock);
  ASSERT_TRUE(rleDib && plainDib);

  const Rect dest{0, 0, 3, 4};
  Surface fromRle(dest), fromPlain(dest);
  // The 5 source rows from row 1 shrink into 4, sampling rows 1, 2, 4 and 5. Row 3 is never shown,
  // yet its run has to be passed over for the rows above it to come out right.
  StretchPackedDib(*rleDib, dest, {1, 1, w, h}, fromRle.Buffer());
  StretchPackedDib(*plainDib, dest, {1, 1, w, h}, fromPlain.Buffer());
  EXPECT_EQ(fromRle.pixels, fromPlain.pixels);
}
