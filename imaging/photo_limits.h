// The limits every photo reader enforces before it allocates anything large, so that a file
// claiming an absurd size is refused as "too large for memory" instead of exhausting it.
#pragma once

#include <cstdint>

inline constexpr std::int64_t kMaxPhotoSide = 32767;
inline constexpr std::uint64_t kMaxBitmapBytes = std::uint64_t(512) << 20;

// Bytes of one pixel row of a packed bitmap: width * bitCount bits rounded up to 4 bytes.
constexpr std::uint64_t PackedRowBytes(std::uint64_t width, std::uint32_t bitCount) {
  return (width * bitCount + 31) / 32 * 4;
}

// Whether a picture of width x height pixels may be held at all.
constexpr bool PhotoSidesWithinLimits(std::int64_t width, std::int64_t height) {
  return width <= kMaxPhotoSide && height <= kMaxPhotoSide && width >= -kMaxPhotoSide &&
         height >= -kMaxPhotoSide;
}

// Whether a packed bitmap (header, colour table, rows) of this many bytes may be allocated.
constexpr bool BitmapBytesWithinLimits(std::uint64_t bytes) { return bytes <= kMaxBitmapBytes; }

// Both limits at once for a packed bitmap with colourCount table entries and bitCount bits per
// pixel, as a reader that builds its own bitmap needs them.
constexpr bool PackedBitmapWithinLimits(std::int64_t width, std::int64_t height,
                                        std::uint32_t bitCount, std::uint32_t colourCount) {
  if (!PhotoSidesWithinLimits(width, height)) return false;
  const std::uint64_t w = std::uint64_t(width < 0 ? -width : width);
  const std::uint64_t h = std::uint64_t(height < 0 ? -height : height);
  return BitmapBytesWithinLimits(40 + 4 * std::uint64_t(colourCount) +
                                 PackedRowBytes(w, bitCount) * h);
}
