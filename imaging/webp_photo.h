// The photo of a WebP file (lossy or lossless, still), read with libwebp into a 24-bit bitmap;
// transparent pixels are composed over the window's light grey.
#pragma once

#include "imaging/photo.h"

class TWebpPhoto : public TPhoto {
 public:
  // Reads the file; 1 on success, 0 when it cannot be read, is no still WebP libwebp can
  // decode, or is beyond the photo limits.
  int Load(const char* path) override;
};
