// An image held as one packed device-independent bitmap (40-byte header, colour table, rows
// bottom-up padded to 4 bytes), built by a reader that decodes into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "imaging/dib_block.h"

class DibImage {
 public:
  // A width x height image with a table of colours entries (2, 16 or 256, giving 1, 4 or 8 bits
  // per pixel), every pixel index 0; colours 0 gives 24 bits per pixel and no table, every pixel
  // black. Nothing when the size is not positive, beyond the photo
  // limits or the memory cannot be had.
  static std::optional<DibImage> Create(int width, int height, int colours);

  // Sets colour-table entry index; indices outside the table are ignored.
  void SetColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

  // The block itself, for a photo that keeps the bitmap without the image around it.
  DibBlock TakeBlock() && { return std::move(block_); }

  // The whole block, header first.
  std::span<const std::uint8_t> Bytes() const { return block_.Bytes(); }
  // The first (lowest) pixel row; the rows follow each other Stride() bytes apart.
  std::uint8_t* Bits() { return block_.Data() + bitsOffset_; }
  std::size_t Stride() const { return stride_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  DibImage() = default;

  DibBlock block_;
  int width_ = 0;
  int height_ = 0;
  int colours_ = 0;
  std::size_t bitsOffset_ = 0;
  std::size_t stride_ = 0;
};
