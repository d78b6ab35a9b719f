// A photo whose packed bitmap is made in code, for the drawing tests.
#pragma once

#include <cstring>
#include <vector>

#include "imaging/photo.h"
#include "tests/platform/drawing/packed_dib_builder.h"

class CodePhoto : public TPhoto {
 public:
  explicit CodePhoto(const std::vector<std::uint8_t>& dib) {
    DibBlock block = DibBlock::Allocate(dib.size());
    std::memcpy(block.Data(), dib.data(), dib.size());
    data->AdoptDib(std::move(block));
  }
  CodePhoto() = default;
};

// A w x h picture in 8 bits (index (x + y) % 256 over a grey ramp) or in 24 bits (colour
// x * 256 + y), so that every pixel tells where it came from.
inline std::vector<std::uint8_t> Picture8(int w, int h) {
  DibSpec shape{.width = w, .height = h, .bitCount = 8};
  for (std::uint32_t i = 0; i < 256; ++i) shape.colors.push_back(0x010101u * i);
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(std::uint32_t(x + y) % 256);
  return MakeDibFromPixels(shape, pixels);
}

inline std::vector<std::uint8_t> Picture24(int w, int h) {
  DibSpec shape{.width = w, .height = h, .bitCount = 24};
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(std::uint32_t(x) * 256 + std::uint32_t(y));
  return MakeDibFromPixels(shape, pixels);
}
