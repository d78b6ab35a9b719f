// What decoding a PNG, WebP, HEIF or GIF file may cost. Every buffer a decode holds at once
// (the bitmap, an alpha picture, the decoding library's own picture buffers) counts against one
// memory budget together; and a small file claiming a huge picture is refused before the work,
// since a kilobyte of compressed data can stand for hundreds of megapixels of flat colour.
#pragma once

#include <cstdint>

#include "imaging/photo_limits.h"

// The sum of the buffers one decode holds at once.
inline constexpr std::uint64_t kDecodeMemoryBudget = kMaxBitmapBytes;

constexpr bool DecodeFitsBudget(std::uint64_t heldBytes) { return heldBytes <= kDecodeMemoryBudget; }

// Pictures up to pixelsAnyLength are decoded whatever the file's length; beyond that the file
// must hold at least a byte for every pixelsPerByte pixels. A real photo holds far more (a
// PNG photo 1 to 3 bytes a pixel, a lossy WebP or HEIF one a byte for 2 to 20 pixels), while a
// file of flat colour claiming a huge picture would cost seconds of decoding. The bounds are set
// so that any file of 1 MB decodes in well under 2 s (under 0.7 s on a 2024 desktop).
struct FileCoverRule {
  std::uint64_t pixelsAnyLength;
  std::uint64_t pixelsPerByte;
};

// PNG decoding costs 10 to 40 ns a pixel (16-bit interlaced files the most); a 4K screenshot
// of flat colour still loads whatever its length.
inline constexpr FileCoverRule kPngCover{std::uint64_t(8) << 20, 8};
// WebP decoding costs 10 to 30 ns a pixel; a lossy photo holds a byte for at most 16 pixels.
inline constexpr FileCoverRule kWebpCover{std::uint64_t(12) << 20, 16};
// HEVC decoding in HEIF files is the slowest of all, some 75 ns a pixel; a 12-megapixel phone
// photo holds 1.5 to 4 MB.
inline constexpr FileCoverRule kHeifCover{std::uint64_t(8) << 20, 8};

constexpr bool FileCoversPicture(const FileCoverRule& rule, std::uint64_t fileBytes,
                                 std::uint64_t width, std::uint64_t height) {
  const std::uint64_t pixels = width * height;
  return pixels <= rule.pixelsAnyLength || fileBytes >= pixels / rule.pixelsPerByte;
}

// The bytes of a 24-bit or 8-bit packed bitmap of width x height, header and table included.
constexpr std::uint64_t PackedBitmapBytes(std::uint64_t width, std::uint64_t height,
                                          std::uint32_t bitCount, std::uint32_t colours) {
  return 40 + 4 * std::uint64_t(colours) + PackedRowBytes(width, bitCount) * height;
}
