/*
 * Scales design pixels to device pixels, rounding to the nearest: 5 at 150 dpi give 3.
 */
#include "printing/print_units.h"

#include <algorithm>

int DeviceLength(int designPixels, int dpi) {
  if (dpi <= 0) return std::max(1, designPixels);
  const long long scaled = (2LL * designPixels * dpi + kDesignDpi) / (2LL * kDesignDpi);
  return int(std::max(1LL, scaled));
}
