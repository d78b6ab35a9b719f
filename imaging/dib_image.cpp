/*
 * Builds a blank packed bitmap for a reader to fill in place. Create checks the colour count and
 * the limits, works out the row stride and pixel offset, then writes the header into one
 * zero-filled block; SetColor later patches the table inside that same block.
 */
#include "imaging/dib_image.h"

#include "imaging/photo.h"
#include "imaging/photo_limits.h"

namespace {

int BitCountFor(int colours) {
  switch (colours) {
    case 0: return 24;
    case 2: return 1;
    case 16: return 4;
    case 256: return 8;
    default: return 0;
  }
}

}  // namespace

std::optional<DibImage> DibImage::Create(int width, int height, int colours) {
  const int bitCount = BitCountFor(colours);
  if (bitCount == 0 || width < 1 || height < 1 ||
      !PackedBitmapWithinLimits(width, height, std::uint32_t(bitCount), std::uint32_t(colours)))
    return std::nullopt;

  DibImage image;
  image.width_ = width;
  image.height_ = height;
  image.colours_ = colours;
  // Rows are padded to 4 bytes, so 5 pixels at 24 bits take 16 bytes, not 15; with 16 colours the
  // pixels start at 40 + 4 * 16 = 104.
  image.stride_ = std::size_t(PackedRowBytes(std::uint64_t(width), std::uint32_t(bitCount)));
  image.bitsOffset_ = bih::kSize + 4 * std::size_t(colours);
  image.block_ = DibBlock::Allocate(image.bitsOffset_ + image.stride_ * std::size_t(height));
  if (image.block_.Empty()) return std::nullopt;

  std::uint8_t* header = image.block_.Data();
  // Header fields not written here, the table and the pixels rely on the block being zero-filled.
  WriteLe32(header, bih::kSize);
  WriteLe32(header + bih::kWidth, std::uint32_t(width));
  WriteLe32(header + bih::kHeight, std::uint32_t(height));
  WriteLe16(header + bih::kPlanes, 1);
  WriteLe16(header + bih::kBitCount, std::uint16_t(bitCount));
  WriteLe32(header + bih::kCompression, kBiRgb);
  WriteLe32(header + bih::kClrUsed, std::uint32_t(colours));
  return image;
}

void DibImage::SetColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  if (index < 0 || index >= colours_) return;
  std::uint8_t* entry = block_.Data() + bih::kSize + 4 * std::size_t(index);
  entry[0] = blue;
  entry[1] = green;
  entry[2] = red;
  entry[3] = 0;
}
