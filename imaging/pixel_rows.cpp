/*
 * Collects decoded rows into a bitmap. Create must succeed before colours or rows are given; a
 * decoder then fills the memory Row points to and calls RowComplete, and Take hands the bitmap
 * over at the end.
 */
#include "imaging/pixel_rows.h"

#include <new>

#include "imaging/decode_budget.h"

bool PixelRows::Create(std::uint32_t width, std::uint32_t height, int tableColours,
                       bool withAlpha, bool whole, std::uint64_t alsoHeld) {
  if (!PhotoSidesWithinLimits(width, height)) return false;
  width_ = width;
  height_ = height;
  withAlpha_ = withAlpha;
  whole_ = whole;
  // For 100 x 50 pixels this is 400 bytes, or 20000 when whole.
  const std::uint64_t alphaBytes = withAlpha ? std::uint64_t(width) * 4 * (whole ? height : 1) : 0;
  const std::uint32_t bitCount = tableColours == 0 ? 24 : tableColours <= 2 ? 1 : tableColours <= 16 ? 4 : 8;
  const std::uint64_t bitmapBytes =
      PackedBitmapBytes(width, height, bitCount, std::uint32_t(tableColours));
  // Checked before either buffer is allocated, so a refused picture costs no memory.
  if (!DecodeFitsBudget(bitmapBytes + alphaBytes + alsoHeld)) return false;
  if (withAlpha) {
    try {
      alphaRows_.resize(std::size_t(alphaBytes));
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  image_ = DibImage::Create(int(width), int(height), tableColours);
  return image_.has_value();
}

std::uint8_t* PixelRows::Row(std::uint32_t y) {
  if (!withAlpha_) return BitmapRow(y);
  // Unless whole, rows share one buffer, so each must be completed before the next is decoded.
  return alphaRows_.data() + (whole_ ? std::size_t(y) * width_ * 4 : 0);
}

void PixelRows::SetColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                         std::uint8_t alpha) {
  if (alpha != 255) composedColour_ = true;
  image_->SetColor(index, ComposeOverBackground(red, alpha, background_),
                   ComposeOverBackground(green, alpha, background_),
                   ComposeOverBackground(blue, alpha, background_));
}

void PixelRows::RowComplete(std::uint32_t y) {
  // Without alpha the row was decoded straight into the bitmap, so nothing is left to do.
  if (withAlpha_) ComposeBgraRow(Row(y), BitmapRow(y), width_, background_);
}
