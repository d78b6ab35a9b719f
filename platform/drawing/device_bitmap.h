// The bitmap kept for drawing a picture 1:1: a checked view of its packed bitmap, whose
// memory belongs to the picture and must outlive the view. Copying from it converts only the
// pixels a copy shows, so a picture of any size costs no second copy in the display's format
// (which for the largest pictures would be gigabytes made at the first paint).
#pragma once

#include <cstdint>
#include <span>

class DeviceBitmap {
 public:
  DeviceBitmap(std::span<const std::uint8_t> packedDib, int width, int height)
      : packedDib_(packedDib), width_(width), height_(height) {}
  std::span<const std::uint8_t> PackedDib() const { return packedDib_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  std::span<const std::uint8_t> packedDib_;
  int width_;
  int height_;
};
