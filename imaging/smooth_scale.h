// Smooth resampling of a packed bitmap for fitted drawing: each destination pixel is the
// average of the source area it covers when the picture shrinks, and a bilinear blend of the
// four nearest source pixels when it grows; each direction on its own.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/dib_block.h"
#include "platform/drawing/geometry.h"

// A 24-bit packed bitmap of width x height showing the source region (picture coordinates, row
// 0 at the top) of the bitmap in dib; empty when dib cannot be drawn, a size is not positive,
// the result is beyond the photo limits or the memory cannot be had.
DibBlock SmoothScaledDib(std::span<const std::uint8_t> dib, const Rect& source, int width,
                         int height);
