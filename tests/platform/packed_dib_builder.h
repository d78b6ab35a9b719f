// Packed bitmaps made in code for the drawing tests: a 40-byte header, optional masks, a colour
// table and rows packed from pixel values given top row first.
#pragma once

#include <cstdint>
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

// The header, masks and colour table of spec followed by bits as they are.
std::vector<std::uint8_t> MakePackedDib(const DibSpec& spec, const std::vector<std::uint8_t>& bits);

// Rows for spec from pixel values (colour indices, or the raw 16-, 24- or 32-bit pixel values),
// the top row first, each row padded to 4 bytes and stored in the spec's row order.
std::vector<std::uint8_t> PackRows(const DibSpec& spec, const std::vector<std::uint32_t>& topDown);

// MakePackedDib with PackRows.
std::vector<std::uint8_t> MakeDibFromPixels(const DibSpec& spec,
                                            const std::vector<std::uint32_t>& topDown);
