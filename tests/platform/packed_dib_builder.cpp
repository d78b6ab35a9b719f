/*
 * Builds packed bitmaps in memory. PackRows turns pixel values into padded rows, MakePackedDib
 * puts the header, masks and colours before them, and MakeDibFromPixels chains the two. Both read
 * the same spec, so its width, height and bit count must fit the pixels given. The Put helpers
 * write little-endian into space that must already exist.
 */
#include "tests/platform/packed_dib_builder.h"

#include <cstdlib>

namespace {

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = std::uint8_t(v);
  out[at + 1] = std::uint8_t(v >> 8);
}
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = std::uint8_t(v >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> MakePackedDib(const DibSpec& spec, const std::vector<std::uint8_t>& bits) {
  // The vector starts zeroed, so header fields not written below stay 0.
  std::vector<std::uint8_t> out(40 + 4 * spec.masks.size() + 4 * spec.colors.size());
  Put32(out, 0, 40);
  Put32(out, 4, std::uint32_t(spec.width));
  Put32(out, 8, std::uint32_t(spec.height));
  Put16(out, 12, 1);
  Put16(out, 14, std::uint32_t(spec.bitCount));
  Put32(out, 16, spec.compression);
  Put32(out, 20, std::uint32_t(bits.size()));
  Put32(out, 32, std::uint32_t(spec.clrUsed < 0 ? spec.colors.size() : spec.clrUsed));
  std::size_t at = 40;
  for (const std::uint32_t mask : spec.masks) {
    Put32(out, at, mask);
    at += 4;
  }
  for (const std::uint32_t rgb : spec.colors) {
    Put32(out, at, rgb);  // 0xRRGGBB little-endian is blue, green, red, 0
    at += 4;
  }
  out.insert(out.end(), bits.begin(), bits.end());
  return out;
}

std::vector<std::uint8_t> PackRows(const DibSpec& spec, const std::vector<std::uint32_t>& topDown) {
  const int height = std::abs(spec.height);
  // Rounds up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 units, so
  // 12 bytes.
  const std::size_t stride = ((std::size_t(spec.width) * spec.bitCount + 31) / 32) * 4;
  std::vector<std::uint8_t> rows(stride * height);
  for (int y = 0; y < height; ++y) {
    // With a positive height of 2, the top row y = 0 is stored as row 1, the last.
    const int stored = spec.height < 0 ? y : height - 1 - y;
    std::uint8_t* row = rows.data() + stored * stride;
    for (int x = 0; x < spec.width; ++x) {
      const std::uint32_t v = topDown[std::size_t(y) * spec.width + x];
      switch (spec.bitCount) {
        // The leftmost pixel takes the highest bit. OR-ing needs the zeroed rows.
        case 1: row[x / 8] |= std::uint8_t((v & 1) << (7 - x % 8)); break;
        case 4: row[x / 2] |= std::uint8_t((v & 15) << (x % 2 ? 0 : 4)); break;
        default:
          for (int b = 0; b < spec.bitCount / 8; ++b) row[x * (spec.bitCount / 8) + b] = std::uint8_t(v >> (8 * b));
      }
    }
  }
  return rows;
}

std::vector<std::uint8_t> MakeDibFromPixels(const DibSpec& spec,
                                            const std::vector<std::uint32_t>& topDown) {
  return MakePackedDib(spec, PackRows(spec, topDown));
}
