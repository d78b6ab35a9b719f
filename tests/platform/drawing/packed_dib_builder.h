// Packed bitmaps made in code for the drawing tests: a 40-byte header, optional masks, a colour
// table and rows packed from pixel values given top row first.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

struct DibSpec {
  int width = 0;
  int height = 0;  // negative: rows stored top-down
  int bitCount = 8;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> colors;  // 0xRRGGBB each
  std::vector<std::uint32_t> masks;   // red, green, blue; written after the header when given
  std::int64_t clrUsed = -1;          // -1: the number of colours given
};

inline void PutLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = std::uint8_t(v >> (8 * i));
}

// The header, masks and colour table of shape followed by bits as they are.
inline std::vector<std::uint8_t> MakePackedDib(const DibSpec& shape,
                                               const std::vector<std::uint8_t>& bits) {
  std::vector<std::uint8_t> out(40 + 4 * shape.masks.size() + 4 * shape.colors.size());
  PutLe(out, 0, 40, 4);
  PutLe(out, 4, std::uint32_t(shape.width), 4);
  PutLe(out, 8, std::uint32_t(shape.height), 4);
  PutLe(out, 12, 1, 2);
  PutLe(out, 14, std::uint32_t(shape.bitCount), 2);
  PutLe(out, 16, shape.compression, 4);
  PutLe(out, 20, std::uint32_t(bits.size()), 4);
  PutLe(out, 32, std::uint32_t(shape.clrUsed < 0 ? shape.colors.size() : shape.clrUsed), 4);
  std::size_t at = 40;
  for (const std::uint32_t mask : shape.masks) {
    PutLe(out, at, mask, 4);
    at += 4;
  }
  for (const std::uint32_t rgb : shape.colors) {
    PutLe(out, at, rgb, 4);  // 0xRRGGBB little-endian is blue, green, red, 0
    at += 4;
  }
  out.insert(out.end(), bits.begin(), bits.end());
  return out;
}

// Rows for shape from pixel values (colour indices, or the raw 16-, 24- or 32-bit pixel values),
// the top row first, each row padded to 4 bytes and stored in the shape's row order.
inline std::vector<std::uint8_t> PackRows(const DibSpec& shape,
                                          const std::vector<std::uint32_t>& topDown) {
  const int height = std::abs(shape.height);
  const std::size_t stride = ((std::size_t(shape.width) * shape.bitCount + 31) / 32) * 4;
  std::vector<std::uint8_t> rows(stride * height);
  for (int y = 0; y < height; ++y) {
    const int stored = shape.height < 0 ? y : height - 1 - y;
    std::uint8_t* row = rows.data() + stored * stride;
    for (int x = 0; x < shape.width; ++x) {
      const std::uint32_t v = topDown[std::size_t(y) * shape.width + x];
      switch (shape.bitCount) {
        case 1: row[x / 8] |= std::uint8_t((v & 1) << (7 - x % 8)); break;
        case 4: row[x / 2] |= std::uint8_t((v & 15) << (x % 2 ? 0 : 4)); break;
        default: {
          const int bytes = shape.bitCount / 8;
          for (int b = 0; b < bytes; ++b) row[x * bytes + b] = std::uint8_t(v >> (8 * b));
        }
      }
    }
  }
  return rows;
}

inline std::vector<std::uint8_t> MakeDibFromPixels(const DibSpec& shape,
                                                   const std::vector<std::uint32_t>& topDown) {
  return MakePackedDib(shape, PackRows(shape, topDown));
}
