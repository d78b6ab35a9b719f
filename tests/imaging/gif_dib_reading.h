// Reading back the packed 8-bit bitmaps the GIF decoder builds, for tests.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/photo.h"
#include "fixtures/gif_writer.h"

inline std::size_t GifStride(std::uint32_t width) { return (std::size_t(width) + 3) / 4 * 4; }

// The pixel indices, top row first, width x height.
inline std::vector<std::uint8_t> DibIndices(std::span<const std::uint8_t> dib) {
  const std::uint32_t width = ReadLe32(dib.data() + bih::kWidth);
  const std::uint32_t height = ReadLe32(dib.data() + bih::kHeight);
  const std::uint8_t* rows = dib.data() + bih::kSize + 4 * 256;
  std::vector<std::uint8_t> indices;
  for (std::uint32_t row = 0; row < height; ++row) {
    const std::uint8_t* p = rows + std::size_t(height - 1 - row) * GifStride(width);
    indices.insert(indices.end(), p, p + width);
  }
  return indices;
}

inline GifColor DibColor(std::span<const std::uint8_t> dib, int index) {
  const std::uint8_t* entry = dib.data() + bih::kSize + 4 * index;
  return {entry[2], entry[1], entry[0]};
}
