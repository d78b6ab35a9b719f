// Integer device geometry and colours in the manner of the old desktop API: rectangles are
// (left, top, right, bottom) with right and bottom exclusive; colours are 0x00BBGGRR.
#pragma once

#include <cstdint>

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

using ColorRef = std::uint32_t;

constexpr ColorRef Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return ColorRef(red) | (ColorRef(green) << 8) | (ColorRef(blue) << 16);
}
constexpr std::uint8_t RedOf(ColorRef c) { return std::uint8_t(c & 0xFF); }
constexpr std::uint8_t GreenOf(ColorRef c) { return std::uint8_t((c >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(ColorRef c) { return std::uint8_t((c >> 16) & 0xFF); }

inline constexpr ColorRef kBlack = Rgb(0, 0, 0);
inline constexpr ColorRef kWhite = Rgb(255, 255, 255);
inline constexpr ColorRef kLightGrey = Rgb(192, 192, 192);
inline constexpr ColorRef kGrey = Rgb(128, 128, 128);
inline constexpr ColorRef kBlue = Rgb(0, 0, 255);
