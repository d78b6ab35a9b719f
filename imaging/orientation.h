// The eight EXIF orientations: how the stored rows of a picture map to the picture a viewer
// shows upright.
#pragma once

#include <cstdint>

// Orientation tag values; 1 is the picture as stored.
inline constexpr int kOrientationNormal = 1;
inline constexpr int kOrientationLast = 8;

// Whether the orientation swaps width and height (values 5 to 8).
constexpr bool OrientationSwapsSides(int orientation) {
  return orientation >= 5 && orientation <= kOrientationLast;
}

struct OrientedPoint {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  friend bool operator==(const OrientedPoint&, const OrientedPoint&) = default;
};

// Where stored pixel (x, y) of a width x height picture lands in the upright picture (row 0 at
// the top). Values outside 1 to 8 leave the picture as stored.
constexpr OrientedPoint OrientedPosition(int orientation, std::uint32_t x, std::uint32_t y,
                                         std::uint32_t width, std::uint32_t height) {
  switch (orientation) {
    case 2: return {width - 1 - x, y};                // mirrored left to right
    case 3: return {width - 1 - x, height - 1 - y};   // turned half round
    case 4: return {x, height - 1 - y};               // mirrored top to bottom
    case 5: return {y, x};                            // mirrored along the main diagonal
    case 6: return {height - 1 - y, x};               // turned a quarter clockwise
    case 7: return {height - 1 - y, width - 1 - x};   // mirrored along the other diagonal
    case 8: return {y, width - 1 - x};                // turned a quarter anticlockwise
    default: return {x, y};
  }
}
