// Nearest-neighbour stretching of a packed bitmap into 32-bit pixels (0xFFRRGGBB), whole rows
// and columns repeated or dropped as the colour-on-colour stretch mode does. Only the part of
// the destination that the target buffer covers is computed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/drawing/geometry.h"
#include "platform/drawing/packed_dib.h"

// Pixels of a 32-bit surface covering the rectangle area of the destination's coordinates.
struct PixelBuffer {
  std::uint32_t* pixels = nullptr;
  std::ptrdiff_t stride = 0;  // pixels from one row to the next
  Rect area;
};

Rect IntersectRects(const Rect& a, const Rect& b);

// Picture coordinate (0 at the left or top) that destination offset u of a run of n
// destination pixels samples, when the run shows m picture pixels from start on: the picture
// pixel under the centre of the destination pixel.
inline std::int64_t StretchSample(std::int64_t u, std::int64_t n, std::int64_t m,
                                  std::int64_t start) {
  return start + ((2 * u + 1) * m) / (2 * n);
}

// The part of dest whose samples fall inside the picture when source (picture coordinates,
// row 0 at the top) is stretched over dest; empty when either rectangle is.
Rect StretchedArea(const PackedDib& dib, const Rect& dest, const Rect& source);

// Stretches source over dest, writing the pixels of StretchedArea that lie in target.area;
// returns the rectangle written.
Rect StretchPackedDib(const PackedDib& dib, const Rect& dest, const Rect& source,
                      const PixelBuffer& target);
