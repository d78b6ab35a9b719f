// Readable test failures for rectangles.
#pragma once

#include <ostream>

#include "platform/drawing/geometry.h"

inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
