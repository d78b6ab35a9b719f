// The packed bitmap a GIF becomes: header, colour table, bottom-up padded rows, interlace order.
#include "imaging/gif_bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "imaging/gif_decoder.h"
#include "tests/imaging/gif_dib_reading.h"
#include "fixtures/gif_writer.h"

namespace {

// Every row a different value, so rows that land in the wrong place show.
GifFixture RowNumbered(int width, int height) {
  // Pixels are bytes, so row numbers stay distinct up to a height of 256, which is also the size
  // of the colour table.
  GifFixture f;
  f.width = width;
  f.height = height;
  f.globalTable = DistinctColors(256);
  for (int row = 0; row < height; ++row) f.pixels.insert(f.pixels.end(), width, row);
  return f;
}

TEST(GifBitmap, InterlacedDataOfTenRowsFillsRowsInPassOrder) {
  std::vector<std::uint32_t> order;
  for (std::uint32_t i = 0; i < 10; ++i) order.push_back(InterlacedImageRow(i, 10));
  // The four passes take rows 0 and 8, then 4, then 2 and 6, then the odd rows.
  EXPECT_EQ(order, (std::vector<std::uint32_t>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
}

TEST(GifBitmap, InterlaceOrderVisitsEveryRowOnceForAnyHeight) {
  for (std::uint32_t height = 1; height <= 40; ++height) {
    std::vector<std::uint32_t> rows;
    for (std::uint32_t i = 0; i < height; ++i) rows.push_back(InterlacedImageRow(i, height));
    // After sorting, equality with 0 to height - 1 shows that no row is missing, repeated or out
    // of range.
    std::sort(rows.begin(), rows.end());
    std::vector<std::uint32_t> all(height);
    std::iota(all.begin(), all.end(), 0u);
    EXPECT_EQ(rows, all) << "height " << height;
  }
}

TEST(GifBitmap, InterlacedImagesOfOneToFourRowsAndTenDecodeInPlace) {
  // Small heights leave passes empty: with one row just the first pass has data, and the second,
  // which starts at row 4, gets its first row at height 5.
  for (int height : {1, 2, 3, 4, 5, 10}) {
    GifFixture f = RowNumbered(3, height);
    f.interlaced = true;
    const GifDecodeResult r = DecodeGif(WriteGif(f));
    ASSERT_EQ(r.status, GifStatus::kOk) << height;
    EXPECT_TRUE(r.info.interlaced);
    EXPECT_EQ(DibIndices(r.dib.Bytes()), f.pixels) << "height " << height;
  }
}

TEST(GifBitmap, HeaderAndRowsOfAWidth101Image) {
  GifFixture f = RowNumbered(101, 3);
  f.pixels[0] = 200;  // top-left pixel
  const GifDecodeResult r = DecodeGif(WriteGif(f));
  ASSERT_EQ(r.status, GifStatus::kOk);
  const auto dib = r.dib.Bytes();
  // A header of 40 bytes, 256 table entries of 4 bytes, and rows of 101 pixels padded to 104, the
  // next multiple of four: 1376 bytes in all.
  ASSERT_EQ(dib.size(), 40u + 1024u + 3u * 104u);
  EXPECT_EQ(ReadLe32(dib.data()), 40u);
  EXPECT_EQ(ReadLe32(dib.data() + bih::kWidth), 101u);
  EXPECT_EQ(ReadLe32(dib.data() + bih::kHeight), 3u);
  EXPECT_EQ(ReadLe16(dib.data() + bih::kPlanes), 1u);
  EXPECT_EQ(ReadLe16(dib.data() + bih::kBitCount), 8u);
  EXPECT_EQ(ReadLe32(dib.data() + bih::kCompression), 0u);
  EXPECT_EQ(ReadLe32(dib.data() + bih::kSizeImage), 3u * 104u);
  for (std::size_t field : {bih::kXPelsPerMeter, bih::kYPelsPerMeter, bih::kClrUsed,
                            bih::kClrImportant})
    EXPECT_EQ(ReadLe32(dib.data() + field), 0u);
  // The colours-used field is 0, which at 8 bits stands for the full 256.
  EXPECT_EQ(ColorCountOf(dib), 256u);

  const std::uint8_t* rows = dib.data() + 40 + 1024;
  // The top row is stored last; every row's three padding bytes are 0.
  EXPECT_EQ(rows[2 * 104], 200);
  // Rows run from the bottom up, so the block starts with picture row 2, whose pixels hold the
  // value 2.
  EXPECT_EQ(rows[0], 2);
  for (int row = 0; row < 3; ++row)
    for (int pad = 101; pad < 104; ++pad) EXPECT_EQ(rows[row * 104 + pad], 0) << row;
  // The colour table: blue, green, red, 0.
  const std::uint8_t* entry = dib.data() + 40 + 4 * 200;
  // 200 * 7 is 1400, and 1400 % 256 leaves 120 for blue.
  EXPECT_EQ(entry[0], 200 * 7 % 256);
  EXPECT_EQ(entry[1], 55);
  EXPECT_EQ(entry[2], 200);
  EXPECT_EQ(entry[3], 0);
}

TEST(GifBitmap, SixteenEntryTableFillsTheStartOfTheBitmapsTable) {
  GifFixture f;
  f.width = f.height = 16;
  f.minCodeSize = 4;
  f.globalTable = DistinctColors(16);
  for (int i = 0; i < 256; ++i) f.pixels.push_back(std::uint8_t(i % 16));
  const GifDecodeResult r = DecodeGif(WriteGif(f));
  ASSERT_EQ(r.status, GifStatus::kOk);
  EXPECT_EQ(r.info.highestIndex, 15);
  // The bitmap has 8 bits per pixel whatever the GIF's table size, so the count is 256 and the 240
  // entries without a GIF colour stay black.
  EXPECT_EQ(r.info.colorCount, 256);
  EXPECT_EQ(r.info.bitsPerPixel, 8);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(DibColor(r.dib.Bytes(), i), f.globalTable[i]);
  for (int i = 16; i < 256; ++i) EXPECT_EQ(DibColor(r.dib.Bytes(), i), GifColor{}) << i;
  EXPECT_EQ(DibIndices(r.dib.Bytes()), f.pixels);
}

TEST(GifBitmap, ImagesWiderThan8191UseFullWidthRows) {
  GifFixture f;
  f.width = 9001;
  f.height = 2;
  f.globalTable = DistinctColors(256);
  // The pattern keeps the two rows apart: row 0 starts with 0, row 1 with 9001 * 13 / 7 = 16716,
  // which is 76 as a byte.
  for (int i = 0; i < f.width * f.height; ++i) f.pixels.push_back(std::uint8_t(i * 13 / 7));
  const GifDecodeResult r = DecodeGif(WriteGif(f));
  ASSERT_EQ(r.status, GifStatus::kOk);
  // Rows of 9001 pixels pad to 9004 bytes.
  EXPECT_EQ(r.dib.Size(), 40u + 1024u + 2u * 9004u);
  EXPECT_EQ(DibIndices(r.dib.Bytes()), f.pixels);
}

}  // namespace
