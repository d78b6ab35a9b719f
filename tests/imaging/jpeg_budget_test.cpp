// The JPEG decoding budget: which files are too short for the picture they claim, how colours
// are reduced within the memory budget, and that real photos of the largest sizes still load.
#include "imaging/jpeg_budget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imaging/jpeg_photo.h"
#include "fixtures/jpeg_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(JpegBudget, FileMustHoldAByteForEvery32PixelsBeyondTheFreeSize) {
  struct Case {
    std::uint64_t bytes;
    std::uint32_t width, height;
    bool covered;
  } const cases[] = {
      {100, 6144, 4096, true},            // 24 Mi pixels: any length
      {0, 6144, 4096, true},
      {100, 6144, 4097, false},
      {3000000, 12000, 8000, true},       // 96 M pixels need 3 MB
      {2999999, 12000, 8000, false},
      {1150, 22000, 22000, false},        // the 1 KB bomb
      {15125000, 22000, 22000, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JpegFileCoversPicture(c.bytes, c.width, c.height), c.covered)
        << c.bytes << " bytes for " << c.width << "x" << c.height;
}

TEST(JpegBudget, ColoursAreReducedInOnePassWhenTheFullColourCopyDoesNotFit) {
  constexpr std::uint64_t MiB = 1 << 20;
  // A 12000 x 8000 photo: 96 MB bitmap, 288 MB full-colour copy, 288 MB coefficients when
  // progressive.
  EXPECT_EQ(ChooseJpegQuantisation(96 * MiB, 0, 288 * MiB), JpegQuantisation::kTwoPass);
  EXPECT_EQ(ChooseJpegQuantisation(96 * MiB, 288 * MiB, 288 * MiB), JpegQuantisation::kOnePass);
  EXPECT_EQ(ChooseJpegQuantisation(484 * MiB, 0, 1452 * MiB), JpegQuantisation::kOnePass);
  EXPECT_EQ(ChooseJpegQuantisation(484 * MiB, 1452 * MiB, 1452 * MiB), JpegQuantisation::kRefused);
  EXPECT_EQ(ChooseJpegQuantisation(512 * MiB, 0, 0), JpegQuantisation::kTwoPass);
}

// A camera's largest picture, 12000 x 8000, with the fine grain of a real photo (which makes
// its file 12 MB progressive, 20 MB baseline). Its rows repeat every 64 (each 8 x 8 block still
// differs from its neighbours, as in a photo), so the samples are worked out once and the
// encoding is the library's alone.
std::string CameraJpeg(bool progressive) {
  constexpr int kWidth = 12000, kHeight = 8000, kPeriod = 64;
  const auto grain = [](int x, int y) {
    return int((std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u) >> 27);
  };
  std::vector<std::uint8_t> rows(std::size_t(kWidth) * 3 * kPeriod);
  for (int y = 0; y < kPeriod; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c) {
        const int base = c == 0 ? x / 47 : c == 1 ? y * 3 : (x + y) / 80;
        rows[(std::size_t(y) * kWidth + x) * 3 + c] = std::uint8_t(base + grain(x, y));
      }
  return EncodeJpegRows(
      kWidth, kHeight, 3,
      [&](int y, std::uint8_t* row) {
        std::memcpy(row, &rows[std::size_t(y % kPeriod) * kWidth * 3], std::size_t(kWidth) * 3);
      },
      85, progressive);
}

void ExpectCameraPhotoLoads(bool progressive) {
  const ScopedTempCurrentDir dir;
  WriteFile("camera.jpg", CameraJpeg(progressive));
  TJpegPhoto photo;
  ASSERT_EQ(photo.Load("camera.jpg"), 1);
  EXPECT_EQ(photo.Width(), 12000);
  EXPECT_EQ(photo.Height(), 8000);
}

// Baseline, two passes fit the budget; progressive, the coefficients leave room for one pass
// only. Two tests, so that a parallel run takes them side by side.
TEST(JpegBudget, LargestBaselinePhotoStillLoads) { ExpectCameraPhotoLoads(false); }
TEST(JpegBudget, LargestProgressivePhotoStillLoads) { ExpectCameraPhotoLoads(true); }

}  // namespace
