// Shrinking a picture as its rows come: the nearest pixels to the targets' centres, or averages
// over shares of whole pixels in which each source pixel counts once.
#include "imaging/rgb_shrink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Samples = std::vector<std::uint8_t>;

// A from-wide picture of one row per value of rows, each pixel (value, x, 0); shrunk to to.
Samples Shrunk(std::uint32_t fromWidth, const std::vector<std::uint8_t>& rows,
               std::uint32_t toWidth, std::uint32_t toHeight, bool smooth) {
  Samples target(std::size_t(toWidth) * 3 * toHeight, 0xEE);
  RgbShrinker shrinker(fromWidth, std::uint32_t(rows.size()), toWidth, toHeight, smooth,
                       target.data(), std::size_t(toWidth) * 3);
  for (std::uint32_t y = 0; y < rows.size(); ++y) {
    Samples row;
    for (std::uint32_t x = 0; x < fromWidth; ++x) row.insert(row.end(), {rows[y], std::uint8_t(x), 0});
    shrinker.TakeRow(y, row.data());
  }
  return target;
}

TEST(RgbShrink, NearestTakesThePixelUnderEachTargetsCentre) {
  // 5 columns to 2: centres at 1.25 and 3.75; 4 rows to 3: at 0.67, 2 and 3.33.
  const Samples target = Shrunk(5, {10, 20, 30, 40}, 2, 3, false);
  EXPECT_EQ(target, (Samples{10, 1, 0, 10, 3, 0,  //
                             30, 1, 0, 30, 3, 0,  //
                             40, 1, 0, 40, 3, 0}));
  // The same size is a copy.
  EXPECT_EQ(Shrunk(3, {7, 8}, 3, 2, false), (Samples{7, 0, 0, 7, 1, 0, 7, 2, 0,  //
                                                     8, 0, 0, 8, 1, 0, 8, 2, 0}));
}

TEST(RgbShrink, SmoothAveragesSharesInWhichEachPixelCountsOnce) {
  // 5 columns to 2: columns 0-1 and 2-4; 4 rows to 3: rows 0, 1 and 2-3.
  const Samples target = Shrunk(5, {10, 20, 30, 41}, 2, 3, true);
  EXPECT_EQ(target, (Samples{10, 1, 0, 10, 3, 0,  // (0 + 1) / 2 rounds up
                             20, 1, 0, 20, 3, 0,  //
                             36, 1, 0, 36, 3, 0}));  // (30 + 41) / 2 = 35.5
  // Everything into one pixel: the mean of all.
  EXPECT_EQ(Shrunk(4, {0, 255}, 1, 1, true), (Samples{128, 2, 0}));
  // A picture of one colour stays that colour at any size.
  Samples flat(std::size_t(7) * 3 * 5);
  RgbShrinker shrinker(9, 11, 7, 5, true, flat.data(), 7 * 3);
  const Samples row(9 * 3, 77);
  for (std::uint32_t y = 0; y < 11; ++y) shrinker.TakeRow(y, row.data());
  EXPECT_EQ(flat, Samples(flat.size(), 77));
}

}  // namespace
