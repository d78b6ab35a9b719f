#include "imaging/pixel_rows.h"

#include <new>

#include "imaging/alpha_compose.h"
#include "imaging/photo_limits.h"

bool PixelRows::Create(std::uint32_t width, std::uint32_t height, int tableColours,
                       bool withAlpha, bool whole) {
  if (!PhotoSidesWithinLimits(width, height)) return false;
  width_ = width;
  height_ = height;
  withAlpha_ = withAlpha;
  whole_ = whole;
  if (withAlpha) {
    const std::uint64_t bytes = std::uint64_t(width) * 4 * (whole ? height : 1);
    if (!BitmapBytesWithinLimits(bytes)) return false;
    try {
      alphaRows_.resize(std::size_t(bytes));
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  image_ = DibImage::Create(int(width), int(height), tableColours);
  return image_.has_value();
}

std::uint8_t* PixelRows::Row(std::uint32_t y) {
  if (!withAlpha_) return BitmapRow(y);
  return alphaRows_.data() + (whole_ ? std::size_t(y) * width_ * 4 : 0);
}

void PixelRows::RowComplete(std::uint32_t y) {
  if (withAlpha_) ComposeBgraRow(Row(y), BitmapRow(y), width_);
}
