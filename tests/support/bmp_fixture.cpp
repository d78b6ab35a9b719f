/*
 * Assembles the bytes of a BMP picture from the fixture's fields. Block() lays out the header,
 * colour masks, palette, gap and pixel rows in that order, and File() puts the 14-byte file header
 * in front. When no rows are given, a repeating pattern of Stride() times the absolute height
 * fills them, and File() repeats that size calculation to find where the rows begin.
 */
#include "tests/support/bmp_fixture.h"

#include <algorithm>
#include <cstdlib>

namespace {

void PutLe16(std::string& out, std::size_t at, std::uint16_t v) {
  out[at] = char(v & 0xFF);
  out[at + 1] = char(v >> 8);
}

void PutLe32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = char((v >> (8 * i)) & 0xFF);
}

void AppendLe32(std::string& out, std::uint32_t v) {
  out.append(4, '\0');
  PutLe32(out, out.size() - 4, v);
}

}  // namespace

std::string PatternRows(std::size_t bytes) {
  std::string rows(bytes, '\0');
  // The bytes run 3, 10, 17 and so on, wrapping from 255 at index 36 to 6 at index 37.
  for (std::size_t i = 0; i < bytes; ++i) rows[i] = char((i * 7 + 3) & 0xFF);
  return rows;
}

std::size_t BmpFixture::Stride() const {
  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so 12
  // bytes.
  return (std::size_t(width < 0 ? 0 : width) * bitCount + 31) / 32 * 4;
}

std::string BmpFixture::Block() const {
  std::string out(std::max<std::size_t>(headerSize, 12), '\0');
  PutLe32(out, 0, headerSize);
  if (headerSize == 12) {  // the OS/2 core header: 16-bit sizes
    PutLe16(out, 4, std::uint16_t(width));
    PutLe16(out, 6, std::uint16_t(height));
    PutLe16(out, 8, 1);
    PutLe16(out, 10, bitCount);
  } else if (headerSize >= 16) {
    PutLe32(out, 4, std::uint32_t(width));
    PutLe32(out, 8, std::uint32_t(height));
    PutLe16(out, 12, 1);
    PutLe16(out, 14, bitCount);
  }
  if (headerSize >= 40) {
    PutLe32(out, 16, compression);
    PutLe32(out, 32, clrUsed);
  }
  if (!masks.empty()) {
    // Three masks need a header of at least 52 bytes to sit inside it; after a 40-byte header they
    // are appended instead.
    if (headerSize >= 40 + 4 * masks.size()) {
      for (std::size_t i = 0; i < masks.size(); ++i) PutLe32(out, 40 + 4 * i, masks[i]);
    } else {
      for (const std::uint32_t m : masks) AppendLe32(out, m);
    }
  }
  for (const std::uint32_t c : colors) AppendLe32(out, c);
  out.append(gap, char(0xEE));
  out += rows.empty() ? PatternRows(Stride() * std::size_t(std::abs(height))) : rows;
  return out;
}

std::string BmpFixture::File() const {
  const std::string block = Block();
  const std::size_t rowBytes =
      rows.empty() ? Stride() * std::size_t(std::abs(height)) : rows.size();
  std::string out(14, '\0');
  out[0] = 'B';
  out[1] = 'M';
  PutLe32(out, 2, std::uint32_t(14 + block.size()));
  // The rows end the block, so subtracting their size gives their offset.
  PutLe32(out, 10, offBits != 0 ? offBits : std::uint32_t(14 + block.size() - rowBytes));
  return out + block;
}
