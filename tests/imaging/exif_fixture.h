// JPEG files carrying an EXIF Orientation tag, written with libexif.
#pragma once

#include <string>

// The JPEG bytes with an APP1 segment holding EXIF data whose Orientation is orientation,
// inserted right after the start-of-image marker.
std::string WithExifOrientation(const std::string& jpeg, int orientation);
