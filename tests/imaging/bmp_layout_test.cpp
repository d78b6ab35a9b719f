// Measuring a bitmap's parts behind its file header, refusing what cannot be drawn safely, and
// rewriting longer headers, gaps, four masks and top-down rows into the drawing's layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imaging/bmp_layout.h"
#include "imaging/photo.h"
#include "fixtures/bmp_fixture.h"

namespace {

// Builds bitmaps in memory with BmpFixture and checks how they are measured and rewritten. A block
// is the file without its 14-byte file header, while the offset of the rows, read here from that
// header, counts from the start of the file; MeasureBmp takes both. Normalised measures first and
// hands the layout to NormaliseBmp, which rewrites the bytes in place. The rewriting tests compare
// the outcome with the block of a second, simpler fixture.
std::uint32_t OffBitsOf(const BmpFixture& f) {
  const std::string file = f.File();
  return ReadLe32(reinterpret_cast<const std::uint8_t*>(file.data()) + 10);
}

BmpMeasure Measure(const BmpFixture& f) {
  // Kept in a variable because the span below merely points into it.
  const std::string block = f.Block();
  return MeasureBmp({reinterpret_cast<const std::uint8_t*>(block.data()), block.size()},
                    OffBitsOf(f));
}

// Takes the offset separately, so that a block can be cut short while the offset stays that of the
// whole file.
BmpMeasure MeasureBytes(const std::string& block, std::uint32_t offBits) {
  return MeasureBmp({reinterpret_cast<const std::uint8_t*>(block.data()), block.size()}, offBits);
}

// The block of f as the reader leaves it: normalised where needed.
std::string Normalised(const BmpFixture& f) {
  std::string block = f.Block();
  std::span<std::uint8_t> bytes{reinterpret_cast<std::uint8_t*>(block.data()), block.size()};
  const BmpMeasure m = MeasureBmp(bytes, OffBitsOf(f));
  EXPECT_EQ(m.status, BmpStatus::kOk);
  // A block that is normal already, or could not be measured, is returned as it was.
  if (m.status == BmpStatus::kOk && !IsNormalBmp(m.layout)) NormaliseBmp(bytes, m.layout);
  return block;
}

// expected followed by zero bytes up to the length of actual.
void ExpectPrefixThenZeros(const std::string& actual, const std::string& expected) {
  ASSERT_GE(actual.size(), expected.size());
  EXPECT_EQ(actual.substr(0, expected.size()), expected);
  // The string keeps its length when its contents shrink: closing a gap of 22 bytes leaves 22 zero
  // bytes at the end.
  EXPECT_EQ(actual.substr(expected.size()), std::string(actual.size() - expected.size(), '\0'));
}

std::vector<std::uint32_t> Grey(int n) {
  std::vector<std::uint32_t> colors;
  // Multiplying by 0x010101 puts i into all three colour bytes: 2 gives 0x020202 and 255 gives
  // 0xFFFFFF.
  for (int i = 0; i < n; ++i) colors.push_back(std::uint32_t(i * 0x010101));
  return colors;
}

TEST(BmpLayout, RowsFollowTheColourTableWithRowsPaddedToFourBytes) {
  BmpFixture f{.width = 101, .height = 3, .bitCount = 8, .colors = Grey(256)};
  const BmpMeasure m = Measure(f);
  ASSERT_EQ(m.status, BmpStatus::kOk);
  EXPECT_EQ(m.layout.colourCount, 256u);
  // A colour takes four bytes, so 256 of them fill 1024 after the 40-byte header.
  EXPECT_EQ(m.layout.rowsOffset, 40u + 1024u);
  // 101 pixels of one byte each are padded to 104, the next multiple of four.
  EXPECT_EQ(m.layout.rowsSize, 104u * 3u);
  EXPECT_TRUE(IsNormalBmp(m.layout));

  // A count in clrUsed shortens the table: 20 colours take 80 bytes, so the rows move up to 120.
  f.clrUsed = 20;
  f.colors = Grey(20);
  EXPECT_EQ(Measure(f).layout.rowsOffset, 40u + 80u);
}

TEST(BmpLayout, RefusesWhatCannotBeShownOrIsIncomplete) {
  const BmpFixture pal8{.width = 5, .height = 3, .bitCount = 8, .clrUsed = 4, .colors = Grey(4)};
  const std::string whole = pal8.Block();
  const std::uint32_t offBits = OffBitsOf(pal8);
  EXPECT_EQ(MeasureBytes(whole, offBits).status, BmpStatus::kOk);
  EXPECT_EQ(MeasureBytes(whole.substr(0, whole.size() - 1), offBits).status,
            BmpStatus::kTruncated);                                            // last row short
  // The table of four colours needs 16 bytes, and one of them is missing.
  EXPECT_EQ(MeasureBytes(whole.substr(0, 40 + 15), offBits).status, BmpStatus::kTruncated);
  // One byte less than the header itself.
  EXPECT_EQ(MeasureBytes(whole.substr(0, 39), offBits).status, BmpStatus::kTruncated);

  struct Case {
    const char* what;
    BmpFixture fixture;
    BmpStatus status;
  };
  // The size limit comes before the check for missing rows, as the two absurd bit counts show. 127
  // pixels of 30000 bits make 476,250 bytes a row and about 30 million for 64 rows, under 512 MiB,
  // so the block is merely truncated. 4000 pixels make 15,000,000 bytes a row and 960 million in
  // all, which is too large although the rows are missing there too.
  const Case cases[] = {
      {"OS/2 core header", {.headerSize = 12, .bitCount = 8, .colors = Grey(256)},
       BmpStatus::kUnsupported},
      {"short OS/2 2.x header", {.headerSize = 16, .bitCount = 24}, BmpStatus::kUnsupported},
      {"OS/2 Huffman", {.headerSize = 64, .bitCount = 1, .compression = 3, .colors = Grey(2)},
       BmpStatus::kUnsupported},
      {"OS/2 2.x plain", {.headerSize = 64, .bitCount = 24}, BmpStatus::kOk},
      {"OS/2 2.x, Windows-only compression",  // found by fuzzing
       {.headerSize = 64, .width = 127, .height = 64, .bitCount = 32, .compression = 6},
       BmpStatus::kUnsupported},
      {"width 0", {.width = 0, .bitCount = 24}, BmpStatus::kInvalid},
      {"negative width", {.width = -4, .bitCount = 24}, BmpStatus::kInvalid},
      {"height 0", {.height = 0, .bitCount = 24}, BmpStatus::kInvalid},
      {"top-down RLE8",
       {.height = -2, .compression = 1, .colors = Grey(256), .rows = std::string("\0\1", 2)},
       BmpStatus::kInvalid},
      {"width 32768", {.width = 32768, .height = 1, .bitCount = 1, .rows = "x"},
       BmpStatus::kTooLarge},
      {"height -32768", {.width = 1, .height = -32768, .bitCount = 1, .rows = "x"},
       BmpStatus::kTooLarge},
      {"rows over 512 MiB", {.width = 32767, .height = 32767, .bitCount = 24, .rows = "x"},
       BmpStatus::kTooLarge},
      {"absurd bit count", {.width = 127, .height = 64, .bitCount = 30000, .rows = "x"},
       BmpStatus::kTruncated},
      {"absurd bit count, large", {.width = 4000, .height = 64, .bitCount = 30000, .rows = "x"},
       BmpStatus::kTooLarge},
      {"claims more rows than present", {.width = 64, .height = 64, .bitCount = 24, .rows = "x"},
       BmpStatus::kTruncated},
      {"colour table past the end", {.bitCount = 8, .clrUsed = 300, .colors = Grey(4)},
       BmpStatus::kTruncated},
  };
  for (const Case& c : cases) EXPECT_EQ(Measure(c.fixture).status, c.status) << c.what;
}

TEST(BmpLayout, HeaderCheckNeedsOnlyTheFirstBytes) {
  // 30000 rows of 30000 * 4 bytes are 3,600,000,000 bytes, more than a signed 32-bit number holds;
  // the 40 bytes passed are enough to tell.
  const BmpFixture huge{.width = 30000, .height = 30000, .bitCount = 32, .rows = "x"};
  // The temporary string from Block() lives until the whole expression ends, so the pointer is
  // valid during the call.
  EXPECT_EQ(CheckBmpHeader({reinterpret_cast<const std::uint8_t*>(huge.Block().data()), 40}),
            BmpStatus::kTooLarge);
  const BmpFixture os2{.headerSize = 12, .bitCount = 24};
  EXPECT_EQ(CheckBmpHeader({reinterpret_cast<const std::uint8_t*>(os2.Block().data()), 40}),
            BmpStatus::kUnsupported);
}

TEST(BmpLayout, GapBeforeTheRowsIsClosed) {
  BmpFixture gapped{.width = 6, .height = 3, .bitCount = 8, .clrUsed = 3, .colors = Grey(3),
                    .gap = 22};
  BmpFixture plain = gapped;
  plain.gap = 0;
  const BmpMeasure m = Measure(gapped);
  ASSERT_EQ(m.status, BmpStatus::kOk);
  // Header, three colours of four bytes and the gap: the rows begin at 74, and the gap alone makes
  // the layout not normal.
  EXPECT_EQ(m.layout.rowsOffset, 40u + 12u + 22u);
  EXPECT_FALSE(IsNormalBmp(m.layout));
  ExpectPrefixThenZeros(Normalised(gapped), plain.Block());
}

TEST(BmpLayout, OffsetIntoTheTableOrBeyondTheRowsIsNotFollowed) {
  BmpFixture f{.width = 4, .height = 2, .bitCount = 8, .clrUsed = 8, .colors = Grey(8)};
  f.offBits = 14 + 40 + 8;  // points into the colour table
  // The offset lies 8 bytes into the 32-byte table, so the rows are taken to follow the table, at
  // 72.
  EXPECT_EQ(Measure(f).layout.rowsOffset, 40u + 32u);
  // The two rows take 8 bytes and end the block; 4 bytes further on, just 4 would be left for
  // them.
  f.offBits = 14 + 40 + 32 + 4;  // a gap the rows would not fit behind
  EXPECT_EQ(Measure(f).layout.rowsOffset, 40u + 32u);
  EXPECT_TRUE(IsNormalBmp(Measure(f).layout));
}

TEST(BmpLayout, LongerHeadersBecomeFortyBytes) {
  for (const std::uint32_t size : {52u, 56u, 64u, 108u, 124u}) {
    BmpFixture longer{.headerSize = size, .width = 7, .height = 2, .bitCount = 4, .clrUsed = 5,
                      .colors = Grey(5)};
    // The header size is the one difference, so the colours and rows have to move forward by size
    // - 40, which is 84 bytes for a header of 124.
    BmpFixture expected = longer;
    expected.headerSize = 40;
    ExpectPrefixThenZeros(Normalised(longer), expected.Block());
  }
}

TEST(BmpLayout, MasksEndUpRightAfterTheFortyByteHeader) {
  const std::vector<std::uint32_t> rgb565 = {0xF800, 0x07E0, 0x001F};
  BmpFixture v3{.width = 3, .height = 2, .bitCount = 16, .compression = kBiBitfields,
                .masks = rgb565};
  const BmpMeasure m3 = Measure(v3);
  // Three masks of four bytes follow the header, 40 + 12 = 52, and this is the layout the other
  // cases must end in.
  EXPECT_EQ(m3.layout.rowsOffset, 52u);
  EXPECT_TRUE(IsNormalBmp(m3.layout));

  for (const std::uint32_t size : {52u, 56u, 108u, 124u}) {
    BmpFixture v5 = v3;
    v5.headerSize = size;
    v5.masks = {0xF800, 0x07E0, 0x001F, 0};
    // A 52-byte header has room for three masks, 40 + 12. The longer ones hold a fourth, here 0,
    // which must be gone afterwards.
    if (size == 52) v5.masks.pop_back();
    ExpectPrefixThenZeros(Normalised(v5), v3.Block());
  }

  BmpFixture alpha = v3;
  alpha.bitCount = 32;
  alpha.compression = kBiAlphaBitfields;
  alpha.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  BmpFixture expected = alpha;
  // The fourth mask is dropped, so the compression has to change with it: kBiBitfields goes with
  // three masks.
  expected.compression = kBiBitfields;
  expected.masks.pop_back();
  ExpectPrefixThenZeros(Normalised(alpha), expected.Block());
}

TEST(BmpLayout, TopDownRowsAreTurnedBottomUp) {
  // Four pixels of three bytes make 12, a multiple of four, so each string is a whole row without
  // padding. The middle row of three keeps its place.
  const std::string top = "ABCDEFGHIJKL", middle = "abcdefghijkl", bottom = "012345678901";
  const BmpFixture topDown{.width = 4, .height = -3, .bitCount = 24, .rows = top + middle + bottom};
  const BmpFixture bottomUp{.width = 4, .height = 3, .bitCount = 24, .rows = bottom + middle + top};
  ExpectPrefixThenZeros(Normalised(topDown), bottomUp.Block());

  BmpFixture v5TopDown = topDown;
  // Combines all three changes: the rows start at 124 + 5 = 129, end up at 40 and are turned round
  // as well.
  v5TopDown.headerSize = 124;
  v5TopDown.gap = 5;
  ExpectPrefixThenZeros(Normalised(v5TopDown), bottomUp.Block());
}

TEST(BmpLayout, RunLengthRowsAreTheRestOfTheBlock) {
  // The length is given because the data contains zero bytes; without it the string would end at
  // the first of them.
  const std::string stream("\x02\x05\x00\x00\x02\x07\x00\x01", 8);
  const BmpFixture rle{.width = 2, .height = 2, .compression = kBiRle8, .clrUsed = 8,
                       .colors = Grey(8), .rows = stream};
  const BmpMeasure m = Measure(rle);
  ASSERT_EQ(m.status, BmpStatus::kOk);
  EXPECT_EQ(m.layout.rowsOffset, 40u + 32u);
  EXPECT_EQ(m.layout.rowsSize, stream.size());
  EXPECT_TRUE(IsNormalBmp(m.layout));
}

TEST(BmpLayout, FileHeaderPointsAtTheRows) {
  const BmpFixture masks{.width = 3, .height = 2, .bitCount = 16, .compression = kBiBitfields,
                         .masks = {0x7C00, 0x03E0, 0x001F}};
  // The rows start at a different place in each file: 14 + 40 + 3 * 4 = 66 behind the masks and 14
  // + 40 + 20 * 4 = 134 behind the colours. The header has to be worked out from the block alone.
  const BmpFixture palette{.width = 3, .height = 2, .bitCount = 8, .clrUsed = 20,
                           .colors = Grey(20)};
  for (const BmpFixture& f : {masks, palette}) {
    const std::string block = f.Block();
    const auto header =
        MakeBmpFileHeader({reinterpret_cast<const std::uint8_t*>(block.data()), block.size()});
    EXPECT_EQ(std::string(header.begin(), header.end()), f.File().substr(0, 14));
  }
}

}  // namespace
