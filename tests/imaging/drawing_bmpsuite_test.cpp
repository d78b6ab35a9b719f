// Every good file of the BMP suite, loaded by the BMP reader and drawn by the photo drawing,
// against an independent decoder: 1:1 in original form, and fitted against a nearest-neighbour
// stretch of the decoder's picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include <stb/stb_image.h>

#include "imaging/bmp_photo.h"
#include "platform/drawing/painter_context.h"
#include "platform/drawing/palette.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFit = 1;
constexpr int kOriginal = 2;
constexpr QRgb kWindow = 0xFF5A6B7C;

const fs::path kGood = fs::path(SOLVENNA_TESTDATA) / "bmp/bmpsuite/g";

QImage StbPicture(const fs::path& file) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* rgb = stbi_load(file.c_str(), &w, &h, &channels, 3);
  if (!rgb) return {};
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const stbi_uc* p = rgb + 3 * (std::size_t(y) * w + x);
      image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    }
  stbi_image_free(rgb);
  return image;
}

// The picture as an independent decoder sees it, opaque 0xFFRRGGBB. stb_image refuses
// true-colour bitmaps with a colour table, which the suite also holds without one, and
// run-length bitmaps, which Qt's reader decodes (Qt is no oracle for 16-bit pictures: it widens
// 5-bit channels without repeating their bits).
QImage Reference(const fs::path& file) {
  const std::map<std::string, std::string> withoutTable = {{"rgb24pal.bmp", "rgb24.bmp"},
                                                           {"rgb16-565pal.bmp", "rgb16-565.bmp"}};
  const auto twin = withoutTable.find(file.filename().string());
  if (twin != withoutTable.end()) return StbPicture(file.parent_path() / twin->second);
  const QImage picture = StbPicture(file);
  if (!picture.isNull()) return picture;
  return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
}

QImage Draw(TPhoto& photo, QSize surface, const Rect& rect, int format) {
  QImage image(surface, QImage::Format_RGB32);
  image.fill(kWindow);
  QPainter painter(&image);
  PainterContext dc(painter);
  photo.Draw(dc, 0, 0, rect.left, rect.top, rect.right, rect.bottom, format, rop::kSrcCopy);
  return image;
}

// Pixels of drawn inside rect that differ from the nearest-neighbour stretch of reference.
int Mismatches(const QImage& drawn, const QImage& reference, const Rect& rect) {
  int wrong = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      const int sx = int(std::floor((x - rect.left + 0.5) * reference.width() / rect.Width()));
      const int sy = int(std::floor((y - rect.top + 0.5) * reference.height() / rect.Height()));
      if (drawn.pixel(x, y) != reference.pixel(sx, sy)) ++wrong;
    }
  }
  return wrong;
}

// Pixels that differ between drawn at (left, top) and reference, with the first one named.
std::string Differences(const QImage& drawn, int left, int top, const QImage& reference) {
  int wrong = 0;
  std::string first;
  for (int y = 0; y < reference.height(); ++y) {
    for (int x = 0; x < reference.width(); ++x) {
      if (drawn.pixel(left + x, top + y) == reference.pixel(x, y)) continue;
      if (wrong++ == 0)
        first = " first at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                QString::number(drawn.pixel(left + x, top + y), 16).toStdString() + " not " +
                QString::number(reference.pixel(x, y), 16).toStdString();
    }
  }
  return wrong == 0 ? std::string() : std::to_string(wrong) + " pixels differ," + first;
}

}  // namespace

TEST(PhotoDrawingBmpSuite, GoodFilesDrawAsAnIndependentDecoderReadsThem) {
  int drawn = 0;
  for (const auto& entry : fs::directory_iterator(kGood)) {
    if (entry.path().extension() != ".bmp") continue;
    const std::string name = entry.path().filename().string();
    TBmpPhoto photo;
    if (name == "pal8os2.bmp") {
      // The reader refuses the OS/2 header; there is nothing to draw.
      EXPECT_EQ(photo.Load(entry.path().c_str()), 0);
      continue;
    }
    ASSERT_EQ(photo.Load(entry.path().c_str()), 1) << name;
    const QImage reference = Reference(entry.path());
    ASSERT_FALSE(reference.isNull()) << name;
    const int w = reference.width();
    const int h = reference.height();

    const QImage original = Draw(photo, {w + 6, h + 4}, {2, 1, 2 + w + 3, 1 + h + 2}, kOriginal);
    EXPECT_EQ(Differences(original, 2, 1, reference), "") << name << " in original form";
    EXPECT_EQ(original.pixel(w + 2, h + 1), kWindow) << name;

    for (const Rect fit : {Rect{3, 2, 3 + 2 * w + 5, 2 + 3 * h / 2}, Rect{0, 0, w / 3, h / 2 + 1}}) {
      const QImage fitted = Draw(photo, {fit.right + 2, fit.bottom + 2}, fit, kFit);
      EXPECT_EQ(Mismatches(fitted, reference, fit), 0)
          << name << " fitted into " << fit.Width() << "x" << fit.Height();
    }
    ++drawn;
  }
  EXPECT_EQ(drawn, 26);
}

TEST(PhotoDrawingBmpSuite, TwoColourBitmapGetsATwoEntryPalette) {
  TBmpPhoto photo;
  ASSERT_EQ(photo.Load((kGood / "pal1.bmp").c_str()), 1);
  ASSERT_EQ(photo.MakePalette(), 1);
  ASSERT_NE(photo.Data().palette, nullptr);
  EXPECT_EQ(photo.Data().palette->Entries().size(), 2u);
}
