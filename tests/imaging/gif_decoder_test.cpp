// The GIF file around the image: signatures, colour tables, extensions, the block loop, size
// limits, and files cut at every length.
#include "imaging/gif_decoder.h"
#include "imaging/gif_lzw.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "imaging/gif_bitmap.h"
#include "tests/imaging/gif_dib_reading.h"
#include "fixtures/gif_writer.h"

namespace {

// Builds a GIF fixture whose pixels come from a generator seeded with the size, 5 * 31 + 3 = 158
// by default, so a given size yields the same picture on each run and a failure can be repeated.
// The 16 colours, the code size of 4 bits and the modulo 16 belong together: change one and pixels
// may fall outside the table or the code space.
GifFixture Small(int width = 5, int height = 3) {
  GifFixture f;
  f.width = width;
  f.height = height;
  f.globalTable = DistinctColors(16);
  f.minCodeSize = 4;
  std::mt19937 random(width * 31 + height);
  for (int i = 0; i < width * height; ++i) f.pixels.push_back(std::uint8_t(random() % 16));
  return f;
}

// Overwrites the leading bytes in place, so a six-character signature leaves the offsets of all
// later blocks unchanged. The signature must not be longer than the file, since std::copy does not
// grow it.
std::vector<std::uint8_t> WithSignature(const GifFixture& f, const std::string& signature) {
  auto file = WriteGif(f);
  std::copy(signature.begin(), signature.end(), file.begin());
  return file;
}

TEST(GifDecoder, SignatureMustBeginWithGif8) {
  const GifFixture f = Small();
  // The third signature shows that the two characters after GIF8 do not decide acceptance.
  for (const char* good : {"GIF87a", "GIF89a", "GIF8zz"}) {
    const GifDecodeResult r = DecodeGif(WithSignature(f, good));
    EXPECT_EQ(r.status, GifStatus::kOk) << good;
    EXPECT_EQ(DibIndices(r.dib.Bytes()), f.pixels) << good;
  }
  // The explicit length of 6 keeps the zero bytes of the last entry; built from the pointer alone,
  // the string would end after BM6 and replace just three bytes.
  for (const char* bad : {"GIF97a", "JIF89a", "gif89a", "BM6\0\0\0"})
    EXPECT_EQ(DecodeGif(WithSignature(f, std::string(bad, 6))).status, GifStatus::kNotGif) << bad;
}

TEST(GifDecoder, ExtensionsAndStrayBytesBeforeTheImageArePassedOver) {
  GifFixture f = Small();
  // Passing over an extension means following its sub-block lengths up to the zero length.
  // Stopping after the first sub-block would leave bytes such as 'text' to be taken for block
  // introducers.
  f.blocksBeforeImage = {
      GifExtension(0xF9, {{0x01, 0, 0, 2}}),                    // graphic control, transparent 2
      GifExtension(0xFE, {{'h', 'i'}, {'!'}}),                  // comment in two sub-blocks
      GifExtension(0xFF, {{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}, {1, 0, 0}}),
      GifExtension(0x01, {std::vector<std::uint8_t>(12, 7), {'t', 'e', 'x', 't'}}),  // plain text
      GifExtension(0x2A, {}),  // unknown label, no data at all: the zero length ends it
      {0x00, 0x55, 0xFF},      // bytes that introduce no block
  };
  const GifDecodeResult r = DecodeGif(WriteGif(f));
  ASSERT_EQ(r.status, GifStatus::kOk);
  EXPECT_EQ(DibIndices(r.dib.Bytes()), f.pixels);
  // The transparent index shows its own colour.
  EXPECT_EQ(DibColor(r.dib.Bytes(), 2), f.globalTable[2]);
}

TEST(GifDecoder, AnAnimationShowsItsFirstImage) {
  GifFixture f = Small();
  GifFixture second = Small(2, 2);
  // The second image is 2 x 2, so a decoder that went on to it would be caught by the width of 5
  // expected below.
  f.blocksAfterImage = {GifExtension(0xF9, {{0, 10, 0, 0}}), GifImageBlock(second)};
  const GifDecodeResult r = DecodeGif(WriteGif(f));
  ASSERT_EQ(r.status, GifStatus::kOk);
  EXPECT_EQ(r.info.width, 5);
  EXPECT_EQ(DibIndices(r.dib.Bytes()), f.pixels);
}

TEST(GifDecoder, LocalColourTableReplacesTheGlobalOne) {
  GifFixture f = Small();
  // The global table is made larger than the local one on purpose: entries 4 to 255 must come out
  // as default colours, which would fail if the global colours were loaded first and merely
  // overwritten from the front.
  f.globalTable = DistinctColors(256);
  f.localTable = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  for (auto& p : f.pixels) p %= 4;
  const GifDecodeResult r = DecodeGif(WriteGif(f));
  ASSERT_EQ(r.status, GifStatus::kOk);
  EXPECT_EQ(r.info.highestIndex, 3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(DibColor(r.dib.Bytes(), i), f.localTable[i]);
  for (int i = 4; i < 256; ++i) EXPECT_EQ(DibColor(r.dib.Bytes(), i), GifColor{}) << i;
}

TEST(GifDecoder, WithoutAnyColourTableTheImageIsShownInGrey) {
  GifFixture f = Small();
  f.globalTable.clear();
  f.minCodeSize = 2;
  for (auto& p : f.pixels) p %= 4;
  const GifDecodeResult r = DecodeGif(WriteGif(f));
  ASSERT_EQ(r.status, GifStatus::kOk);
  EXPECT_TRUE(r.info.greyScale);
  EXPECT_EQ(r.info.highestIndex, 3);
  EXPECT_EQ(r.info.colorCount, 256);
  // Two-bit pixels give four levels spread evenly over 0 to 255, index * 255 / 3: index 1 gives 85
  // and index 2 gives 170. The bitmap still reports 256 colours, while highestIndex tells how many
  // the picture can use.
  const std::uint8_t levels[] = {0, 85, 170, 255};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(DibColor(r.dib.Bytes(), i), (GifColor{levels[i], levels[i], levels[i]}));
  EXPECT_EQ(DibIndices(r.dib.Bytes()), f.pixels);
}

TEST(GifDecoder, FilesWithoutAnImageAreRefused) {
  GifFixture f = Small();
  auto trailerFirst = WriteGif(f);
  // The first block after the header: 6 signature bytes and 7 of screen descriptor make 13, and
  // the global table of 16 colours takes 3 bytes each, 48. It must follow any change to the table
  // size in Small.
  const std::size_t imageAt = 13 + 48;
  trailerFirst.insert(trailerFirst.begin() + imageAt, 0x3B);
  EXPECT_EQ(DecodeGif(trailerFirst).status, GifStatus::kNoImage);

  auto noImage = WriteGif(f);
  // Keeps the header and colour table alone, so the data stops where a block introducer is due.
  // That is an end of file, unlike the trailer above, which states that no image follows.
  noImage.resize(imageAt);
  EXPECT_EQ(DecodeGif(noImage).status, GifStatus::kEndOfFile);
  noImage.insert(noImage.end(), {0x21, 0xFE, 5, 'a'});  // a comment cut short
  EXPECT_EQ(DecodeGif(noImage).status, GifStatus::kEndOfFile);
  EXPECT_EQ(DecodeGif(std::vector<std::uint8_t>{}).status, GifStatus::kEndOfFile);
}

TEST(GifDecoder, SizesBeyondTheLimitsAreRefusedBeforeDecoding) {
  struct Case {
    int width, height;
    GifStatus status;
  };
  for (const Case c : {Case{0, 5, GifStatus::kEmptyImage}, Case{5, 0, GifStatus::kEmptyImage},
                       Case{32768, 1, GifStatus::kTooLarge}, Case{1, 32768, GifStatus::kTooLarge},
                       Case{65535, 65535, GifStatus::kTooLarge},
                       Case{32767, 16400, GifStatus::kTooLarge},  // over 512 MiB
                       Case{16384, 16384, GifStatus::kTooLarge},  // 256 MiB, and its pixels
                       Case{32767, 1, GifStatus::kOk}}) {
    // The fixture holds a single pixel and just the declared size is altered, so huge cases cost
    // no memory here. In the accepted case, 32767 x 1, that one pixel is enough for kOk.
    GifFixture f = Small(1, 1);
    f.width = c.width;
    f.height = c.height;
    EXPECT_EQ(DecodeGif(WriteGif(f)).status, c.status) << c.width << " x " << c.height;
  }
  // The limit bounds the decoded pixels and the bitmap made of them together.
  const std::uint64_t bitmap = 40 + 1024 + 10000;
  // Rows of 100 bytes need no padding, so the bitmap takes 40 + 1024 + 10000 = 11064 bytes. A
  // limit of that size has no room for the decoded pixels; the next call adds their 10000 bytes
  // and the decoder's write slack, and must succeed.
  EXPECT_EQ(DecodeGif(WriteGif(Small(100, 100)), bitmap).status, GifStatus::kTooLarge);
  EXPECT_EQ(DecodeGif(WriteGif(Small(100, 100)), bitmap + 10000 + GifLzwDecoder::kWriteSlack).status,
            GifStatus::kOk);
}

// Cut at every length, a file shows the pixels decoded so far with the rest index 0, or is
// refused when it ends before the first pixel.
void ExpectEveryCutIsSafe(const std::vector<std::uint8_t>& file, const std::string& name) {
  // The uncut file is the reference for the cuts, so it has to decode first; its size and
  // interlacing are also used to place the pixels below.
  const GifDecodeResult whole = DecodeGif(file);
  ASSERT_EQ(whole.status, GifStatus::kOk) << name;
  const std::uint32_t width = whole.info.width, height = whole.info.height;
  const auto full = DibIndices(whole.dib.Bytes());
  std::uint32_t previous = 0;
  for (std::size_t length = 0; length < file.size(); ++length) {
    const GifDecodeResult cut = DecodeGif(std::span(file).first(length));
    if (cut.status != GifStatus::kOk) {
      EXPECT_EQ(cut.status, GifStatus::kEndOfFile) << name << " cut at " << length;
      // While previous is 0 no cut has yielded a pixel, so a refusal is allowed. Once one has, a
      // longer cut that is refused fails here.
      EXPECT_EQ(previous, 0u) << name << " cut at " << length;
      continue;
    }
    const std::uint32_t decoded = cut.info.pixelsDecoded;
    EXPECT_GE(decoded, previous) << name << " cut at " << length;
    previous = decoded;
    const auto got = DibIndices(cut.dib.Bytes());
    std::size_t wrong = 0;
    // Here i counts pixels in the order the data delivers them, which is what pixelsDecoded
    // measures. For interlaced files the data row must be turned into an image row first: at width
    // 23 and height 17, pixel 23 starts data row 1, which is image row 8.
    for (std::uint32_t i = 0; i < width * height; ++i) {
      const std::uint32_t index = i / width;
      const std::uint32_t row = whole.info.interlaced ? InterlacedImageRow(index, height) : index;
      const std::size_t at = std::size_t(row) * width + i % width;
      if (got[at] != (i < decoded ? full[at] : 0)) ++wrong;
    }
    EXPECT_EQ(wrong, 0u) << name << " cut at " << length;
  }
  // The longest cut lacks just the file's last byte, and by then the whole picture must be there.
  EXPECT_EQ(previous, width * height) << name;
}

TEST(GifDecoder, FilesCutAtEveryLength) {
  GifFixture plain = Small(40, 30);
  // Short sub-blocks put many length bytes inside the image data, so cuts also fall right before
  // and after them.
  plain.subBlockSize = 50;
  ExpectEveryCutIsSafe(WriteGif(plain), "plain");
  GifFixture interlaced = Small(23, 17);
  interlaced.interlaced = true;
  // A local table adds cuts that end between the image descriptor and the first code.
  interlaced.localTable = DistinctColors(16);
  ExpectEveryCutIsSafe(WriteGif(interlaced), "interlaced");

  const std::filesystem::path real =
      std::filesystem::path(SOLVENNA_TESTDATA) / "gif/wuffs/hippopotamus.interlaced.gif";
  std::ifstream in(real, std::ios::binary);
  // A file that cannot be opened gives an empty vector, which fails the kOk assertion on the whole
  // file instead of passing unnoticed.
  ExpectEveryCutIsSafe({std::istreambuf_iterator<char>(in), {}}, real.filename().string());
}

}  // namespace
