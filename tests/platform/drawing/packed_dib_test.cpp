// The packed bitmap view: which blocks it accepts, and the colours of every pixel layout.
#include <gtest/gtest.h>

#include <optional>

#include "platform/drawing/packed_dib.h"
#include "platform/drawing/packed_dib_stretch.h"
#include "tests/platform/drawing/packed_dib_builder.h"

namespace {

// A block is either refused by Parse or drawn 1:1 and compared as a list of colours, with PixelsOf
// as the common path. A refused block gives an empty list there, so a case that expects colours
// fails instead of reading a missing view. MakeDibFromPixels builds blocks from pixel values,
// while MakePackedDib takes the raw bytes of a run-length stream, which lets the tests write
// damaged streams. Expected colours are written as 0xRRGGBB and pass through Opaque before the
// comparison.
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;

// The picture 1:1 as 0xFFRRGGBB values, top row first.
std::vector<std::uint32_t> Pixels(const PackedDib& dib) {
  // Starts as 0, which has no 0xFF in the top byte, so a pixel the stretch leaves out can't pass
  // for opaque black.
  std::vector<std::uint32_t> out(std::size_t(dib.Width()) * dib.Height(), 0);
  const Rect whole{0, 0, dib.Width(), dib.Height()};
  StretchPackedDib(dib, whole, whole, {out.data(), dib.Width(), whole});
  return out;
}

std::vector<std::uint32_t> PixelsOf(const std::vector<std::uint8_t>& block) {
  const auto dib = PackedDib::Parse(block);
  if (!dib) return {};
  return Pixels(*dib);
}

std::vector<std::uint32_t> Opaque(std::vector<std::uint32_t> rgb) {
  for (auto& v : rgb) v |= 0xFF000000u;
  return rgb;
}

void Poke32(std::vector<std::uint8_t>& block, std::size_t at, std::uint32_t v) {
  // Lowest byte first, as the header stores its fields: 4096 becomes 0, 16, 0, 0. The block must
  // reach at least to at + 3.
  for (int i = 0; i < 4; ++i) block[at + i] = std::uint8_t(v >> (8 * i));
}

}  // namespace

TEST(PackedDibView, RefusesBlocksThatCannotBeDrawnOrClaimTooMuch) {
  const DibSpec good{.width = 3, .height = 2, .bitCount = 8, .colors = {0x112233}};
  // Each row has 3 pixels and one byte of padding, so cutting the block by one byte loses only
  // padding, and that too must be refused.
  const std::vector<std::uint8_t> block = MakeDibFromPixels(good, {0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(PackedDib::Parse(block));

  struct Case {
    const char* what;
    std::size_t at;  // offset of a 32-bit field to change, or the length to cut to
    std::uint32_t value;
    bool cut;
  };
  // The offsets are those of the 40-byte header: 0 its size, 4 width, 8 height, 12 planes and bits
  // per pixel, 16 compression, 32 colours used. Planes and bits share one 32-bit write, so 1 | (3
  // << 16) keeps planes at 1 and sets 3 bits. A height below 0 is missing from the list because it
  // is valid and means top-down rows.
  const Case cases[] = {
      {"shorter than the header", 39, 0, true},
      {"rows cut short", block.size() - 1, 0, true},
      {"header size 12", 0, 12, false},
      {"header size past the block", 0, 4096, false},
      {"width 0", 4, 0, false},
      {"negative width", 4, std::uint32_t(-3), false},
      {"height 0", 8, 0, false},
      {"width beyond 32767", 4, 32768, false},
      {"3 bits per pixel", 12, 1 | (3 << 16), false},
      {"RLE4 on an 8-bit picture", 16, kRle4, false},
      {"bit fields on an 8-bit picture", 16, kBitfields, false},
      {"JPEG compression", 16, 4, false},
      {"colour table past the block", 32, 1000, false},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy of the accepted block, so a refusal can only come from
    // the one change made to it.
    std::vector<std::uint8_t> bad = block;
    if (c.cut) bad.resize(c.at);
    else Poke32(bad, c.at, c.value);
    EXPECT_FALSE(PackedDib::Parse(bad)) << c.what;
  }
}

TEST(PackedDibView, ColoursOfEveryUncompressedLayout) {
  struct Case {
    const char* what;
    DibSpec layout;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint32_t> expected;  // 0xRRGGBB
  };
  const std::vector<std::uint32_t> two = {0x000000, 0xFFFFFF};
  // Narrow channels are widened to 8 bits: 1 of 31 becomes 0x08, 1 of 63 becomes 0x04, and the
  // 10-bit values 0x004, 0x200 and 0x3FF become 0x01, 0x80 and 0xFF. Masks are given as red,
  // green, blue, so the last case has red in the lowest bits. A colour table in a 16-bit or 24-bit
  // picture gives no colours but still moves the rows back; if it were not skipped, the first
  // 24-bit pixel would read as 0x999999.
  const Case cases[] = {
      {"1 bit, row wider than a byte",
       {.width = 10, .height = 1, .bitCount = 1, .colors = two},
       {1, 0, 1, 1, 0, 0, 0, 0, 1, 1},
       {0xFFFFFF, 0, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0, 0xFFFFFF, 0xFFFFFF}},
      {"4 bit, odd width",
       {.width = 3, .height = 2, .bitCount = 4, .colors = {0x010203, 0x040506, 0x070809}},
       {0, 1, 2, 2, 1, 0},
       {0x010203, 0x040506, 0x070809, 0x070809, 0x040506, 0x010203}},
      {"8 bit, top-down rows",
       {.width = 2, .height = -2, .bitCount = 8, .colors = {0xAA0000, 0x00BB00, 0x0000CC, 0x123456}},
       {0, 1, 2, 3},
       {0xAA0000, 0x00BB00, 0x0000CC, 0x123456}},
      {"8 bit, indices beyond the table are black",
       {.width = 3, .height = 1, .bitCount = 8, .colors = {0xFFFFFF, 0x808080}},
       {1, 2, 255},
       {0x808080, 0, 0}},
      {"16 bit 5-5-5 without masks",
       {.width = 3, .height = 1, .bitCount = 16},
       {0x7C00, 0x03E0, 0x001F | (1 << 10)},
       {0xFF0000, 0x00FF00, 0x0800FF}},
      {"16 bit 5-6-5 bit fields",
       {.width = 2, .height = 1, .bitCount = 16, .compression = kBitfields,
        .masks = {0xF800, 0x07E0, 0x001F}},
       {0xFFFF, 0x0820},
       {0xFFFFFF, 0x080400}},
      {"16 bit bit fields with a colour table to skip",
       {.width = 1, .height = 1, .bitCount = 16, .compression = kBitfields,
        .colors = {0x111111, 0x222222}, .masks = {0xF800, 0x07E0, 0x001F}},
       {0xF800},
       {0xFF0000}},
      {"24 bit with a colour table to skip",
       {.width = 2, .height = 1, .bitCount = 24, .colors = {0x999999}},
       {0x102030, 0xFEDCBA},
       {0x102030, 0xFEDCBA}},
      {"32 bit, the fourth byte ignored",
       {.width = 2, .height = 1, .bitCount = 32},
       {0x00102030, 0x7FFEDCBA},
       {0x102030, 0xFEDCBA}},
      {"32 bit bit fields in another order, 10-bit channels",
       {.width = 1, .height = 1, .bitCount = 32, .compression = kBitfields,
        .masks = {0x000003FF, 0x000FFC00, 0x3FF00000}},
       {(0x3FFu << 20) | (0x200u << 10) | 0x004},
       {0x0180FF}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PixelsOf(MakeDibFromPixels(c.layout, c.pixels)), Opaque(c.expected)) << c.what;
}

TEST(PackedDibView, LongerHeadersKeepTheirTableAfterThemselves) {
  const DibSpec layout{.width = 2, .height = 1, .bitCount = 8, .colors = {0x0A0B0C, 0x0D0E0F}};
  std::vector<std::uint8_t> block = MakeDibFromPixels(layout, {1, 0});
  // A 108-byte header: 68 more bytes between the 40-byte part and the colour table.
  block.insert(block.begin() + 40, 68, 0);
  // The size field tells where the table begins. Left at 40, it would make the inserted zeros the
  // colour table and both pixels black.
  Poke32(block, 0, 108);
  EXPECT_EQ(PixelsOf(block), Opaque({0x0D0E0F, 0x0A0B0C}));
}

TEST(PackedDibRunLength, RefusesPicturesTooLargeOnceDecoded) {
  const std::vector<std::uint8_t> endOfBitmap = {0, 1};
  const DibSpec huge{.width = 32767, .height = 32767, .bitCount = 8, .compression = kRle8, .colors = {0}};
  // Both pictures keep within the limit of 32767 a side and have a stream of just two bytes, so it
  // is the decoded size that decides: 16384 * 16384 = 268,435,456 pixels are accepted, 32767 *
  // 32767 = 1,073,676,289 are not.
  const DibSpec large{.width = 16384, .height = 16384, .bitCount = 8, .compression = kRle8, .colors = {0}};
  EXPECT_FALSE(PackedDib::Parse(MakePackedDib(huge, endOfBitmap)));
  EXPECT_TRUE(PackedDib::Parse(MakePackedDib(large, endOfBitmap)));
}

TEST(PackedDibRunLength, Rle8RunsLiteralsDeltasAndLineEnds) {
  const DibSpec layout{.width = 4, .height = 3, .bitCount = 8, .compression = kRle8,
                     .colors = {0x000000, 0x111111, 0x222222, 0x333333}};
  // Bottom line: a run of 3 then end of line; middle: literal 1,2,3 (padded), end of line;
  // top: delta right 2, a run of 1, end of bitmap.
  const std::vector<std::uint8_t> stream = {3, 2, 0, 0, 0, 3, 1, 2, 3, 0, 0, 0,
                                            0, 2, 2, 0, 1, 3, 0, 1};
  // The stream starts at the bottom line, so its first run is the last row here. The literal's 3
  // bytes are followed by one of padding; if that were not skipped, the zeros after it would read
  // as two line ends and the last run would land above the picture. Pixels passed over by the
  // delta, or left after a line's end, are black.
  EXPECT_EQ(PixelsOf(MakePackedDib(layout, stream)),
            Opaque({0x000000, 0x000000, 0x333333, 0x000000,  //
                    0x111111, 0x222222, 0x333333, 0x000000,  //
                    0x222222, 0x222222, 0x222222, 0x000000}));
}

TEST(PackedDibRunLength, Rle4AlternatesNibbles) {
  const DibSpec layout{.width = 5, .height = 1, .bitCount = 4, .compression = kRle4,
                     .colors = {0x000000, 0x111111, 0x222222}};
  // A run of 2 alternating 1 and 2, then a literal of 3 nibbles (2, 1, 2), padded.
  const std::vector<std::uint8_t> stream = {2, 0x12, 0, 3, 0x21, 0x20, 0, 1};
  // Counts are pixels, not bytes: the 3 literal pixels take two bytes, and the low half of 0x20 is
  // filler. Two bytes are already an even number, so the end marker follows directly.
  EXPECT_EQ(PixelsOf(MakePackedDib(layout, stream)),
            Opaque({0x111111, 0x222222, 0x222222, 0x111111, 0x222222}));
}

TEST(PackedDibRunLength, StreamsThatOverrunThePictureOrTheBlockAreCut) {
  const DibSpec layout{.width = 2, .height = 2, .bitCount = 8, .compression = kRle8,
                     .colors = {0x000000, 0x111111, 0x222222}};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> stream;
    std::vector<std::uint32_t> expected;
  };
  // What was decoded before the damage stays. The run of 200 fills its own 2 pixels and does not
  // wrap into the next line, so the 2, 2 after the line end still fills the top row. In the short
  // delta the pixel drawn first remains and the move is dropped. A move or line ends past the top
  // leave later runs nowhere to draw.
  const Case cases[] = {
      {"a run past the right edge stops there", {200, 1, 0, 0, 2, 2}, {0x222222, 0x222222, 0x111111, 0x111111}},
      {"a literal longer than the block", {0, 200, 2, 1}, {0, 0, 0x222222, 0x111111}},
      {"an escape cut after its first byte", {2, 1, 0}, {0, 0, 0x111111, 0x111111}},
      {"a delta cut short", {1, 1, 0, 2, 1}, {0, 0, 0x111111, 0}},
      {"a delta far above the picture", {0, 2, 0, 250, 2, 1, 0, 1}, {0, 0, 0, 0}},
      {"lines past the top", {0, 0, 0, 0, 0, 0, 0, 0, 2, 1}, {0, 0, 0, 0}},
      {"an empty stream", {}, {0, 0, 0, 0}},
  };
  // A refused block would give an empty list and match none of these, so the cases also show that
  // Parse accepts damaged streams, even an empty one, where it refuses uncompressed rows cut
  // short.
  for (const Case& c : cases)
    EXPECT_EQ(PixelsOf(MakePackedDib(layout, c.stream)), Opaque(c.expected)) << c.what;
}
