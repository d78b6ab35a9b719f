// Reduction of a full-colour picture to at most 256 colours in two passes: the picture's colours
// counted in a histogram of 5-6-5 bits and cut into boxes of similar weight (median cut), one
// colour a box; then each pixel mapped to its nearest palette colour with Floyd-Steinberg error
// diffusion, row after row in alternating directions. Tall pictures are worked on in bands side
// by side; the bands depend on the picture's size alone, so the result is the same anywhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "imaging/jpeg_decompress.h"

// Rows top-down of red, green, blue samples.
struct RgbPicture {
  const std::uint8_t* samples = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t stride = 0;  // bytes from one row to the next
};

struct QuantisedPalette {
  std::array<RgbColor, 256> colours{};
  int count = 0;  // 1 to 256 for a picture with pixels, else 0
};

// The colours for picture, at most maxColours (1 to 256).
QuantisedPalette ChoosePalette(const RgbPicture& picture, int maxColours = 256);

// Maps picture onto palette (which must hold a colour) and hands over each row once:
// putRow(row, indices), width palette indices valid during the call. Bands of rows are worked
// on side by side, so putRow is called from several threads at once, for different rows.
void DitherToPalette(const RgbPicture& picture, const QuantisedPalette& palette,
                     const std::function<void(std::uint32_t, const std::uint8_t*)>& putRow);
