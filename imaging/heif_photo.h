// The photo of a HEIF file (.heic, .heif), read with libheif into a 24-bit bitmap: the file's
// primary image, turned as the file says, transparent pixels composed over the window's light
// grey. libheif turns the picture itself, so the upright option does not apply.
#pragma once

#include "imaging/photo.h"

class THeifPhoto : public TPhoto {
 public:
  // Reads the file; 1 on success, 0 when it cannot be read, is no HEIF image libheif can
  // decode, or is beyond the photo limits.
  int Load(const char* path) override;
};
