// Lengths of the printed page that are given in pixels of the resolution the page was designed
// for, 300 dots per inch, turned into pixels of the device it is printed on.
#pragma once

inline constexpr int kDesignDpi = 300;

// designPixels at 300 dpi as device pixels at dpi, rounded, and never below one pixel.
int DeviceLength(int designPixels, int dpi);
