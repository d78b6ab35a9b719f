/*
 * Checks a packed bitmap held in memory and describes it without copying its pixels. Parse reads
 * the header, settles the pixel layout, finds the colour table and the pixel bits behind it, and
 * hands out a view only when all of them fit in the block. The three Dib functions read single
 * facts from the header and accept blocks that Parse would refuse; Parse uses two of them to find
 * where the bits start. The view's bits point into the caller's block, which must outlive it.
 */
#include "platform/drawing/packed_dib.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kMasksSize = 12;

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;

std::uint32_t Le32(const std::uint8_t* p) {
  // Bytes are widened before shifting, so the top byte cannot run into the sign bit of an int.
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

ChannelMask MaskOf(std::uint32_t mask) {
  ChannelMask channel;
  channel.mask = mask;
  // An empty mask keeps the default shift and width; counting its zeros would give a shift of 32.
  if (mask == 0) return channel;
  channel.shift = std::countr_zero(mask);
  // For 0x7C00 there are 10 zeros below and 17 above, so the width is 32 - 17 - 10 = 5 bits.
  channel.bits = 32 - std::countl_zero(mask) - channel.shift;
  return channel;
}

std::optional<DibLayout> LayoutOf(int bitCount, std::uint32_t compression) {
  switch (compression) {
    case kRgb:
      switch (bitCount) {
        case 1: return DibLayout::Index1;
        case 4: return DibLayout::Index4;
        case 8: return DibLayout::Index8;
        case 16: return DibLayout::Masks16;
        case 24: return DibLayout::Bgr24;
        case 32: return DibLayout::Bgrx32;
        default: return std::nullopt;
      }
    // Run-length coding is accepted only at its own depth, 8 bits here and 4 bits below.
    case kRle8: return bitCount == 8 ? std::optional(DibLayout::Rle8) : std::nullopt;
    case kRle4: return bitCount == 4 ? std::optional(DibLayout::Rle4) : std::nullopt;
    case kBitfields:
      if (bitCount == 16) return DibLayout::Masks16;
      if (bitCount == 32) return DibLayout::Masks32;
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

std::size_t DibColorTableOffset(std::span<const std::uint8_t> block) {
  if (block.size() < kInfoHeaderSize) return kInfoHeaderSize;
  const std::size_t headerSize = std::max<std::size_t>(Le32(block.data()), kInfoHeaderSize);
  // With a 40-byte header the three masks follow it and push the table to 52; a header of 52 bytes
  // or more already covers them.
  if (Le32(block.data() + 16) == kBitfields)
    return std::max(headerSize, kInfoHeaderSize + kMasksSize);
  return headerSize;
}

int DibColorCount(std::span<const std::uint8_t> block) {
  if (block.size() < kInfoHeaderSize) return 0;
  const std::uint32_t used = Le32(block.data() + 32);
  // The low 16 bits bound the count at 65535, so the table offset computed from it stays small.
  if (used != 0) return int(used & 0xFFFF);
  switch (Le16(block.data() + 14)) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

DibSize DibPictureSize(std::span<const std::uint8_t> block) {
  if (block.size() < kInfoHeaderSize) return {};
  const std::int64_t width = std::int32_t(Le32(block.data() + 4));
  const std::int64_t height = std::int32_t(Le32(block.data() + 8));
  // The sides are 64-bit here because the magnitude of the lowest 32-bit value, 2147483648, does
  // not fit an int; it is cut to 2147483647.
  const auto side = [](std::int64_t v) { return int(std::min<std::int64_t>(std::llabs(v), INT32_MAX)); };
  return {side(width), side(height)};
}

std::optional<PackedDib> PackedDib::Parse(std::span<const std::uint8_t> block) {
  if (block.size() < kInfoHeaderSize) return std::nullopt;
  const std::uint8_t* p = block.data();
  const std::uint32_t headerSize = Le32(p);
  if (headerSize < kInfoHeaderSize || headerSize > block.size()) return std::nullopt;

  const std::int64_t width = std::int32_t(Le32(p + 4));
  const std::int64_t height = std::int32_t(Le32(p + 8));
  if (width < 1 || width > kMaxDibSide || height == 0 || std::llabs(height) > kMaxDibSide)
    return std::nullopt;

  const int bitCount = Le16(p + 14);
  const std::uint32_t compression = Le32(p + 16);
  const auto layout = LayoutOf(bitCount, compression);
  if (!layout) return std::nullopt;

  PackedDib dib;
  dib.width_ = int(width);
  dib.height_ = int(std::llabs(height));
  // A negative height marks rows stored from the top down; the height kept is its magnitude.
  dib.topDown_ = height < 0;
  dib.layout_ = *layout;

  const std::size_t tableOffset = DibColorTableOffset(block);
  dib.colorCount_ = DibColorCount(block);
  const std::size_t bitsOffset = tableOffset + 4 * std::size_t(dib.colorCount_);
  // This one check covers the reads of the colour table and the masks below, as both lie before
  // bitsOffset, and makes the later subspan valid.
  if (bitsOffset > block.size()) return std::nullopt;

  // Indexes beyond a short colour table come out as opaque black.
  dib.colors_.fill(0xFF000000u);
  // A longer table is skipped in full by bitsOffset, but only its first 256 entries are kept.
  for (int i = 0; i < std::min(dib.colorCount_, 256); ++i) {
    const std::uint8_t* entry = p + tableOffset + 4 * std::size_t(i);
    // Entries are stored blue, green, red; the fourth byte is ignored and alpha is set to opaque.
    dib.colors_[i] = 0xFF000000u | (std::uint32_t(entry[2]) << 16) |
                     (std::uint32_t(entry[1]) << 8) | entry[0];
  }

  if (compression == kBitfields) {
    for (int i = 0; i < 3; ++i) dib.masks_[i] = MaskOf(Le32(p + kInfoHeaderSize + 4 * i));
  } else if (bitCount == 16) {
    // Plain 16-bit pixels are 5-5-5, with the top bit unused.
    dib.masks_ = {MaskOf(0x7C00), MaskOf(0x03E0), MaskOf(0x001F)};
  } else if (bitCount == 32) {
    dib.masks_ = {MaskOf(0xFF0000), MaskOf(0x00FF00), MaskOf(0x0000FF)};
  }
  // Bit fields that name the ordinary 8-8-8 layout take the plain 32-bit path.
  if (dib.layout_ == DibLayout::Masks32 && dib.masks_[0].mask == 0xFF0000 &&
      dib.masks_[1].mask == 0x00FF00 && dib.masks_[2].mask == 0x0000FF)
    dib.layout_ = DibLayout::Bgrx32;

  const std::span<const std::uint8_t> rest = block.subspan(bitsOffset);
  if (dib.IsRunLength()) {
    // Decoded into one byte per pixel.
    if (std::uint64_t(width) * std::uint64_t(dib.height_) > kMaxDibRowBytes) return std::nullopt;
    // Coded rows have no fixed length, so all the remaining bytes are kept and no size is compared
    // here.
    dib.bits_ = rest;
    return dib;
  }
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so 16
  // bytes.
  dib.stride_ = ((std::size_t(width) * std::size_t(bitCount) + 31) / 32) * 4;
  const std::size_t rowBytes = dib.stride_ * std::size_t(dib.height_);
  if (rowBytes > rest.size() || rowBytes > kMaxDibRowBytes) return std::nullopt;
  // Bytes after the last row are left out of the view.
  dib.bits_ = rest.first(rowBytes);
  return dib;
}
