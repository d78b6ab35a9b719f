// The JPEG reader: bitmap size rounding with index-0 padding, rows bottom-up, the colour map as
// the colour table (grey and CMYK included), fatal library errors answered with 0 and a reason,
// files ending early marked incomplete, every full-size result equal to libjpeg's own quantised
// output for the same bytes, and fitted ones our quantiser's over the picture shrunk to its frame.
#include "imaging/jpeg_photo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/jpeg_decompress.h"
#include "imaging/palette_quantiser.h"
#include "imaging/rgb_shrink.h"
#include "tests/imaging/photo_image.h"
#include "fixtures/jpeg_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

int LoadBytes(TJpegPhoto& photo, const std::string& bytes) {
  WriteFile("photo.jpg", bytes);
  return photo.Load("photo.jpg");
}

RgbColor MapColor(const QuantisedJpeg& oracle, int i) {
  const auto& m = oracle.colorMap;
  switch (oracle.mapComponents) {
    case 1: return {m[0][i], m[0][i], m[0][i]};
    case 4: return CmykToRgb(m[0][i], m[1][i], m[2][i], m[3][i], oracle.adobe);
    default: return {m[0][i], m[1][i], m[2][i]};
  }
}

// The photo's bitmap holds libjpeg's rows bottom-up, its colour map as the colour table, and
// index 0 in the added columns and row.
void ExpectBitmapOf(const TJpegPhoto& photo, const QuantisedJpeg& oracle) {
  ASSERT_EQ(oracle.result, QuantisedJpeg::kOk);
  const auto dib = photo.Data().Dib();
  const JpegBitmapSize size = JpegBitmapSizeFor(oracle.width, oracle.height);
  ASSERT_EQ(dib.size(), 40 + 1024 + std::size_t(size.width) * size.height);
  EXPECT_EQ(ReadLe32(dib.data()), 40u);
  EXPECT_EQ(photo.Width(), int(size.width));
  EXPECT_EQ(photo.Height(), int(size.height));
  EXPECT_EQ(ReadLe16(dib.data() + bih::kBitCount), 8);
  EXPECT_EQ(photo.ColorCount(), 256);

  const int colours = int(oracle.colorMap[0].size());
  ASSERT_LE(colours, 256);
  for (int i = 0; i < colours; ++i) {
    const std::uint8_t* entry = dib.data() + 40 + 4 * i;
    const RgbColor expected = MapColor(oracle, i);
    ASSERT_EQ((RgbColor{entry[2], entry[1], entry[0]}), expected) << "entry " << i;
  }

  const std::uint8_t* bits = dib.data() + 40 + 1024;
  int wrongRows = 0;
  for (std::uint32_t r = 0; r < size.height; ++r) {
    const std::uint8_t* row = bits + std::size_t(r) * size.width;
    std::vector<std::uint8_t> expected(size.width, 0);
    if (r < std::uint32_t(oracle.height)) {
      const auto* top = oracle.indices.data() + std::size_t(oracle.height - 1 - r) * oracle.width;
      std::copy(top, top + oracle.width, expected.begin());
    }
    wrongRows += !std::equal(expected.begin(), expected.end(), row);
  }
  EXPECT_EQ(wrongRows, 0);
}

TEST(JpegPhoto, BitmapWidthRoundsToFourAndHeightToEven) {
  struct Case {
    std::uint32_t w, h;
    JpegBitmapSize expected;
  };
  for (const Case& c : {Case{640, 480, {640, 480}}, Case{641, 481, {644, 482}}, Case{3, 3, {4, 4}},
                        Case{1, 1, {4, 2}}, Case{642, 2, {644, 2}}, Case{643, 7, {644, 8}},
                        Case{32767, 32767, {32768, 32768}}})
    EXPECT_EQ(JpegBitmapSizeFor(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(JpegPhoto, OddSizedColourPictureIsPaddedWithIndexZero) {
  ScopedTempCurrentDir dir;
  for (const auto& [w, h] : {std::pair{641, 481}, std::pair{640, 480}, std::pair{3, 3}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const std::string bytes = EncodeTestJpeg(w, h);
    TJpegPhoto photo;
    ASSERT_EQ(LoadBytes(photo, bytes), 1);
    const QuantisedJpeg oracle = DecodeWithLibjpeg(bytes);
    if (w > 100) {
      EXPECT_EQ(oracle.colorMap[0].size(), 256u);  // a colourful picture fills the map
    }
    ExpectBitmapOf(photo, oracle);
  }
}

// Fitted, the picture is decoded at the halving that covers its frame, shrunk as it is decoded to
// the size it is drawn at (the frame, or the picture's proportions inside it, the sides rounded
// up to a bitmap's), taking the nearest pixels or, smoothly, averaging them, and quantised there
// by our quantiser; original form (no frame) reads it all, as libjpeg quantises it.
TEST(JpegPhoto, FittedPhotoIsShrunkToTheSizeItIsDrawnAtAndQuantisedThere) {
  ScopedTempCurrentDir dir;
  const std::string bytes = EncodeTestJpeg(641, 481);
  WriteFile("photo.jpg", bytes);
  struct Case {
    Size frame;
    bool keepProportions, smooth;
    int width, height;
  };
  for (const Case& c : {Case{{81, 61}, false, false, 84, 62},    // decoded at 1/8, 81 x 61
                        Case{{82, 61}, false, false, 84, 62},    // at 1/4
                        Case{{321, 241}, false, false, 324, 242}, // at 1/2, 321 x 241: as it is
                        Case{{300, 200}, false, true, 300, 200},  // 321 x 241 averaged
                        Case{{322, 100}, false, false, 324, 100}, // at full size
                        Case{{600, 100}, true, false, 136, 100},  // 133 x 100 in proportion
                        Case{{600, 100}, true, true, 136, 100}}) {
    SCOPED_TRACE(std::to_string(c.frame.cx) + "x" + std::to_string(c.frame.cy) +
                 (c.keepProportions ? " kept" : "") + (c.smooth ? " smooth" : ""));
    TJpegPhoto photo;
    photo.SetOptions(
        {.smoothScaling = c.smooth, .keepProportions = c.keepProportions, .fitFrame = c.frame});
    ASSERT_EQ(photo.Load("photo.jpg"), 1);
    EXPECT_GT(photo.Reduction(), 1);
    EXPECT_TRUE(photo.PictureSize() == (Size{641, 481}));
    // The oracle: the same decoding in full colour, shrunk and quantised on its own.
    TJpegPhoto full;
    full.SetOptions({.fullColour = true, .fitFrame = c.frame});
    ASSERT_EQ(full.Load("photo.jpg"), 1);
    const QImage decoded =
        PhotoPicture(full, full.Width(), full.Height()).convertToFormat(QImage::Format_RGB888);
    const std::uint32_t w = std::min<std::uint32_t>(c.width, std::uint32_t(full.Width()));
    const std::uint32_t h = std::min<std::uint32_t>(c.height, std::uint32_t(full.Height()));
    std::vector<std::uint8_t> shrunk(std::size_t(w) * 3 * h);
    RgbShrinker shrinker(std::uint32_t(full.Width()), std::uint32_t(full.Height()), w, h, c.smooth,
                         shrunk.data(), std::size_t(w) * 3);
    for (int y = 0; y < full.Height(); ++y) shrinker.TakeRow(std::uint32_t(y), decoded.constScanLine(y));
    const RgbPicture rgb{shrunk.data(), w, h, std::size_t(w) * 3};
    QuantisedJpeg expected{QuantisedJpeg::kOk, int(w), int(h), 3, false,
                           std::vector<std::vector<std::uint8_t>>(3), std::vector<std::uint8_t>(std::size_t(w) * h)};
    const QuantisedPalette palette = ChoosePalette(rgb);
    for (int i = 0; i < palette.count; ++i) {
      expected.colorMap[0].push_back(palette.colours[std::size_t(i)].red);
      expected.colorMap[1].push_back(palette.colours[std::size_t(i)].green);
      expected.colorMap[2].push_back(palette.colours[std::size_t(i)].blue);
    }
    DitherToPalette(rgb, palette, [&](std::uint32_t row, const std::uint8_t* indices) {
      std::copy(indices, indices + w, expected.indices.begin() + std::ptrdiff_t(row) * w);
    });
    ExpectBitmapOf(photo, expected);
    EXPECT_EQ(photo.Width(), c.width);
    EXPECT_EQ(photo.Height(), c.height);
  }
  TJpegPhoto whole;
  ASSERT_EQ(whole.Load("photo.jpg"), 1);
  EXPECT_EQ(whole.Reduction(), 1);
  ExpectBitmapOf(whole, DecodeWithLibjpeg(bytes));
}

TEST(JpegPhoto, GreyPictureHasGreyColourTable) {
  ScopedTempCurrentDir dir;
  const std::string bytes = EncodeTestJpeg(37, 21, 1);
  TJpegPhoto photo;
  ASSERT_EQ(LoadBytes(photo, bytes), 1);
  const QuantisedJpeg oracle = DecodeWithLibjpeg(bytes);
  EXPECT_EQ(oracle.mapComponents, 1);
  ExpectBitmapOf(photo, oracle);
  const auto dib = photo.Data().Dib();
  for (std::size_t i = 0; i < oracle.colorMap[0].size(); ++i) {
    const std::uint8_t* entry = dib.data() + 40 + 4 * i;
    EXPECT_TRUE(entry[0] == entry[1] && entry[1] == entry[2]) << i;
  }
}

TEST(JpegPhoto, CmykInksBecomeRgb) {
  struct Case {
    std::uint8_t c, m, y, k;
    bool inverted;
    RgbColor rgb;
  };
  for (const Case& t :
       {Case{255, 255, 255, 255, true, {255, 255, 255}}, Case{0, 0, 0, 0, true, {0, 0, 0}},
        Case{0, 0, 0, 0, false, {255, 255, 255}}, Case{255, 0, 0, 0, false, {0, 255, 255}},
        Case{255, 128, 255, 128, true, {128, 64, 128}}})
    EXPECT_EQ(CmykToRgb(t.c, t.m, t.y, t.k, t.inverted), t.rgb);
}

// The Adobe YCCK sample and its YCbCr twin show the same picture.
TEST(JpegPhoto, CmykFileShowsItsColours) {
  const fs::path folder = fs::path(SOLVENNA_TESTDATA) / "jpeg/pillow";
  TJpegPhoto cmyk, rgb;
  ASSERT_EQ(cmyk.Load((folder / "pil_sample_cmyk.jpg").c_str()), 1);
  ASSERT_EQ(rgb.Load((folder / "pil_sample_rgb.jpg").c_str()), 1);
  ASSERT_EQ(cmyk.Width(), rgb.Width());
  ASSERT_EQ(cmyk.Height(), rgb.Height());
  const auto a = cmyk.Data().Dib(), b = rgb.Data().Dib();
  long difference = 0;
  const std::size_t pixels = std::size_t(cmyk.Width()) * cmyk.Height();
  for (std::size_t p = 0; p < pixels; ++p) {
    const std::uint8_t* ca = a.data() + 40 + 4 * a[1064 + p];
    const std::uint8_t* cb = b.data() + 40 + 4 * b[1064 + p];
    for (int c = 0; c < 3; ++c) difference += std::abs(int(ca[c]) - int(cb[c]));
  }
  // Quantised in four components the CMYK file has coarser colours, not other ones.
  EXPECT_LT(double(difference) / double(3 * pixels), 24.0);
}

// The picture's size in the file's SOF0 marker set to width x height.
std::string WithClaimedSize(std::string bytes, std::uint16_t width, std::uint16_t height) {
  const std::size_t sof = bytes.find("\xFF\xC0");
  bytes[sof + 5] = char(height >> 8);
  bytes[sof + 6] = char(height);
  bytes[sof + 7] = char(width >> 8);
  bytes[sof + 8] = char(width);
  return bytes;
}

TEST(JpegPhoto, FilesTheLibraryCannotDecodeAnswerZeroAndSayWhy) {
  ScopedTempCurrentDir dir;
  const std::string good = EncodeTestJpeg(16, 16);
  struct Case {
    const char* what;
    std::string bytes;
    PhotoReason reason;
  };
  const Case cases[] = {
      {"empty file", "", {PhotoFailure::kNotAPhoto}},
      {"a bitmap", "BM" + std::string(200, '\x11'), {PhotoFailure::kNotAPhoto}},
      {"no start of image", good.substr(2), {PhotoFailure::kNotAPhoto}},
      {"header only", good.substr(0, 20), {PhotoFailure::kDamaged, 20}},
      {"8000 x 8000 in a kilobyte", WithClaimedSize(good, 8000, 8000),
       {PhotoFailure::kTooLargeForFile}},
  };
  for (const Case& c : cases) {
    TJpegPhoto photo;
    EXPECT_EQ(LoadBytes(photo, c.bytes), 0) << c.what;
    EXPECT_EQ(photo.Reason(), c.reason) << c.what << ": " << PhotoReasonText(photo.Reason());
    EXPECT_FALSE(photo.Data().HasDib()) << c.what;
    EXPECT_FALSE(photo.JpegImage().has_value()) << c.what;
  }
  TJpegPhoto missing;
  EXPECT_EQ(missing.Load("no-such-file.jpg"), 0);
  EXPECT_EQ(missing.Reason().failure, PhotoFailure::kCannotOpen);
  TJpegPhoto twelveBit;
  EXPECT_EQ(
      twelveBit.Load((fs::path(SOLVENNA_TESTDATA) / "jpeg/libjpeg-turbo/monkey12.jpg").c_str()), 0);
  EXPECT_EQ(twelveBit.Reason().failure, PhotoFailure::kUnsupported);
}

// The library fills in what is missing; the photo keeps it, says nothing on the terminal, and
// is marked incomplete at the file's end.
TEST(JpegPhoto, FileEndingEarlyLoadsWithWhatWasThereMarkedIncomplete) {
  ScopedTempCurrentDir dir;
  const std::string bytes = EncodeTestJpeg(64, 64);
  const std::string cut = bytes.substr(0, bytes.size() * 2 / 3);
  for (const PhotoOptions& options : {PhotoOptions{}, PhotoOptions{.fullColour = true}}) {
    TJpegPhoto photo;
    photo.SetOptions(options);
    testing::internal::CaptureStderr();
    const int result = LoadBytes(photo, cut);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(result, 1);
    EXPECT_EQ(photo.Reason(), (PhotoReason{PhotoFailure::kIncomplete, std::int64_t(cut.size())}))
        << PhotoReasonText(photo.Reason());
    if (!options.fullColour) ExpectBitmapOf(photo, DecodeWithLibjpeg(cut));
  }
}

// A progressive file cut between two scans has no broken data to warn of, only refinements
// missing.
TEST(JpegPhoto, ProgressiveFileEndingBetweenScansIsMarkedIncomplete) {
  ScopedTempCurrentDir dir;
  const std::string bytes = EncodeJpeg(
      64, 64, 3, [](int x, int y, int c) { return std::uint8_t(x * 4 + y * c); }, 90, true);
  std::size_t thirdScan = bytes.find("\xFF\xDA");
  for (int scan = 1; scan < 3; ++scan) thirdScan = bytes.find("\xFF\xDA", thirdScan + 2);
  ASSERT_NE(thirdScan, std::string::npos);
  TJpegPhoto cut, whole;
  ASSERT_EQ(LoadBytes(cut, bytes.substr(0, thirdScan)), 1);
  EXPECT_EQ(cut.Reason(), (PhotoReason{PhotoFailure::kIncomplete, std::int64_t(thirdScan)}));
  ASSERT_EQ(LoadBytes(whole, bytes.substr(0, bytes.size() - 2)), 1);
  EXPECT_FALSE(whole.Incomplete());
}

// Every cut into the picture's data is marked; only the end marker may be missing unmarked.
TEST(JpegPhoto, TruncatedAtEveryLengthAgreesWithLibjpeg) {
  ScopedTempCurrentDir dir;
  const std::string bytes = EncodeTestJpeg(19, 13);
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    SCOPED_TRACE(length);
    const std::string cut = bytes.substr(0, length);
    const QuantisedJpeg oracle = DecodeWithLibjpeg(cut);
    TJpegPhoto photo;
    const int result = LoadBytes(photo, cut);
    ASSERT_EQ(result, oracle.result == QuantisedJpeg::kOk ? 1 : 0);
    if (result == 0) continue;
    ExpectBitmapOf(photo, oracle);
    EXPECT_EQ(photo.Incomplete(), length + 2 < bytes.size());
  }
}

// Copies of a scan are only warned about; past 1000 scans the file is refused instead of being
// decoded for minutes.
TEST(JpegPhoto, EndlessScansAreRefused) {
  ScopedTempCurrentDir dir;
  TJpegPhoto some, endless;
  EXPECT_EQ(LoadBytes(some, JpegWithRepeatedScans(64, 32, 100)), 1);
  EXPECT_EQ(LoadBytes(endless, JpegWithRepeatedScans(64, 32, 1000)), 0);
  EXPECT_EQ(endless.Reason().failure, PhotoFailure::kDamaged);
  EXPECT_FALSE(endless.Data().HasDib());
}

TEST(JpegPhoto, SecondLoadReplacesThePictureAndItsReason) {
  ScopedTempCurrentDir dir;
  TJpegPhoto photo;
  const std::string first = EncodeTestJpeg(8, 8);
  ASSERT_EQ(LoadBytes(photo, first.substr(0, first.size() - 20)), 1);
  ASSERT_TRUE(photo.Incomplete());
  const std::string second = EncodeTestJpeg(13, 5, 1);
  ASSERT_EQ(LoadBytes(photo, second), 1);
  ExpectBitmapOf(photo, DecodeWithLibjpeg(second));
  EXPECT_EQ(photo.Reason(), PhotoReason{});
  EXPECT_EQ(photo.RefCount(), 1);
}

TEST(JpegPhoto, CorpusAgreesWithLibjpeg) {
  int loaded = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(SOLVENNA_TESTDATA) / "jpeg")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".jpg" && ext != ".jpeg")) continue;
    SCOPED_TRACE(entry.path().string());
    const QuantisedJpeg oracle = DecodeWithLibjpeg(ReadFile(entry.path()));
    TJpegPhoto photo;
    const int result = photo.Load(entry.path().c_str());
    ASSERT_EQ(result, oracle.result == QuantisedJpeg::kOk ? 1 : 0);
    if (result == 0) continue;
    ++loaded;
    ExpectBitmapOf(photo, oracle);
  }
  EXPECT_GT(loaded, 75);
}

}  // namespace
