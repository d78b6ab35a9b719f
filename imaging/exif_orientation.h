// The EXIF Orientation tag of a JPEG's APP1 segment, read with libexif.
#pragma once

#include <cstdint>
#include <span>

// The orientation (1 to 8) that the APP1 segment's bytes (starting "Exif\0\0") give; 1 when the
// segment holds no EXIF data, no Orientation tag, or a value outside 1 to 8.
int ExifOrientationOf(std::span<const std::uint8_t> app1);
