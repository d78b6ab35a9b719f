// Decoding the first image of a GIF file (87a or 89a) into a packed 8-bit bitmap with a
// 256-entry colour table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/dib_block.h"
#include "imaging/photo_limits.h"

class GifByteReader;

// What was read of the file for its first image.
struct GifImageInfo {
  std::array<std::uint8_t, 6> signature{};
  std::array<std::uint8_t, 7> screenDescriptor{};
  std::array<std::uint8_t, 9> imageDescriptor{};
  bool interlaced = false;
  std::uint16_t colorCount = 0;    // bitmap table entries: 0 until a table was read, then 256
  std::uint16_t bitsPerPixel = 0;  // 8 once a colour table was read
  std::uint16_t minCodeSize = 0;
  std::uint16_t highestIndex = 0;  // entries of the file's colour table, minus 1
  bool greyScale = false;          // the file has no colour table; a grey ramp stands in
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint32_t pixelsDecoded = 0;  // pixels the image data yielded, at most width x height
  bool truncated = false;           // the file ended inside the image data
};

enum class GifStatus {
  kOk,
  kNotGif,       // the signature is not "GIF8..."
  kEndOfFile,    // the file ended before any pixel of an image was decoded
  kNoImage,      // a trailer came before any image
  kBadCodeSize,  // LZW minimum code size outside 2 to 8
  kEmptyImage,   // width or height 0
  kTooLarge,     // beyond the size limits, or the memory cannot be had
};

struct GifDecodeResult {
  GifStatus status = GifStatus::kEndOfFile;
  GifImageInfo info;
  DibBlock dib;  // the packed bitmap; empty unless status is kOk
};

// maxBitmapBytes bounds the decoded pixels and the bitmap together; a caller (a fuzzer) may
// set a lower limit than every photo's.
GifDecodeResult DecodeGif(GifByteReader& in, std::uint64_t maxBitmapBytes = kMaxBitmapBytes);
GifDecodeResult DecodeGif(std::span<const std::uint8_t> file,
                          std::uint64_t maxBitmapBytes = kMaxBitmapBytes);
