// Where the header, bit-field masks, colour table and rows of a Windows bitmap lie in the bytes
// that follow its 14-byte file header, and the rewriting of those bytes, in place, into the one
// layout the drawing reads: a 40-byte header, the three colour masks when the compression is
// BI_BITFIELDS, the colour table, then the rows bottom-up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::uint32_t kBiAlphaBitfields = 6;
inline constexpr std::size_t kBmpFileHeaderSize = 14;
inline constexpr std::uint32_t kOs2V2HeaderSize = 64;

enum class BmpStatus {
  kOk,
  kUnsupported,  // a header shorter than 40 bytes (OS/2), or an OS/2-only compression
  kInvalid,      // no picture: width below 1, height 0, top-down compressed rows
  kTooLarge,     // beyond the photo limits
  kTruncated,    // header, masks, colour table or rows not all present
};

struct BmpLayout {
  std::uint32_t headerSize = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: the rows are stored top-down
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;  // as in the file
  std::size_t maskOffset = 0;     // the colour masks, when maskCount is not 0
  std::size_t maskCount = 0;      // 3 for BI_BITFIELDS, 4 for BI_ALPHABITFIELDS
  std::size_t colourCount = 0;
  std::size_t tableOffset = 0;
  std::size_t rowsOffset = 0;
  // Uncompressed: the exact size of the rows. Compressed: the rest of the block.
  std::size_t rowsSize = 0;
  bool uncompressed = false;
};

struct BmpMeasure {
  BmpStatus status = BmpStatus::kTruncated;
  BmpLayout layout;
};

// Checks what the header alone tells (it must be in the first bytes): supported, a picture,
// within the limits. The reader asks this before it allocates the block.
BmpStatus CheckBmpHeader(std::span<const std::uint8_t> firstBytes);

// Finds the parts of the bitmap in block (the file without its 14-byte header). bfOffBits is
// the file header's offset of the rows; it is followed only where it leaves a gap after the
// colour table and the rows fit behind it.
BmpMeasure MeasureBmp(std::span<const std::uint8_t> block, std::uint32_t bfOffBits);

// Whether the block already has the layout the drawing reads.
bool IsNormalBmp(const BmpLayout& layout);

// Rewrites a measured block into that layout: 40-byte header (BI_ALPHABITFIELDS becoming
// BI_BITFIELDS, a negative height made positive), masks, table, rows bottom-up. The block keeps
// its size; the bytes after the rows are cleared.
void NormaliseBmp(std::span<std::uint8_t> block, const BmpLayout& layout);

// Offset of the pixel rows in a normalised packed bitmap.
std::size_t PackedRowsOffset(std::span<const std::uint8_t> dib);

// The 14-byte file header that makes a normalised packed bitmap a .bmp file again.
std::array<std::uint8_t, kBmpFileHeaderSize> MakeBmpFileHeader(std::span<const std::uint8_t> dib);
