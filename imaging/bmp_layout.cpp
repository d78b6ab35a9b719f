/*
 * Finds the parts of a bitmap in an untrusted block, then closes the gaps between them in place.
 * CheckBmpHeader judges the header fields alone and is also the first step of MeasureBmp, which
 * adds the checks against the block's real size. IsNormalBmp and NormaliseBmp take the resulting
 * layout without checking it again, so they need one measured with kOk from the same block. After
 * NormaliseBmp that layout is stale, and PackedRowsOffset and MakeBmpFileHeader work from the
 * rewritten bytes instead.
 */
#include "imaging/bmp_layout.h"

#include <algorithm>
#include <cstring>

#include "imaging/photo.h"
#include "imaging/photo_limits.h"

namespace {

constexpr std::size_t kMaskBytes = 12;  // red, green, blue masks of BI_BITFIELDS
// OS/2 2.x shares compressions 0 to 2 with Windows; its others (Huffman 1D, RLE24) have no
// Windows counterpart.
constexpr std::uint32_t kOs2LastSharedCompression = kBiRle4;

// The 64-byte OS/2 header is excluded because it uses the number of BI_BITFIELDS for Huffman 1D,
// so no masks would follow.
bool HasMasks(std::uint32_t headerSize, std::uint32_t compression) {
  return headerSize != kOs2V2HeaderSize &&
         (compression == kBiBitfields || compression == kBiAlphaBitfields);
}

bool IsUncompressed(std::uint32_t headerSize, std::uint32_t compression) {
  return compression == kBiRgb || HasMasks(headerSize, compression);
}

// Widened before the sign is turned, so that -2147483648 gives 2147483648 instead of overflowing.
std::uint64_t Magnitude(std::int32_t v) { return std::uint64_t(v < 0 ? -std::int64_t(v) : v); }

}  // namespace

BmpStatus CheckBmpHeader(std::span<const std::uint8_t> firstBytes) {
  if (firstBytes.size() < bih::kSize) return BmpStatus::kTruncated;
  const std::uint8_t* h = firstBytes.data();
  const std::uint32_t headerSize = ReadLe32(h);
  if (headerSize < bih::kSize) return BmpStatus::kUnsupported;
  const std::uint32_t compression = ReadLe32(h + bih::kCompression);
  if (headerSize == kOs2V2HeaderSize && compression > kOs2LastSharedCompression)
    return BmpStatus::kUnsupported;

  const auto width = std::int32_t(ReadLe32(h + bih::kWidth));
  const auto height = std::int32_t(ReadLe32(h + bih::kHeight));
  // Asked before the emptiness test, so a header that fails both is reported as kTooLarge.
  if (!PhotoSidesWithinLimits(width, height)) return BmpStatus::kTooLarge;
  if (width < 1 || height == 0) return BmpStatus::kInvalid;
  const bool uncompressed = IsUncompressed(headerSize, compression);
  // Only plain rows can be turned over; the other encodings are defined bottom-up.
  if (height < 0 && !uncompressed) return BmpStatus::kInvalid;
  // A run-length file is small on disk whatever it claims; the picture it decodes to counts.
  const std::uint64_t rows =
      PackedRowBytes(std::uint64_t(width), ReadLe16(h + bih::kBitCount)) * Magnitude(height);
  if (!BitmapBytesWithinLimits(rows)) return BmpStatus::kTooLarge;
  return BmpStatus::kOk;
}

BmpMeasure MeasureBmp(std::span<const std::uint8_t> block, std::uint32_t bfOffBits) {
  BmpMeasure result;
  result.status = CheckBmpHeader(block);
  if (result.status != BmpStatus::kOk) return result;
  // From here a return that leaves the status alone means that some part runs past the end of the
  // block.
  result.status = BmpStatus::kTruncated;

  const std::uint8_t* h = block.data();
  BmpLayout& l = result.layout;
  l.headerSize = ReadLe32(h);
  l.width = std::int32_t(ReadLe32(h + bih::kWidth));
  l.height = std::int32_t(ReadLe32(h + bih::kHeight));
  l.bitCount = ReadLe16(h + bih::kBitCount);
  l.compression = ReadLe32(h + bih::kCompression);
  l.uncompressed = IsUncompressed(l.headerSize, l.compression);
  if (l.headerSize > block.size()) return result;

  std::uint64_t tableOffset = l.headerSize;
  if (HasMasks(l.headerSize, l.compression)) {
    // With three masks, a 40-byte header has them at 40 and its table at 52; a 108-byte header has
    // them at 40, inside itself, and its table at 108.
    l.maskCount = l.compression == kBiAlphaBitfields ? 4 : 3;
    // Longer headers (V2 to V5) hold the masks themselves; a 40-byte one is followed by them.
    if (l.headerSize >= bih::kSize + 4 * l.maskCount) {
      l.maskOffset = bih::kSize;
    } else {
      l.maskOffset = l.headerSize;
      tableOffset += 4 * l.maskCount;
    }
  }
  l.colourCount = ColorCountOf(block);
  const std::uint64_t tableEnd = tableOffset + 4 * std::uint64_t(l.colourCount);
  if (tableEnd > block.size()) return result;
  l.tableOffset = std::size_t(tableOffset);

  // Signed, because a bfOffBits below 14 gives a negative offset, which counts as no gap. With the
  // table ending at 1064, a bfOffBits of 1078 gives 1064 and no gap, while 1080 gives 1066 and a
  // gap of 2 bytes.
  const std::int64_t declaredRows = std::int64_t(bfOffBits) - std::int64_t(kBmpFileHeaderSize);
  const bool gap =
      declaredRows > std::int64_t(tableEnd) && std::uint64_t(declaredRows) < block.size();
  if (l.uncompressed) {
    const std::uint64_t rows =
        PackedRowBytes(std::uint64_t(l.width), l.bitCount) * Magnitude(l.height);
    // Width and height have already passed the header check, so an empty result comes from the bit
    // count.
    if (rows == 0) {
      result.status = BmpStatus::kInvalid;
      return result;
    }
    // Stricter than the header check, which counted the rows alone; room for the masks is counted
    // even when there are none.
    if (!BitmapBytesWithinLimits(bih::kSize + kMaskBytes + tableEnd - tableOffset + rows)) {
      result.status = BmpStatus::kTooLarge;
      return result;
    }
    if (gap && std::uint64_t(declaredRows) + rows <= block.size()) {
      l.rowsOffset = std::size_t(declaredRows);
    } else if (tableEnd + rows <= block.size()) {
      l.rowsOffset = std::size_t(tableEnd);
    } else {
      return result;
    }
    l.rowsSize = std::size_t(rows);
  } else {
    // The decoded size says nothing about the stored length, so everything up to the block's end
    // is taken, possibly 0 bytes.
    l.rowsOffset = std::size_t(gap ? std::uint64_t(declaredRows) : tableEnd);
    l.rowsSize = block.size() - l.rowsOffset;
  }
  result.status = BmpStatus::kOk;
  return result;
}

bool IsNormalBmp(const BmpLayout& l) {
  const std::size_t tableOffset = bih::kSize + (l.maskCount > 0 ? kMaskBytes : 0);
  return l.headerSize == bih::kSize && l.compression != kBiAlphaBitfields && l.height > 0 &&
         l.tableOffset == tableOffset && l.rowsOffset == tableOffset + 4 * l.colourCount;
}

void NormaliseBmp(std::span<std::uint8_t> block, const BmpLayout& l) {
  std::uint8_t* b = block.data();
  std::array<std::uint8_t, kMaskBytes> masks{};
  // Copied out first because old and new places can overlap: after a 44-byte header, masks at 44
  // to 55 move to 40 to 51. A fourth, alpha mask is dropped.
  if (l.maskCount > 0) std::memcpy(masks.data(), b + l.maskOffset, kMaskBytes);

  WriteLe32(b, bih::kSize);
  if (l.height < 0) WriteLe32(b + bih::kHeight, std::uint32_t(-l.height));
  if (l.compression == kBiAlphaBitfields) WriteLe32(b + bih::kCompression, kBiBitfields);

  // Every part moves towards the start of the block or stays, so moving them in order never
  // overwrites a part that is still to be moved.
  std::size_t at = bih::kSize;
  if (l.maskCount > 0) {
    std::memcpy(b + at, masks.data(), kMaskBytes);
    at += kMaskBytes;
  }
  const std::size_t tableBytes = 4 * l.colourCount;
  // Needs memmove: behind a 124-byte header, a 256-colour table moves from 124 to 40, overlapping
  // itself.
  std::memmove(b + at, b + l.tableOffset, tableBytes);
  at += tableBytes;
  std::memmove(b + at, b + l.rowsOffset, l.rowsSize);

  if (l.height < 0) {
    const std::size_t stride = std::size_t(PackedRowBytes(std::uint64_t(l.width), l.bitCount));
    const std::size_t rows = std::size_t(-std::int64_t(l.height));
    // Swaps the outermost rows and works inwards; of 5 rows, 0 and 4 then 1 and 3 change places,
    // and row 2 stays.
    for (std::size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
      std::swap_ranges(b + at + top * stride, b + at + (top + 1) * stride,
                       b + at + bottom * stride);
    }
  }
  at += l.rowsSize;
  std::memset(b + at, 0, block.size() - at);
}

std::size_t PackedRowsOffset(std::span<const std::uint8_t> dib) {
  if (dib.size() < bih::kSize) return 0;
  // BI_ALPHABITFIELDS needs no test here, since NormaliseBmp has already replaced it.
  const bool masks = ReadLe32(dib.data() + bih::kCompression) == kBiBitfields;
  return bih::kSize + (masks ? kMaskBytes : 0) + 4 * std::size_t(ColorCountOf(dib));
}

std::array<std::uint8_t, kBmpFileHeaderSize> MakeBmpFileHeader(std::span<const std::uint8_t> dib) {
  std::array<std::uint8_t, kBmpFileHeaderSize> header{};
  header[0] = 'B';
  header[1] = 'M';
  WriteLe32(header.data() + 2, std::uint32_t(kBmpFileHeaderSize + dib.size()));
  // File offsets count the file header too: a 256-colour bitmap without masks has its rows at 1064
  // in the block and 1078 in the file.
  WriteLe32(header.data() + 10, std::uint32_t(kBmpFileHeaderSize + PackedRowsOffset(dib)));
  return header;
}
