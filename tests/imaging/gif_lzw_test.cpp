// LZW decoding of GIF image data: string codes, code width growth, full tables, clear codes,
// code streams the format allows but encoders seldom write, and damaged streams.
#include "imaging/gif_lzw.h"

#include <gtest/gtest.h>

#include <random>

#include "imaging/gif_decoder.h"
#include "tests/imaging/gif_dib_reading.h"
#include "tests/imaging/gif_giflib_oracle.h"
#include "fixtures/gif_writer.h"

namespace {

std::vector<std::uint8_t> Noise(int count, int colors, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> pixels(count);
  for (auto& p : pixels) p = std::uint8_t(random() % colors);
  return pixels;
}

GifFixture Image(int width, int height, std::vector<std::uint8_t> pixels, int minCodeSize = 8) {
  GifFixture f;
  f.width = width;
  f.height = height;
  f.pixels = std::move(pixels);
  f.minCodeSize = minCodeSize;
  f.globalTable = DistinctColors(1 << minCodeSize);
  return f;
}

// A fixture whose image data is the given codes.
GifFixture Codes(int width, int height, int minCodeSize, std::initializer_list<unsigned> codes) {
  GifFixture f = Image(width, height, {}, minCodeSize);
  LzwCodePacker packer(minCodeSize);
  for (unsigned code : codes) packer.Put(code);
  f.imageData = packer.Finish();
  return f;
}

std::vector<std::uint8_t> Decoded(const GifFixture& f) {
  const GifDecodeResult r = DecodeGif(WriteGif(f));
  EXPECT_EQ(r.status, GifStatus::kOk);
  return r.status == GifStatus::kOk ? DibIndices(r.dib.Bytes()) : std::vector<std::uint8_t>{};
}

// Ours and giflib both give the fixture's own pixels.
void ExpectRoundTrip(const GifFixture& f) {
  const auto file = WriteGif(f);
  const GifDecodeResult ours = DecodeGif(file);
  ASSERT_EQ(ours.status, GifStatus::kOk);
  EXPECT_EQ(DibIndices(ours.dib.Bytes()), f.pixels);
  const GiflibImage peer = DecodeWithGiflib(file);
  EXPECT_TRUE(peer.complete) << peer.error;
  EXPECT_EQ(peer.indices, f.pixels);
}

TEST(GifLzw, CodeEqualToNextCodeIsThePreviousStringAndItsFirstPixel) {
  // Minimum code size 2: clear 4, end 5, first string code 6.
  EXPECT_EQ(Decoded(Codes(6, 1, 2, {4, 2, 6, 7, 5})),
            (std::vector<std::uint8_t>{2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(Decoded(Codes(4, 1, 2, {4, 2, 1, 7, 5})), (std::vector<std::uint8_t>{2, 1, 1, 1}));
}

TEST(GifLzw, CodeAboveNextCodeIsHandledLikeTheStringBeingDefined) {
  // Minimum code size 3: clear 8, end 9; after 3 and 5 the next free code is 11.
  EXPECT_EQ(Decoded(Codes(4, 1, 3, {8, 3, 5, 15, 9})), (std::vector<std::uint8_t>{3, 5, 5, 5}));
}

TEST(GifLzw, StringCodeBeforeAnyStringIsStoredMaskedByTheTable) {
  EXPECT_EQ(Decoded(Codes(3, 1, 2, {4, 7, 1, 6, 5})), (std::vector<std::uint8_t>{3, 1, 3}));
}

TEST(GifLzw, CodeWidthGrowsTo12AndStaysThereWhileTheTableIsFull) {
  for (int minCodeSize : {2, 5, 8}) {
    GifFixture f = Image(300, 200, Noise(300 * 200, 1 << minCodeSize, minCodeSize), minCodeSize);
    f.lzw.clearWhenFull = false;
    ExpectRoundTrip(f);
  }
  // The encoder's own packer reaches 12 bits on such data and keeps them.
  LzwCodePacker packer(2);
  packer.Put(4);
  for (int i = 0; i < 5000; ++i) packer.Put(i % 4);
  EXPECT_EQ(packer.CodeSize(), 12);
}

TEST(GifLzw, ClearCodesWhenTheTableFillsStartOver) {
  GifFixture f = Image(400, 300, Noise(400 * 300, 256, 7));
  ExpectRoundTrip(f);
}

TEST(GifLzw, ImageDataWithoutALeadingClearCode) {
  GifFixture f = Image(60, 40, Noise(60 * 40, 16, 3), 4);
  f.lzw.leadingClear = false;
  ExpectRoundTrip(f);
}

TEST(GifLzw, ColourTableLargerThanTheCodeSpaceKeepsStringCodesStrings) {
  // 256 colours in the table but pixel codes of 2 bits: codes 6 to 255 are strings.
  GifFixture f = Image(50, 50, Noise(2500, 4, 11), 2);
  f.globalTable = DistinctColors(256);
  ExpectRoundTrip(f);
}

TEST(GifLzw, PixelCodesBeyondASmallColourTableAreStoredAsTheyCome) {
  GifFixture f = Image(4, 1, {0, 1, 5, 1}, 8);
  f.globalTable = DistinctColors(2);
  ExpectRoundTrip(f);
  const GifDecodeResult r = DecodeGif(WriteGif(f));
  EXPECT_EQ(r.info.highestIndex, 1);
  EXPECT_EQ(DibColor(r.dib.Bytes(), 5), GifColor{});
}

TEST(GifLzw, CodesRunAcrossSubBlocksOfAnySize) {
  const GifFixture base = Image(37, 23, Noise(37 * 23, 64, 5), 6);
  for (std::size_t size : {1, 2, 3, 7, 8, 9, 254, 255}) {
    GifFixture f = base;
    f.subBlockSize = size;
    EXPECT_EQ(Decoded(f), f.pixels) << "sub-blocks of " << size;
  }
}

TEST(GifLzw, LongestStringsOfOneColour) {
  // Without clear codes the strings of one colour grow to the table's size.
  GifFixture f = Image(3000, 3000, std::vector<std::uint8_t>(9000000, 3));
  f.lzw.clearWhenFull = false;
  EXPECT_EQ(Decoded(f), f.pixels);
}

TEST(GifLzw, DataBeyondTheLastPixelIsDropped) {
  GifFixture f = Image(2, 2, {1, 2, 3, 4});
  f.imageData = LzwEncode(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}, 8);
  const GifDecodeResult r = DecodeGif(WriteGif(f));
  ASSERT_EQ(r.status, GifStatus::kOk);
  EXPECT_EQ(DibIndices(r.dib.Bytes()), f.pixels);
  EXPECT_EQ(r.info.pixelsDecoded, 4u);
}

TEST(GifLzw, DataThatEndsEarlyLeavesTheRestIndex0) {
  for (bool endCode : {true, false}) {
    GifFixture f = Image(2, 2, {});
    f.imageData = LzwEncode(std::vector<std::uint8_t>{7, 7, 9}, 8, {.endCode = endCode});
    const GifDecodeResult r = DecodeGif(WriteGif(f));
    ASSERT_EQ(r.status, GifStatus::kOk);
    EXPECT_EQ(DibIndices(r.dib.Bytes()), (std::vector<std::uint8_t>{7, 7, 9, 0}));
    EXPECT_FALSE(r.info.truncated);
  }
}

TEST(GifLzw, MinimumCodeSizesOutside2To8AreRefused) {
  for (int size : {0, 1, 9, 11}) {
    GifFixture f = Image(2, 1, {1, 0}, 2);
    f.minCodeSize = size;
    EXPECT_EQ(DecodeGif(WriteGif(f)).status, GifStatus::kBadCodeSize) << size;
  }
  for (int size = 2; size <= 8; ++size) {
    GifFixture f = Image(8, 8, Noise(64, 1 << size, size), size);
    EXPECT_EQ(Decoded(f), f.pixels) << size;
  }
}

}  // namespace
