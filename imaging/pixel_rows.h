// A packed bitmap built from decoded rows given top row first, as PNG and WebP decoders give
// them; rows with an alpha channel pass a buffer of their own and are composed over the
// background (the window's grey, or paper white) as they complete.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/alpha_compose.h"
#include "imaging/dib_image.h"

class PixelRows {
 public:
  // A width x height bitmap: 8-bit with a table of tableColours entries, or 24-bit when
  // tableColours is 0. withAlpha rows come as blue, green, red, alpha; whole keeps every such
  // row until the end (for decoders that complete rows in several passes). alsoHeld is what the
  // decoder itself holds meanwhile. False when the picture is beyond the photo limits, the
  // bitmap, the alpha rows and alsoHeld together exceed the decoding budget, or the memory
  // cannot be had.
  bool Create(std::uint32_t width, std::uint32_t height, int tableColours, bool withAlpha,
              bool whole, std::uint64_t alsoHeld = 0);

  // Transparent parts are composed over paper white instead of the window's grey; set before
  // any row or colour is given.
  void ComposeOverWhite(bool overWhite) { background_ = PhotoBackground(overWhite); }

  void SetColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    image_->SetColor(index, red, green, blue);
  }
  // A colour-table entry at opacity alpha, composed over the background.
  void SetColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                std::uint8_t alpha);
  // Where row y (0 at the top) is decoded.
  std::uint8_t* Row(std::uint32_t y);
  // Row y holds its final pixels: a row with alpha is composed into the bitmap.
  void RowComplete(std::uint32_t y);

  // Bytes from one bitmap row to the next.
  std::size_t BitmapStride() const { return image_->Stride(); }

  // Some pixel or colour had an alpha channel and was composed over the background.
  bool Composed() const { return withAlpha_ || composedColour_; }

  // The bitmap; empty once taken.
  std::optional<DibImage> Take() { return std::move(image_); }

 private:
  std::uint8_t* BitmapRow(std::uint32_t y) {
    return image_->Bits() + image_->Stride() * (height_ - 1 - y);
  }

  std::optional<DibImage> image_;
  std::vector<std::uint8_t> alphaRows_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  bool withAlpha_ = false;
  bool whole_ = false;
  bool composedColour_ = false;
  std::uint8_t background_ = PhotoBackground(false);
};
