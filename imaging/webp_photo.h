// The photo of a WebP file (lossy or lossless; of an animation, its first frame), read with
// libwebp into a 24-bit bitmap; transparent pixels are composed over the window's light grey.
#pragma once

#include "imaging/photo.h"

class TWebpPhoto : public TPhoto {
 public:
  // Reads the file; 1 on success (Incomplete() when it ends or breaks off after some rows),
  // 0 when it cannot be read, is no WebP libwebp can decode, is beyond the decoding budget or
  // claims a picture too large for its file; Reason() says which.
  int Load(const char* path) override;
};
