// Transparent photos are shown over the window's light grey, or printed over paper white,
// composed once when they are read, so that the packed bitmap needs no alpha channel.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t kPhotoBackgroundGrey = 192;  // the window's RGB(192,192,192)
inline constexpr std::uint8_t kPaperWhite = 255;

// The grey level transparent parts are composed over: paper white when printing.
constexpr std::uint8_t PhotoBackground(bool overWhite) {
  return overWhite ? kPaperWhite : kPhotoBackgroundGrey;
}

// A channel of colour at opacity alpha (255 opaque) over a grey background.
constexpr std::uint8_t ComposeOverBackground(std::uint8_t colour, std::uint8_t alpha,
                                             std::uint8_t background) {
  return std::uint8_t((unsigned(colour) * alpha + unsigned(background) * (255u - alpha) + 127u) /
                      255u);
}

// width blue, green, red, alpha pixels as blue, green, red over the background.
inline void ComposeBgraRow(const std::uint8_t* bgra, std::uint8_t* bgr, std::uint32_t width,
                           std::uint8_t background) {
  for (std::uint32_t x = 0; x < width; ++x, bgra += 4, bgr += 3) {
    bgr[0] = ComposeOverBackground(bgra[0], bgra[3], background);
    bgr[1] = ComposeOverBackground(bgra[1], bgra[3], background);
    bgr[2] = ComposeOverBackground(bgra[2], bgra[3], background);
  }
}
