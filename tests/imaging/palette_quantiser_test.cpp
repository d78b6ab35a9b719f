// The 256-colour quantiser: at most 256 colours as close to a photo as libjpeg's quantiser gets,
// smooth shading without bands or band seams, flat areas without grain, every size, and the same
// result on every run.
#include "imaging/palette_quantiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fixtures/jpeg_fixture.h"
#include "imaging/jpeg_photo.h"
#include "tests/imaging/photo_image.h"
#include "tests/support/temp_dir.h"

namespace {

struct Picture {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  RgbPicture View() const { return {rgb.data(), width, height, std::size_t(width) * 3}; }
  const std::uint8_t* At(std::uint32_t x, std::uint32_t y) const {
    return rgb.data() + (std::size_t(y) * width + x) * 3;
  }
};

template <typename Sample>
Picture PictureOf(std::uint32_t width, std::uint32_t height, Sample&& sample) {
  Picture p{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) p.rgb[(std::size_t(y) * width + x) * 3 + c] = sample(int(x), int(y), c);
  return p;
}

// Shading in three directions, fine grain and hard-edged patches: what a photo asks of a palette.
std::uint8_t PhotoSample(int x, int y, int c) {
  const unsigned grain = (unsigned(x) * 2654435761u ^ unsigned(y) * 40503u ^ unsigned(c) * 97u) >> 28;
  int v = c == 0 ? 30 + 190 * x / 640 : c == 1 ? 20 + 200 * y / 480 : 220 - 180 * (x + y) / 1120;
  if ((x / 90 + y / 70) % 4 == 0) v = 255 - v;
  return std::uint8_t(std::clamp(v + int(grain) - 8, 0, 255));
}

// The picture quantised: its palette and its indices, top row first.
struct Quantised {
  QuantisedPalette palette;
  std::vector<std::uint8_t> indices;
};

Quantised Quantise(const Picture& picture, int maxColours = 256) {
  Quantised q{ChoosePalette(picture.View(), maxColours),
              std::vector<std::uint8_t>(std::size_t(picture.width) * picture.height, 0)};
  std::mutex rows;
  std::vector<int> seen(picture.height, 0);
  DitherToPalette(picture.View(), q.palette, [&](std::uint32_t row, const std::uint8_t* indices) {
    std::copy(indices, indices + picture.width, q.indices.begin() + std::ptrdiff_t(row) * picture.width);
    const std::lock_guard lock(rows);
    ++seen[row];
  });
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), std::ptrdiff_t(picture.height)) << "each row once";
  return q;
}

RgbColor ColourAt(const Quantised& q, const Picture& picture, std::uint32_t x, std::uint32_t y) {
  return q.palette.colours[q.indices[std::size_t(y) * picture.width + x]];
}

// The mean absolute difference a channel between the pictures.
double MeanError(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * a.width() * a.height());
}

// The largest difference of a channel's average over an 8 x 8 block, what dithering must keep,
// inside the picture: at its edges a ramp runs beyond the colours that averages of boxes of
// colours can hold.
double WorstBlockError(const QImage& a, const QImage& b) {
  double worst = 0;
  for (int by = 8; by + 16 <= a.height(); by += 8)
    for (int bx = 8; bx + 16 <= a.width(); bx += 8) {
      int sum[3] = {0, 0, 0};
      for (int y = by; y < by + 8; ++y)
        for (int x = bx; x < bx + 8; ++x) {
          const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
          sum[0] += qRed(p) - qRed(q);
          sum[1] += qGreen(p) - qGreen(q);
          sum[2] += qBlue(p) - qBlue(q);
        }
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(sum[c]) / 64.0);
    }
  return worst;
}

// A picture as a JPEG file decodes it in full colour, quantised by libjpeg, and quantised by ours
// (a fitted photo is ours to quantise).
struct ThreeReadings {
  QImage original, library, ours;
};

ThreeReadings ReadThreeWays(int w, int h, const std::function<std::uint8_t(int, int, int)>& sample) {
  const std::string bytes = EncodeJpeg(w, h, 3, sample, 95, false);
  WriteFile("photo.jpg", bytes);
  ThreeReadings r;
  TJpegPhoto full;
  full.SetOptions({.fullColour = true});
  EXPECT_EQ(full.Load("photo.jpg"), 1);
  r.original = PhotoPicture(full, w, h);
  const QuantisedJpeg library = DecodeWithLibjpeg(bytes);
  EXPECT_EQ(library.result, QuantisedJpeg::kOk);
  r.library = QImage(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t i = library.indices[std::size_t(y) * w + x];
      r.library.setPixel(x, y, qRgb(library.colorMap[0][i], library.colorMap[1][i], library.colorMap[2][i]));
    }
  TJpegPhoto ours;
  ours.SetOptions({.fitFrame = {w, h}});
  EXPECT_EQ(ours.Load("photo.jpg"), 1);
  r.ours = PhotoPicture(ours, w, h);
  if (const char* keep = std::getenv("SOLVENNA_KEEP_QUANTISED")) {
    const QString prefix = QString(keep) + "/" + QString::number(w) + "x" + QString::number(h);
    r.original.save(prefix + "-original.png");
    r.library.save(prefix + "-libjpeg.png");
    r.ours.save(prefix + "-ours.png");
  }
  return r;
}

TEST(PaletteQuantiser, APhotoComesAsCloseAsWithLibjpegsQuantiser) {
  ScopedTempCurrentDir dir;
  const ThreeReadings r = ReadThreeWays(640, 480, PhotoSample);
  ASSERT_FALSE(r.original.isNull() || r.ours.isNull());
  std::set<QRgb> colours;
  for (int y = 0; y < r.ours.height(); ++y)
    for (int x = 0; x < r.ours.width(); ++x) colours.insert(r.ours.pixel(x, y));
  EXPECT_LE(colours.size(), 256u);
  EXPECT_GT(colours.size(), 200u);  // a colourful picture uses its palette
  const double library = MeanError(r.original, r.library);
  EXPECT_LT(MeanError(r.original, r.ours), library * 1.1) << "libjpeg " << library;
}

// Dithering keeps the shade of every small area, so a slow ramp shows no steps, neither inside a
// band of rows nor where two bands meet (every 128 rows here).
TEST(PaletteQuantiser, ASmoothRampKeepsItsShadeInEverySmallAreaAsLibjpegsDoes) {
  ScopedTempCurrentDir dir;
  const ThreeReadings r = ReadThreeWays(512, 512, [](int x, int y, int c) {
    return std::uint8_t(c == 0 ? 40 + x / 4 : c == 1 ? 60 + y / 4 : 90 + (x + y) / 16);
  });
  ASSERT_FALSE(r.original.isNull() || r.ours.isNull());
  const double library = WorstBlockError(r.original, r.library);
  EXPECT_LE(WorstBlockError(r.original, r.ours), library) << "libjpeg " << library;
}

// Flat patches of a few colours, black and white among them, keep one colour each: no grain of
// neighbouring colours, and the extremes stay black and white.
TEST(PaletteQuantiser, FlatPatchesKeepOneColourEach) {
  const RgbColor patches[4] = {{0, 0, 0}, {255, 255, 255}, {200, 40, 40}, {30, 90, 200}};
  const Picture picture = PictureOf(200, 300, [&](int x, int y, int c) {
    const RgbColor& p = patches[(x / 100) + 2 * (y / 150)];
    return c == 0 ? p.red : c == 1 ? p.green : p.blue;
  });
  const Quantised q = Quantise(picture);
  EXPECT_EQ(q.palette.count, 4);
  for (int patch = 0; patch < 4; ++patch) {
    const std::uint32_t x0 = std::uint32_t(patch % 2) * 100, y0 = std::uint32_t(patch / 2) * 150;
    std::set<int> used;
    for (std::uint32_t y = y0; y < y0 + 150; ++y)
      for (std::uint32_t x = x0; x < x0 + 100; ++x) used.insert(q.indices[std::size_t(y) * 200 + x]);
    ASSERT_EQ(used.size(), 1u) << "patch " << patch;
    const RgbColor got = q.palette.colours[std::size_t(*used.begin())];
    const RgbColor& want = patches[patch];
    EXPECT_LE(std::abs(got.red - want.red) + std::abs(got.green - want.green) + std::abs(got.blue - want.blue), 12)
        << "patch " << patch;
  }
  EXPECT_EQ(ColourAt(q, picture, 10, 10), (RgbColor{0, 0, 0}));
  EXPECT_EQ(ColourAt(q, picture, 150, 10), (RgbColor{255, 255, 255}));
}

TEST(PaletteQuantiser, EverySizeAndColourCountGivesIndicesWithinThePalette) {
  struct Case {
    std::uint32_t w, h;
    int maxColours;
  };
  for (const Case& c : {Case{1, 1, 256}, Case{1, 700, 256}, Case{700, 1, 256}, Case{3, 3, 256},
                        Case{641, 259, 1}, Case{641, 259, 17}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " in " + std::to_string(c.maxColours));
    const Quantised q = Quantise(PictureOf(c.w, c.h, PhotoSample), c.maxColours);
    ASSERT_GE(q.palette.count, 1);
    EXPECT_LE(q.palette.count, c.maxColours);
    EXPECT_LE(*std::max_element(q.indices.begin(), q.indices.end()), q.palette.count - 1);
  }
  EXPECT_EQ(ChoosePalette({}).count, 0);
}

// Bands share what they look up while they run; what comes out may not depend on who was first.
TEST(PaletteQuantiser, TheSamePictureGivesTheSameIndicesEveryTime) {
  const Picture picture = PictureOf(400, 1100, PhotoSample);
  const Quantised first = Quantise(picture);
  for (int run = 0; run < 3; ++run) EXPECT_EQ(Quantise(picture).indices, first.indices) << "run " << run;
}

// A pixel with no error to carry takes the nearest palette colour (red, green and blue weighted
// 2, 3, 1), the first of equally near ones, in any palette: the lookup searches only where the
// nearest can lie. Colours on a coarse grid, some repeated, make ties common.
TEST(PaletteQuantiser, APixelTakesTheFirstOfItsNearestPaletteColours) {
  std::mt19937 random(7);
  const auto coarse = [&] { return std::uint8_t(std::min<unsigned>(random() % 17 * 16, 255)); };
  for (const int count : {1, 2, 17, 256}) {
    QuantisedPalette palette;
    palette.count = count;
    for (int i = 0; i < count; ++i)
      palette.colours[std::size_t(i)] =
          i % 5 == 4 ? palette.colours[std::size_t(i / 2)] : RgbColor{coarse(), coarse(), coarse()};
    for (int n = 0; n < 300; ++n) {
      // A colour that stands for its own 5-6-5 cell: the high bits repeated into the low ones.
      const unsigned r = random() % 32, g = random() % 64, b = random() % 32;
      const std::uint8_t pixel[3] = {std::uint8_t(r << 3 | r >> 2), std::uint8_t(g << 2 | g >> 4),
                                     std::uint8_t(b << 3 | b >> 2)};
      int got = -1;
      DitherToPalette({pixel, 1, 1, 3}, palette,
                      [&](std::uint32_t, const std::uint8_t* indices) { got = indices[0]; });
      int nearest = 0;
      long least = -1;
      for (int i = 0; i < count; ++i) {
        const RgbColor& c = palette.colours[std::size_t(i)];
        const long dr = 2 * (pixel[0] - c.red), dg = 3 * (pixel[1] - c.green), db = pixel[2] - c.blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (least < 0 || distance < least) {
          least = distance;
          nearest = i;
        }
      }
      ASSERT_EQ(got, nearest) << count << " colours, pixel " << int(pixel[0]) << " " << int(pixel[1])
                              << " " << int(pixel[2]);
    }
  }
}

}  // namespace
