/*
 * Turns decoded GIF pixels into a packed 8-bit bitmap: header, then colour table, then rows.
 * Pixels arrive in file order, so each data row is first mapped to its image row when interlaced,
 * then flipped into the bottom-up order of the bitmap.
 */
#include "imaging/gif_bitmap.h"

#include <cstring>

#include "imaging/photo.h"
#include "imaging/photo_limits.h"

// Each pass count is rounded up, and index is reduced by the passes already behind it. With height
// 10 the passes hold 2, 1, 2 and 5 rows, so index 5 becomes 0 in the last pass and gives row 1.
std::uint32_t InterlacedImageRow(std::uint32_t index, std::uint32_t height) {
  const std::uint32_t pass1 = (height + 7) / 8;
  if (index < pass1) return index * 8;
  index -= pass1;
  const std::uint32_t pass2 = (height + 3) / 8;
  if (index < pass2) return 4 + index * 8;
  index -= pass2;
  const std::uint32_t pass3 = (height + 1) / 4;
  if (index < pass3) return 2 + index * 4;
  return 1 + (index - pass3) * 2;
}

DibBlock BuildGifBitmap(std::uint32_t width, std::uint32_t height, bool interlaced,
                        std::span<const std::uint8_t, 768> rgb,
                        std::span<const std::uint8_t> pixels) {
  constexpr std::size_t kColors = 256;
  const std::size_t stride = PackedRowBytes(width, 8);
  const std::size_t imageBytes = stride * height;
  DibBlock block = DibBlock::Allocate(bih::kSize + 4 * kColors + imageBytes);
  if (block.Empty()) return block;

  std::uint8_t* header = block.Data();
  WriteLe32(header, bih::kSize);
  WriteLe32(header + bih::kWidth, width);
  WriteLe32(header + bih::kHeight, height);
  WriteLe16(header + bih::kPlanes, 1);
  WriteLe16(header + bih::kBitCount, 8);
  WriteLe32(header + bih::kCompression, kBiRgb);
  WriteLe32(header + bih::kSizeImage, std::uint32_t(imageBytes));

  std::uint8_t* table = header + bih::kSize;
  // Red and blue swap places, as the bitmap table stores blue first; the fourth byte keeps its
  // zero.
  for (std::size_t i = 0; i < kColors; ++i) {
    table[4 * i] = rgb[3 * i + 2];
    table[4 * i + 1] = rgb[3 * i + 1];
    table[4 * i + 2] = rgb[3 * i];
  }

  // The block is zero-filled, so the padding of every row is already 0.
  std::uint8_t* rows = table + 4 * kColors;
  for (std::uint32_t index = 0; index < height; ++index) {
    const std::uint32_t row = interlaced ? InterlacedImageRow(index, height) : index;
    std::memcpy(rows + std::size_t(height - 1 - row) * stride,
                pixels.data() + std::size_t(index) * width, width);
  }
  return block;
}
