// PNG and WebP photos: every PNG colour type and depth, interlaced or not, and lossy, lossless
// and transparent WebP files against Qt's own decoding over the window's light grey; the bitmap
// form each one loads into; and files that are damaged, cut short or too large answered with 0.
#include <png.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/photo_factory.h"
#include "imaging/photo_kind.h"
#include "imaging/png_photo.h"
#include "imaging/webp_photo.h"
#include "tests/imaging/photo_image.h"
#include "fixtures/png_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// With an odd width, rows of low depth end inside a byte: 23 pixels of 1 bit leave one bit of the
// third byte unused. Rows of 24-bit pixels are 69 bytes long and need padding to 72 in a bitmap.
constexpr int kW = 23;
constexpr int kH = 11;

struct PngCase {
  const char* name;
  PngShape shape;
  int bitCount;   // of the loaded bitmap
  int tolerance;  // 16-bit samples may round differently
};

// Gives samples from 0 to the largest value of the depth. The factor top / 15 + 1 spreads them
// over deep ranges: at depth 8 it is 255 / 15 + 1 = 18, so x = 1 gives 37 * 18 % 256 = 154. At
// depth 2 it is 1. The products stay well within an int for the sizes used here.
std::uint16_t Ramp(int x, int y, int c, int depth) {
  const int top = (1 << depth) - 1;
  return std::uint16_t((x * 37 + y * 91 + c * 53) * (top / 15 + 1) % (top + 1));
}

// Entry 0 is 0x102030 and entry 1 is 0x4F3D37. The step is odd, so no colour repeats in palettes
// of these sizes and a wrong index shows up as a wrong colour.
std::vector<std::uint32_t> Palette(int n) {
  std::vector<std::uint32_t> colours;
  for (int i = 0; i < n; ++i) colours.push_back(std::uint32_t(i * 0x3F1D07 + 0x102030) & 0xFFFFFF);
  return colours;
}

// Palette and plain grey files are expected as 8-bit bitmaps, and those with RGB or an alpha
// channel as 24-bit ones. A palette with transparent entries still loads as 8 bits; its five alpha
// values cover the first five of 16 entries and leave the rest opaque.
std::vector<PngCase> PngCases() {
  return {
      {"palette 8", {kW, kH, PNG_COLOR_TYPE_PALETTE, 8, false, Palette(200)}, 8, 0},
      {"palette 4 transparent",
       {kW, kH, PNG_COLOR_TYPE_PALETTE, 4, false, Palette(16), {0, 60, 128, 255, 7}}, 8, 0},
      {"palette 1", {kW, kH, PNG_COLOR_TYPE_PALETTE, 1, false, Palette(2)}, 8, 0},
      {"palette 2 interlaced", {kW, kH, PNG_COLOR_TYPE_PALETTE, 2, true, Palette(4)}, 8, 0},
      {"grey 8", {kW, kH, PNG_COLOR_TYPE_GRAY, 8}, 8, 0},
      {"grey 2", {kW, kH, PNG_COLOR_TYPE_GRAY, 2}, 8, 0},
      {"grey 16", {kW, kH, PNG_COLOR_TYPE_GRAY, 16}, 8, 1},
      {"grey alpha 8", {kW, kH, PNG_COLOR_TYPE_GRAY_ALPHA, 8}, 24, 0},
      {"rgb 8", {kW, kH, PNG_COLOR_TYPE_RGB, 8}, 24, 0},
      {"rgb 16", {kW, kH, PNG_COLOR_TYPE_RGB, 16}, 24, 1},
      {"rgb 8 interlaced", {kW, kH, PNG_COLOR_TYPE_RGB, 8, true}, 24, 0},
      {"rgba 8", {kW, kH, PNG_COLOR_TYPE_RGB_ALPHA, 8}, 24, 0},
      {"rgba 16", {kW, kH, PNG_COLOR_TYPE_RGB_ALPHA, 16}, 24, 1},
      {"rgba 8 interlaced", {kW, kH, PNG_COLOR_TYPE_RGB_ALPHA, 8, true}, 24, 0},
  };
}

std::string PngOf(const PngShape& shape) {
  // Palette samples are indexes and must stay below the palette's size, which Ramp does not
  // ensure: at depth 8 it can reach 255 where the palette has 200 entries. Zero here means no
  // palette, and Ramp is used.
  const int indexTop = shape.palette.empty() ? 0 : int(shape.palette.size());
  return EncodePng(shape, [&](int x, int y, int c) {
    if (indexTop) return std::uint16_t((x + 3 * y) % indexTop);
    return Ramp(x, y, c, shape.bitDepth);
  });
}

// Writes the bytes under a relative name and loads them back, so the calling test needs a
// ScopedTempCurrentDir first. Null means that Load answered 0.
template <class Photo>
std::unique_ptr<Photo> Loaded(const std::string& bytes, const char* name) {
  WriteFile(name, bytes);
  auto photo = std::make_unique<Photo>();
  if (photo->Load(name) == 0) return nullptr;
  return photo;
}

TEST(PngPhoto, EveryColourTypeAndDepthEqualsQtsDecoding) {
  ScopedTempCurrentDir dir;
  for (const PngCase& c : PngCases()) {
    const std::string bytes = PngOf(c.shape);
    const auto photo = Loaded<TPngPhoto>(bytes, "photo.png");
    ASSERT_TRUE(photo) << c.name;
    EXPECT_EQ(photo->Width(), kW) << c.name;
    EXPECT_EQ(photo->Height(), kH) << c.name;
    EXPECT_EQ(ReadLe16(photo->Data().Dib().data() + bih::kBitCount), c.bitCount) << c.name;
    const int difference =
        LargestChannelDifference(PhotoPicture(*photo, kW, kH), QtPictureOverGrey(bytes, "PNG"));
    // The lower bound matters: pictures of different sizes give -1, which the upper bound alone
    // would accept.
    EXPECT_GE(difference, 0) << c.name;
    EXPECT_LE(difference, c.tolerance) << c.name;
  }
}

TEST(PngPhoto, EverySeedFileEqualsQtsDecoding) {
  int files = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::filesystem::path(SOLVENNA_TESTDATA) / "png")) {
    if (entry.path().extension() != ".png") continue;
    ++files;
    const std::string name = entry.path().filename().string();
    TPngPhoto photo;
    ASSERT_EQ(photo.Load(entry.path().c_str()), 1) << name;
    // The cut file still loads with 1 but reports itself incomplete, and no other seed file may do
    // so. It is left out of the comparison with Qt.
    EXPECT_EQ(photo.Incomplete(), name == "rgb-8-cut.png") << name;
    if (photo.Incomplete()) continue;
    // Qt reads 16-bit RGB with a transparent colour as if its samples were RGBA.
    if (name == "rgb-16-transparent.png") {
      // One pixel with a known colour stands in for the comparison that Qt's reading rules out.
      EXPECT_EQ(PhotoPicture(photo, 11, 6).pixel(0, 0), qRgb(0, 206, 156));
      continue;
    }
    const QImage qt = QtPictureOverGrey(ReadFile(entry.path()), "PNG");
    EXPECT_LE(LargestChannelDifference(PhotoPicture(photo, qt.width(), qt.height()), qt), 1)
        << name;
  }
  // Without a minimum, the test would pass on an empty folder, where the loop compares nothing.
  EXPECT_GE(files, 25);
}

TEST(PngPhoto, DamagedShortAndOversizedFilesAreRefused) {
  ScopedTempCurrentDir dir;
  const std::string bytes = PngOf({kW, kH, PNG_COLOR_TYPE_RGB_ALPHA, 8, true});
  // Every cut before the pixels end loses rows; none may crash or pass as a photo.
  const std::size_t pixelsEnd = bytes.rfind("IEND") - 8;
  // Between pixelsEnd and the name IEND lie the last IDAT's checksum and the length field of IEND,
  // four bytes each, so every cut falls before that checksum. The first length is 0, the empty
  // file.
  for (std::size_t length = 0; length < pixelsEnd; length += 7)
    EXPECT_FALSE(Loaded<TPngPhoto>(bytes.substr(0, length), "cut.png")) << length;
  std::string damaged = bytes;
  // find gives the position of the chunk's name. Four letters follow from there, so + 10 hits the
  // seventh byte of the compressed data.
  damaged[damaged.find("IDAT") + 10] ^= 0x55;  // breaks the chunk's checksum
  EXPECT_FALSE(Loaded<TPngPhoto>(damaged, "damaged.png"));
  EXPECT_FALSE(Loaded<TPngPhoto>("GIF89a not a png at all", "other.png"));
  // This file is well formed; its 40000 columns are what must get it refused, as a bitmap here may
  // have at most 32767.
  EXPECT_FALSE(Loaded<TPngPhoto>(PngOf({40000, 1, PNG_COLOR_TYPE_GRAY, 8}), "wide.png"));
  EXPECT_EQ(TPngPhoto().Load("missing.png"), 0);
}

// Red, green and blue stay in a byte without wrapping: their largest values are 22 * 11 = 242, 10
// * 23 = 230 and 22 * 10 = 220. Transparent pictures run through alpha values from 0 upwards,
// wrapping at 256; the others are opaque throughout.
std::vector<std::uint8_t> WebpPicture(bool transparent) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      rgba.insert(rgba.end(), {std::uint8_t(x * 11), std::uint8_t(y * 23), std::uint8_t(x * y),
                               std::uint8_t(transparent ? (x * 29 + y * 5) % 256 : 255)});
    }
  }
  return rgba;
}

// Both sides decode the same encoded bytes, so what lossy compression changed in the picture does
// not count and the difference must be exactly 0, with alpha as well as without.
TEST(WebpPhoto, LossyLosslessAndTransparentFilesEqualQtsDecoding) {
  ScopedTempCurrentDir dir;
  struct Case {
    const char* name;
    WebpKind kind;
    bool alpha;
  };
  for (const Case& c : {Case{"lossy", WebpKind::kLossy, false},
                        Case{"lossless", WebpKind::kLossless, false},
                        Case{"lossy alpha", WebpKind::kLossy, true},
                        Case{"lossless alpha", WebpKind::kLossless, true}}) {
    const std::string bytes = EncodeWebp(kW, kH, WebpPicture(c.alpha), c.kind, c.alpha);
    const auto photo = Loaded<TWebpPhoto>(bytes, "photo.webp");
    ASSERT_TRUE(photo) << c.name;
    // No colour table is expected, whether the file is lossy or lossless.
    EXPECT_EQ(photo->ColorCount(), 0) << c.name;
    EXPECT_EQ(LargestChannelDifference(PhotoPicture(*photo, kW, kH),
                                       QtPictureOverGrey(bytes, "WEBP")), 0) << c.name;
  }
}

TEST(WebpPhoto, DamagedAndShortFilesAreRefused) {
  ScopedTempCurrentDir dir;
  const std::string bytes = EncodeWebp(kW, kH, WebpPicture(true), WebpKind::kLossless, true);
  // Starts with the empty file and stops short of the full length, so each piece tried lacks at
  // least one byte.
  for (std::size_t length = 0; length < bytes.size(); length += 5)
    EXPECT_FALSE(Loaded<TWebpPhoto>(bytes.substr(0, length), "cut.webp")) << length;
  EXPECT_FALSE(Loaded<TWebpPhoto>("RIFF\x10\0\0\0WEBPjunkjunk", "junk.webp"));
  EXPECT_EQ(TWebpPhoto().Load("missing.webp"), 0);
}

// Takes the two steps from a file name to an object, name to kind and kind to class, with
// extensions in mixed and upper case.
TEST(PhotoKinds, NewKindsMakeTheirPhotoObjects) {
  EXPECT_NE(dynamic_cast<TPngPhoto*>(CreatePhoto(PhotoKindOf("a.Png")).get()), nullptr);
  EXPECT_NE(dynamic_cast<TWebpPhoto*>(CreatePhoto(PhotoKindOf("a.WEBP")).get()), nullptr);
}

}  // namespace
