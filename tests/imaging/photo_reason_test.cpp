// Why photos are refused and what a photo that ends early shows: the decoding budget counting
// every buffer at once, the file-length rule for PNG, WebP and HEIF, each reader's reasons, cut
// PNG, WebP and GIF files shown in part, and an animated WebP shown by its first frame.
#include <png.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "imaging/bmp_photo.h"
#include "imaging/decode_budget.h"
#include "imaging/gif_photo.h"
#include "imaging/heif_photo.h"
#include "imaging/pixel_rows.h"
#include "imaging/png_decode.h"
#include "imaging/png_photo.h"
#include "imaging/webp_photo.h"
#include "tests/imaging/photo_image.h"
#include "fixtures/png_fixture.h"
#include "fixtures/bmp_fixture.h"
#include "fixtures/gif_writer.h"
#include "fixtures/hostile_files.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;

// The result of Load is dropped on purpose of the callers: they read the outcome from Data, Reason
// or Incomplete. The file is written under a relative name, so a test creates its
// ScopedTempCurrentDir before calling this; a repeated name replaces the earlier file's content.
template <class Photo>
std::unique_ptr<Photo> LoadBytes(const std::string& bytes, const char* name) {
  WriteFile(name, bytes);
  auto photo = std::make_unique<Photo>();
  photo->Load(name);
  return photo;
}

// Noise compresses badly, so a file of it is long enough to be cut inside its pixel data.
std::vector<std::uint8_t> Noise(int width, int height) {
  // The fixed seed gives the same bytes on every run, so a cut at a given share of the file falls
  // at the same place each time.
  std::mt19937 random(7);
  std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
  // Every fourth byte is alpha and stays 255, so the noise is in the colours only and the picture
  // is opaque.
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? 255 : std::uint8_t(random());
  return rgba;
}

// Whether the top rows of a photo's picture equal those of the whole file's.
bool TopRowsEqual(const TPhoto& part, const TPhoto& whole, int width, int height, int rows) {
  const QImage a = PhotoPicture(part, width, height);
  const QImage b = PhotoPicture(whole, width, height);
  // Two null images compare equal in Qt, so without the null check two photos that both failed to
  // load would pass. If only b is null, its copy is null too and the comparison fails as it
  // should.
  return !a.isNull() && a.copy(0, 0, width, rows) == b.copy(0, 0, width, rows);
}

TEST(DecodeBudget, TheBuffersADecodeHoldsAtOnceAreCountedTogether) {
  // An interlaced 11000 x 11000 RGBA PNG: its bitmap (363 MB) and its alpha rows (484 MB) are
  // each within the limit, not together.
  const std::uint64_t bitmap = PackedBitmapBytes(11000, 11000, 24, 0);
  const std::uint64_t alpha = std::uint64_t(11000) * 4 * 11000;
  EXPECT_TRUE(DecodeFitsBudget(bitmap));
  EXPECT_TRUE(DecodeFitsBudget(alpha));
  // Interlaced, the count must include both buffers: 363,000,000 bytes of bitmap and 484,000,000
  // of alpha rows make 847,000,000, beyond the limit that each of them passes alone.
  EXPECT_FALSE(DecodeFitsBudget(PngDecodeBytes(11000, 11000, PngPixels::kBgra, true, 44000)));
  // The same picture without interlacing must fit, so the count may not charge a whole picture of
  // alpha rows to every RGBA file.
  EXPECT_TRUE(DecodeFitsBudget(PngDecodeBytes(11000, 11000, PngPixels::kBgra, false, 44000)));

  // The rows refuse what they and the decoder would hold beyond the budget, to the byte.
  const std::uint64_t held = PackedBitmapBytes(100, 100, 24, 0) + 100 * 4 * 100;
  PixelRows fits;
  // The last argument is what the decoder holds besides these rows. Here both together come to
  // exactly the budget, which still fits; the case below adds a single byte.
  EXPECT_TRUE(fits.Create(100, 100, 0, true, true, kDecodeMemoryBudget - held));
  PixelRows over;
  EXPECT_FALSE(over.Create(100, 100, 0, true, true, kDecodeMemoryBudget - held + 1));
}

TEST(DecodeBudget, SmallFilesClaimingHugePicturesAreRefusedAndRealPhotosAreNot) {
  struct Case {
    const char* what;
    FileCoverRule rule;
    std::uint64_t fileBytes, width, height;
    bool covered;
  } cases[] = {
      {"4K PNG screenshot of flat colour", kPngCover, 30000, 3840, 2160, true},
      {"24 MP PNG photo", kPngCover, 40 * kMiB, 6000, 4000, true},
      {"PNG of 470 KB claiming 11000 x 11000", kPngCover, 470000, 11000, 11000, false},
      {"PNG of 1 MB claiming 9 MP", kPngCover, kMiB, 3000, 3000, false},
      {"12 MP lossy WebP of 1.5 MB", kWebpCover, 1500000, 4000, 3000, true},
      {"48 MP lossy WebP of 4 MB", kWebpCover, 4 * kMiB, 8000, 6000, true},
      {"WebP of 4.7 KB claiming 11000 x 11000", kWebpCover, 4700, 11000, 11000, false},
      {"12 MP phone HEIF of 2 MB", kHeifCover, 2000000, 4032, 3024, true},
      {"HEIF of 38 KB claiming 8000 x 8000", kHeifCover, 38000, 8000, 8000, false},
  };
  for (const Case& c : cases) {
    // The rules need both an allowance for any length and a rate per byte. The 4K screenshot has
    // 8,294,400 pixels in 30,000 bytes, about 276 a byte, far above any rate the check below
    // permits, so only the allowance lets it through. The 9 MP claim has about 8.6 pixels a byte
    // and must fail on both counts.
    EXPECT_EQ(FileCoversPicture(c.rule, c.fileBytes, c.width, c.height), c.covered) << c.what;
  }
  // A file of 1 MB costs at most this many pixels of decoding (the rest is refused).
  for (const FileCoverRule& rule : {kPngCover, kWebpCover, kHeifCover})
    EXPECT_LE(std::max(rule.pixelsAnyLength, kMiB * rule.pixelsPerByte), 17 * kMiB);
}

TEST(DecodeBudget, HostileShapesAreRefusedBeforeAnyDecodingWithTheirReason) {
  ScopedTempCurrentDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  } pngs[] = {
      {"rgba-interlaced.png", PngClaimingSize(11000, 11000, 8, 6, true)},
      {"rgb.png", PngClaimingSize(13000, 13000, 8, 2, false)},
      {"rgba16-interlaced.png", PngClaimingSize(8000, 8000, 16, 6, true)},
  };
  for (const Case& c : pngs) {
    const auto photo = LoadBytes<TPngPhoto>(c.bytes, c.name);
    // The failure alone would not show that no picture was left behind, so the absence of a bitmap
    // is checked as well.
    EXPECT_FALSE(photo->Data().HasDib()) << c.name;
    EXPECT_EQ(photo->Reason().failure, PhotoFailure::kTooLargeForFile) << c.name;
  }
  const auto webp =
      LoadBytes<TWebpPhoto>(LosslessWebpClaimingSize(11000, 11000, true), "claims.webp");
  EXPECT_EQ(webp->Reason().failure, PhotoFailure::kTooLargeForFile);
  // Small enough a picture for any file: the header alone passes, the missing data does not.
  const auto small = LoadBytes<TPngPhoto>(PngClaimingSize(2000, 2000, 8, 6, true), "small.png");
  // 4,000,000 pixels are below the allowance for any length, so the reader goes on past the size
  // check and fails on the data instead.
  EXPECT_EQ(small->Reason().failure, PhotoFailure::kDamaged);
  EXPECT_GT(small->Reason().byte, 0);
}

TEST(PhotoReason, EveryReaderSaysWhyItRefused) {
  ScopedTempCurrentDir dir;
  // The same text goes under each extension, so a refusal has to come from the content and not
  // from the name.
  WriteFile("text.png", "just some text, no picture at all");
  WriteFile("text.webp", "just some text, no picture at all");
  WriteFile("text.gif", "just some text, no picture at all");
  WriteFile("text.bmp", "just some text, no picture at all");
  WriteFile("text.heic", "just some text, no picture at all");
  // A 12-byte header is a known but older bitmap form. The expected reason is therefore
  // kUnsupported, which tells it apart from a file that is no bitmap at all.
  BmpFixture os2;
  os2.headerSize = 12;
  os2.bitCount = 24;
  WriteFile("os2.bmp", os2.File());
  std::string png = EncodePng({8, 8, PNG_COLOR_TYPE_RGB, 8}, [](int x, int, int) {
    return std::uint16_t(x * 30);
  });
  // The chunk's data starts 4 bytes after the start of its type, and its first two bytes are the
  // zlib header, so offset 6 is the first byte of compressed data. Length, type and zlib header
  // stay intact, and the file is still recognised as a PNG.
  png[png.find("IDAT") + 6] ^= 0x55;  // breaks the chunk's checksum
  WriteFile("damaged.png", png);

  struct Case {
    std::unique_ptr<TPhoto> photo;
    const char* path;
    PhotoFailure failure;
  };
  // The files above must exist before the loop runs, while the missing ones must never be written.
  // The last case names the current directory: on Linux a directory can be opened for reading but
  // not read like a file, and it too must count as one that cannot be opened.
  Case cases[] = {
      {std::make_unique<TPngPhoto>(), "missing.png", PhotoFailure::kCannotOpen},
      {std::make_unique<TWebpPhoto>(), "missing.webp", PhotoFailure::kCannotOpen},
      {std::make_unique<TGifPhoto>(), "missing.gif", PhotoFailure::kCannotOpen},
      {std::make_unique<TBmpPhoto>(), "missing.bmp", PhotoFailure::kCannotOpen},
      {std::make_unique<THeifPhoto>(), "missing.heic", PhotoFailure::kCannotOpen},
      {std::make_unique<TPngPhoto>(), "text.png", PhotoFailure::kNotAPhoto},
      {std::make_unique<TWebpPhoto>(), "text.webp", PhotoFailure::kNotAPhoto},
      {std::make_unique<TGifPhoto>(), "text.gif", PhotoFailure::kNotAPhoto},
      {std::make_unique<TBmpPhoto>(), "text.bmp", PhotoFailure::kNotAPhoto},
      {std::make_unique<THeifPhoto>(), "text.heic", PhotoFailure::kNotAPhoto},
      {std::make_unique<TBmpPhoto>(), "os2.bmp", PhotoFailure::kUnsupported},
      {std::make_unique<TPngPhoto>(), "damaged.png", PhotoFailure::kDamaged},
      {std::make_unique<TPngPhoto>(), ".", PhotoFailure::kCannotOpen},
  };
  for (Case& c : cases) {
    EXPECT_EQ(c.photo->Load(c.path), 0) << c.path;
    // The casts to int make a mismatch print as two numbers.
    EXPECT_EQ(int(c.photo->Reason().failure), int(c.failure)) << c.path;
  }
}

// Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does here,
// so a reader that opens its path the plain way would hang this test rather than fail it.
TEST(PhotoReason, ANamedPipeAmongThePhotosIsRefusedWithoutWaitingForAWriter) {
  ScopedTempCurrentDir dir;
  struct Case {
    std::unique_ptr<TPhoto> photo;
    const char* path;
  };
  Case cases[] = {{std::make_unique<TPngPhoto>(), "pipe.png"},
                  {std::make_unique<TWebpPhoto>(), "pipe.webp"},
                  {std::make_unique<TGifPhoto>(), "pipe.gif"},
                  {std::make_unique<TBmpPhoto>(), "pipe.bmp"},
                  {std::make_unique<THeifPhoto>(), "pipe.heic"}};
  for (Case& c : cases) {
    // If the pipe could not be made, Load would refuse a missing file with the same kCannotOpen
    // and the check would prove nothing, so the test stops here. Mode 0600 lets the owner read,
    // which rules out permissions as the cause of the refusal.
    ASSERT_EQ(::mkfifo(c.path, 0600), 0) << c.path;
    EXPECT_EQ(c.photo->Load(c.path), 0) << c.path;
    EXPECT_EQ(int(c.photo->Reason().failure), int(PhotoFailure::kCannotOpen)) << c.path;
  }
}

TEST(PhotoReason, TextsForTheUser) {
  struct Case {
    PhotoReason reason;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{PhotoFailure::kCannotOpen}, "cannot be opened"},
      {{PhotoFailure::kNotAPhoto}, "not a photo"},
      {{PhotoFailure::kUnsupported}, "of a form not supported"},
      {{PhotoFailure::kTooLargeForMemory}, "too large for memory"},
      {{PhotoFailure::kTooLargeForFile}, "too large for its file"},
      {{PhotoFailure::kDamaged}, "damaged"},
      {{PhotoFailure::kDamaged, 1234}, "damaged at byte 1234"},
      {{PhotoFailure::kIncomplete, 0}, "damaged or incomplete at byte 0"},
  };
  // A default reason gives an empty text, and kDamaged without a position leaves the byte out.
  // Byte 0 is a real position and is printed, so zero cannot stand for an unknown one.
  for (const Case& c : cases) EXPECT_EQ(PhotoReasonText(c.reason), c.text) << c.text;
}

TEST(IncompletePhotos, ACutPngShowsTheRowsBeforeTheCut) {
  ScopedTempCurrentDir dir;
  constexpr int kW = 200, kH = 200;
  const std::vector<std::uint8_t> rgba = Noise(kW, kH);
  for (const bool interlaced : {false, true}) {
    const std::string whole = EncodePng({kW, kH, PNG_COLOR_TYPE_RGB, 8, interlaced},
                                        [&](int x, int y, int c) {
                                          return rgba[(std::size_t(y) * kW + x) * 4 + c];
                                        });
    const auto full = LoadBytes<TPngPhoto>(whole, "whole.png");
    ASSERT_TRUE(full->Data().HasDib());
    EXPECT_EQ(full->Reason().failure, PhotoFailure::kNone);
    // Noise hardly compresses, so the file's length follows its rows: 200 pixels of 3 bytes and a
    // filter byte make 601 bytes a row, about 120,200 in all. Seven tenths of that reach to about
    // row 140, well past the 100 rows compared below.
    const std::size_t cut = whole.size() * 7 / 10;
    const auto part = LoadBytes<TPngPhoto>(whole.substr(0, cut), "cut.png");
    ASSERT_TRUE(part->Data().HasDib()) << interlaced;
    EXPECT_TRUE(part->Incomplete()) << interlaced;
    EXPECT_GT(part->Reason().byte, 0) << interlaced;
    // The reported position must lie within the bytes that exist, so it cannot exceed the length
    // of the cut file.
    EXPECT_LE(part->Reason().byte, std::int64_t(cut)) << interlaced;
    EXPECT_EQ(part->Width(), kW);
    // A plain file keeps its first rows whole; an interlaced one its first passes.
    if (!interlaced) {
      EXPECT_TRUE(TopRowsEqual(*part, *full, kW, kH, 100));
    } else {
      // The first Adam7 pass holds every eighth pixel of every eighth row, starting at the
      // top-left corner, so that pixel arrives early and is final whatever the later passes lack.
      EXPECT_EQ(PhotoPicture(*part, kW, kH).pixel(0, 0), PhotoPicture(*full, kW, kH).pixel(0, 0));
    }
  }
}

TEST(IncompletePhotos, ACutLossyWebpShowsTheRowsBeforeTheCut) {
  ScopedTempCurrentDir dir;
  constexpr int kW = 160, kH = 160;
  for (const bool alpha : {false, true}) {
    const std::string whole = EncodeWebp(kW, kH, Noise(kW, kH), WebpKind::kLossy, alpha);
    const auto full = LoadBytes<TWebpPhoto>(whole, "whole.webp");
    ASSERT_TRUE(full->Data().HasDib());
    const auto part = LoadBytes<TWebpPhoto>(whole.substr(0, whole.size() * 7 / 10), "cut.webp");
    ASSERT_TRUE(part->Data().HasDib()) << alpha;
    EXPECT_TRUE(part->Incomplete()) << alpha;
    // The comparison is with the whole file decoded, not with the noise, because lossy coding
    // changes the pixels. 32 rows are two of the picture's ten rows of 16 x 16 macroblocks, which
    // leaves a wide margin before the cut.
    EXPECT_TRUE(TopRowsEqual(*part, *full, kW, kH, 32)) << alpha;
  }
}

TEST(IncompletePhotos, ACutGifShowsWhatWasDecoded) {
  ScopedTempCurrentDir dir;
  GifFixture gif;
  gif.width = 64;
  gif.height = 64;
  for (int i = 0; i < 16; ++i) gif.globalTable.push_back({std::uint8_t(i * 15), 100, std::uint8_t(255 - i * 15)});
  // The indices run from 1 to 13, inside the table of 16. A row of 64 is no multiple of the
  // 13-pixel cycle, so each row starts 6 steps further on than the one above and a row in the
  // wrong place shows.
  for (int i = 0; i < 64 * 64; ++i) gif.pixels.push_back(std::uint8_t(i * 7 % 13 + 1));
  const std::vector<std::uint8_t> bytes = WriteGif(gif);
  const std::string whole(bytes.begin(), bytes.end());
  const auto full = LoadBytes<TGifPhoto>(whole, "whole.gif");
  ASSERT_TRUE(full->Data().HasDib());
  EXPECT_FALSE(full->Incomplete());
  const auto part = LoadBytes<TGifPhoto>(whole.substr(0, whole.size() * 2 / 3), "cut.gif");
  ASSERT_TRUE(part->Data().HasDib());
  EXPECT_TRUE(part->Incomplete());
  // LZW codes tend to cover more pixels as the dictionary grows, so two thirds of the file can
  // hold clearly less than two thirds of the rows. Only a quarter of them is compared.
  EXPECT_TRUE(TopRowsEqual(*part, *full, 64, 64, 16));
}

// An animation of two frames in the container libwebp's demuxer reads: the canvas, then each
// frame's lossless bitstream at the canvas's corner.
std::string AnimatedWebp(int width, int height, const std::vector<std::string>& frames) {
  auto put24 = [](std::string& out, std::uint32_t v) {
    for (int i = 0; i < 3; ++i) out += char((v >> (8 * i)) & 0xFF);
  };
  auto put32 = [](std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
  };
  auto chunk = [&](std::string& out, const char* type, const std::string& data) {
    out += std::string(type, 4);
    put32(out, std::uint32_t(data.size()));
    out += data;
    // RIFF chunks start at even offsets: an odd one gets a padding byte, which its size field does
    // not count.
    if (data.size() % 2) out += '\0';
  };
  std::string body = "WEBP";
  // The explicit length keeps the zero bytes; built from the literal alone, the string would end
  // at the first of them.
  std::string header("\x12\0\0\0", 4);  // animation and alpha
  // The container stores sizes less one, so a width of 24 is written as 23; the frame sizes below
  // follow the same rule.
  put24(header, std::uint32_t(width - 1));
  put24(header, std::uint32_t(height - 1));
  chunk(body, "VP8X", header);
  // Four bytes of background colour, then a loop count of 0, which means repeating without end.
  chunk(body, "ANIM", std::string("\xFF\xFF\xFF\xFF\0\0", 6));
  for (const std::string& still : frames) {
    std::string frame;
    put24(frame, 0);
    put24(frame, 0);
    put24(frame, std::uint32_t(width - 1));
    put24(frame, std::uint32_t(height - 1));
    put24(frame, 100);
    frame += '\0';
    // The first 12 bytes are RIFF, the file size and WEBP. What follows must be a plain image
    // chunk, as a frame cannot hold an extended header of its own.
    frame += still.substr(12);  // the still file's image chunk
    chunk(body, "ANMF", frame);
  }
  std::string out = "RIFF";
  // The RIFF size counts everything after itself, including the WEBP tag that body already begins
  // with.
  put32(out, std::uint32_t(body.size()));
  return out + body;
}

TEST(AnimatedWebp, ShowsItsFirstFrame) {
  ScopedTempCurrentDir dir;
  constexpr int kW = 24, kH = 16;
  auto flat = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < kW * kH; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
    return EncodeWebp(kW, kH, rgba, WebpKind::kLossless, true);
  };
  // The second frame is the first with red and blue swapped, so the exact colours checked below
  // catch both a reader that shows the wrong frame and one that mixes up the channels. Lossless
  // coding makes exact comparison possible.
  const std::string bytes = AnimatedWebp(kW, kH, {flat(200, 30, 10), flat(10, 30, 200)});
  const auto photo = LoadBytes<TWebpPhoto>(bytes, "animated.webp");
  ASSERT_TRUE(photo->Data().HasDib()) << PhotoReasonText(photo->Reason());
  EXPECT_EQ(photo->Width(), kW);
  EXPECT_EQ(photo->Height(), kH);
  const QImage picture = PhotoPicture(*photo, kW, kH);
  EXPECT_EQ(picture.pixel(0, 0), qRgb(200, 30, 10));
  EXPECT_EQ(picture.pixel(kW - 1, kH - 1), qRgb(200, 30, 10));
  // The same canvas claiming a huge size is refused before anything is decoded.
  std::string huge = bytes;
  // Past the chunk's type, size and flags, 4 bytes each, lie the two 3-byte canvas sizes.
  const std::size_t canvas = huge.find("VP8X") + 12;
  // Each size becomes 0x3FFF, so the canvas claims 16384 x 16384, over 268 million pixels. Six
  // bytes replace six, so the chunk and file sizes stay valid and only the claim differs.
  huge.replace(canvas, 6, std::string("\xFF\x3F\0\xFF\x3F\0", 6));
  EXPECT_EQ(LoadBytes<TWebpPhoto>(huge, "huge.webp")->Reason().failure,
            PhotoFailure::kTooLargeForFile);
}

}  // namespace
