// A checked view of a packed device-independent bitmap: the 40-byte (or longer) info header, the
// bit-field masks, the colour table and the pixel rows or run-length stream, all in one block.
// Making the view checks that everything the header claims lies inside the block, so drawing
// from a view never reads outside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// How the pixels of a packed bitmap are stored.
enum class DibLayout { Index1, Index4, Index8, Rle4, Rle8, Masks16, Bgr24, Bgrx32, Masks32 };

// One colour channel of a 16- or 32-bit pixel: the bits under mask, widened to 8 bits.
struct ChannelMask {
  std::uint32_t mask = 0;
  int shift = 0;  // position of the mask's lowest bit
  int bits = 0;   // width of the mask from its lowest to its highest bit
};

inline constexpr int kMaxDibSide = 32767;
// Largest picture drawn, in bytes of its rows; a run-length stream of a few bytes may claim a
// picture whose decoded rows would be far larger.
inline constexpr std::uint64_t kMaxDibRowBytes = std::uint64_t(512) << 20;

class PackedDib {
 public:
  // A view of block, or nothing when block is not a bitmap this program can draw, is too short
  // for what its header claims, or is larger than kMaxDibRowBytes once decoded.
  static std::optional<PackedDib> Parse(std::span<const std::uint8_t> block);

  int Width() const { return width_; }
  // Height of the picture, positive whichever way its rows are stored.
  int Height() const { return height_; }
  bool TopDown() const { return topDown_; }
  DibLayout Layout() const { return layout_; }
  bool IsRunLength() const { return layout_ == DibLayout::Rle4 || layout_ == DibLayout::Rle8; }
  // Pixels are indices into the colour table (1, 4, 8 bits per pixel, run-length or not).
  bool IsIndexed() const {
    return layout_ == DibLayout::Index1 || layout_ == DibLayout::Index4 ||
           layout_ == DibLayout::Index8 || IsRunLength();
  }

  // Colour of every possible 8-bit index as 0xFFRRGGBB; indices beyond the table are black.
  const std::array<std::uint32_t, 256>& Colors() const { return colors_; }
  // Entries the colour table holds (as the header counts them).
  int ColorCount() const { return colorCount_; }
  const std::array<ChannelMask, 3>& Masks() const { return masks_; }

  // Uncompressed layouts: picture row y, 0 at the top.
  const std::uint8_t* Row(int y) const {
    const int stored = topDown_ ? y : height_ - 1 - y;
    return bits_.data() + std::size_t(stored) * stride_;
  }
  std::size_t Stride() const { return stride_; }
  // The pixel rows, or the run-length stream up to the end of the block.
  std::span<const std::uint8_t> Bits() const { return bits_; }

 private:
  PackedDib() = default;

  int width_ = 0;
  int height_ = 0;
  bool topDown_ = false;
  DibLayout layout_ = DibLayout::Index8;
  int colorCount_ = 0;
  std::array<std::uint32_t, 256> colors_{};
  std::array<ChannelMask, 3> masks_{};
  std::size_t stride_ = 0;
  std::span<const std::uint8_t> bits_;
};

// Where the colour table of a packed bitmap starts: after the header and, for bit-field
// bitmaps with a 40-byte header, after the three masks that follow it.
std::size_t DibColorTableOffset(std::span<const std::uint8_t> block);

// Colour-table entries by the header: biClrUsed when set, else 2, 16 or 256 for 1, 4 or 8 bits
// per pixel, else none.
int DibColorCount(std::span<const std::uint8_t> block);

// Width and positive height from the header, or {0, 0} when the block has no header.
struct DibSize {
  int width = 0;
  int height = 0;
};
DibSize DibPictureSize(std::span<const std::uint8_t> block);
