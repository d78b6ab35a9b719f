// A large stretch split into bands of destination rows that run at once on Qt's thread pool:
// shrinking a large picture waits mostly on memory, and several bands keep more of it in
// flight. Small areas and run-length pictures (whose stream each band would decode again) run
// in one piece on the calling thread.
#pragma once

#include "platform/drawing/packed_dib_stretch.h"

// StretchPackedDib, in bands where the area is large; returns the rectangle written.
Rect StretchPackedDibInBands(const PackedDib& dib, const Rect& dest, const Rect& source,
                             const PixelBuffer& target);
