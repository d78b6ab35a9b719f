// A photo made in code for printing tests: a 24-bit picture of one colour with a differently
// coloured left half, so a printed page shows where it went and which way round.
#pragma once

#include <cstdint>

#include "imaging/dib_block.h"
#include "imaging/photo.h"
#include "platform/drawing/geometry.h"

class TestPhoto : public TPhoto {
 public:
  TestPhoto(int width, int height, ColorRef left, ColorRef right) {
    const int stride = (width * 3 + 3) / 4 * 4;
    DibBlock block = DibBlock::Allocate(bih::kSize + std::size_t(stride) * height);
    std::uint8_t* p = block.Data();
    WriteLe32(p, bih::kSize);
    WriteLe32(p + bih::kWidth, std::uint32_t(width));
    WriteLe32(p + bih::kHeight, std::uint32_t(height));
    WriteLe16(p + bih::kPlanes, 1);
    WriteLe16(p + bih::kBitCount, 24);
    WriteLe32(p + bih::kSizeImage, std::uint32_t(stride * height));
    for (int y = 0; y < height; ++y) {
      std::uint8_t* row = p + bih::kSize + std::size_t(stride) * y;
      for (int x = 0; x < width; ++x) {
        const ColorRef c = x < width / 2 ? left : right;
        row[3 * x] = BlueOf(c);
        row[3 * x + 1] = GreenOf(c);
        row[3 * x + 2] = RedOf(c);
      }
    }
    data->AdoptDib(std::move(block));
  }
};
