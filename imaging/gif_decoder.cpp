#include "imaging/gif_decoder.h"

#include <algorithm>

#include "imaging/gif_bitmap.h"
#include "imaging/gif_byte_reader.h"
#include "imaging/gif_lzw.h"
#include "imaging/photo.h"

namespace {

constexpr std::uint8_t kImageIntroducer = 0x2C;
constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kHasColorTable = 0x80;
constexpr std::uint8_t kInterlacedFlag = 0x40;
constexpr std::uint16_t kBitmapColors = 256;

using ColorBuffer = std::array<std::uint8_t, 3 * kBitmapColors>;

// Reads a colour table of the size the flags give into the start of a cleared buffer; the
// entries the file does not supply stay black.
bool ReadColorTable(GifByteReader& in, std::uint8_t flags, ColorBuffer& colors,
                    GifImageInfo& info) {
  const unsigned entries = 2u << (flags & 7);
  colors.fill(0);
  info.bitsPerPixel = 8;
  info.colorCount = kBitmapColors;
  info.highestIndex = std::uint16_t(entries - 1);
  info.greyScale = false;
  return in.Read(std::span(colors).first(3 * entries));
}

// A file without any colour table is shown in grey: the codes' pixel values from black to white.
void UseGreyScale(unsigned minCodeSize, ColorBuffer& colors, GifImageInfo& info) {
  const unsigned entries = 1u << minCodeSize;
  colors.fill(0);
  for (unsigned i = 0; i < entries; ++i) {
    const auto level = std::uint8_t(i * 255 / (entries - 1));
    std::fill_n(colors.begin() + 3 * i, 3, level);
  }
  info.bitsPerPixel = 8;
  info.colorCount = kBitmapColors;
  info.highestIndex = std::uint16_t(entries - 1);
  info.greyScale = true;
}

// Passes over data sub-blocks up to their terminating zero length; false if the file ended.
bool SkipSubBlocks(GifByteReader& in) {
  for (;;) {
    const std::uint8_t length = in.Byte();
    if (in.Ended()) return false;
    if (length == 0) return true;
    if (!in.Skip(length)) return false;
  }
}

// Decodes the sub-blocks of image data until the end code, the zero length, every pixel
// stored, or the end of the file.
void DecodeImageData(GifByteReader& in, GifLzwDecoder& lzw, GifImageInfo& info) {
  std::array<std::uint8_t, 255> scratch;
  for (;;) {
    const std::uint8_t length = in.Byte();
    if (in.Ended()) break;
    if (length == 0) break;
    const auto block = in.Block(length, scratch);
    if (!lzw.Decode(block) || in.Ended()) break;
  }
  info.truncated = in.Ended();
  info.pixelsDecoded = std::uint32_t(lzw.Finish());
}

GifDecodeResult DecodeImage(GifByteReader& in, ColorBuffer& colors, std::uint64_t maxBitmapBytes,
                            GifDecodeResult result) {
  GifImageInfo& info = result.info;
  auto fail = [&result](GifStatus status) {
    result.status = status;
    return std::move(result);
  };

  if (!in.Read(info.imageDescriptor)) return fail(GifStatus::kEndOfFile);
  const std::uint8_t flags = info.imageDescriptor[8];
  info.width = ReadLe16(info.imageDescriptor.data() + 4);
  info.height = ReadLe16(info.imageDescriptor.data() + 6);
  info.interlaced = (flags & kInterlacedFlag) != 0;
  if (info.width == 0 || info.height == 0) return fail(GifStatus::kEmptyImage);
  const std::uint64_t bitmapBytes =
      bih::kSize + 4 * kBitmapColors + PackedRowBytes(info.width, 8) * info.height;
  // The decoded pixels and the bitmap built from them are held at once.
  const std::size_t pixelCount = std::size_t(info.width) * info.height;
  if (!PackedBitmapWithinLimits(info.width, info.height, 8, kBitmapColors) ||
      bitmapBytes + pixelCount + GifLzwDecoder::kWriteSlack > maxBitmapBytes)
    return fail(GifStatus::kTooLarge);

  DibBlock pixels = DibBlock::Allocate(pixelCount + GifLzwDecoder::kWriteSlack);
  if (pixels.Empty()) return fail(GifStatus::kTooLarge);

  if ((flags & kHasColorTable) && !ReadColorTable(in, flags, colors, info))
    return fail(GifStatus::kEndOfFile);
  const std::uint8_t minCodeSize = in.Byte();
  if (in.Ended()) return fail(GifStatus::kEndOfFile);
  info.minCodeSize = minCodeSize;
  if (minCodeSize < 2 || minCodeSize > 8) return fail(GifStatus::kBadCodeSize);
  if (info.colorCount == 0) UseGreyScale(minCodeSize, colors, info);

  GifLzwDecoder lzw(minCodeSize, info.highestIndex, pixels.Bytes());
  DecodeImageData(in, lzw, info);
  // A file cut inside the image data shows what was decoded, the rest as index 0; one cut
  // before the first pixel cannot be shown.
  if (info.truncated && info.pixelsDecoded == 0) return fail(GifStatus::kEndOfFile);

  result.dib = BuildGifBitmap(info.width, info.height, info.interlaced, colors,
                              pixels.Bytes().first(pixelCount));
  result.status = result.dib.Empty() ? GifStatus::kTooLarge : GifStatus::kOk;
  return result;
}

}  // namespace

GifDecodeResult DecodeGif(GifByteReader& in, std::uint64_t maxBitmapBytes) {
  GifDecodeResult result;
  GifImageInfo& info = result.info;
  auto fail = [&result](GifStatus status) {
    result.status = status;
    return std::move(result);
  };

  if (!in.Read(info.signature)) return fail(GifStatus::kEndOfFile);
  if (info.signature[0] != 'G' || info.signature[1] != 'I' || info.signature[2] != 'F' ||
      info.signature[3] != '8')
    return fail(GifStatus::kNotGif);
  if (!in.Read(info.screenDescriptor)) return fail(GifStatus::kEndOfFile);

  ColorBuffer colors{};
  const std::uint8_t screenFlags = info.screenDescriptor[4];
  if ((screenFlags & kHasColorTable) && !ReadColorTable(in, screenFlags, colors, info))
    return fail(GifStatus::kEndOfFile);

  for (;;) {
    const std::uint8_t introducer = in.Byte();
    if (in.Ended()) return fail(GifStatus::kEndOfFile);
    if (introducer == kTrailer) return fail(GifStatus::kNoImage);
    if (introducer == kImageIntroducer)
      return DecodeImage(in, colors, maxBitmapBytes, std::move(result));
    if (introducer == kExtensionIntroducer) {
      in.Byte();  // the label: every extension is data sub-blocks up to a zero length
      if (!SkipSubBlocks(in)) return fail(GifStatus::kEndOfFile);
    }
    // Any other byte between blocks is passed over.
  }
}

GifDecodeResult DecodeGif(std::span<const std::uint8_t> file, std::uint64_t maxBitmapBytes) {
  GifByteReader in(file);
  return DecodeGif(in, maxBitmapBytes);
}
