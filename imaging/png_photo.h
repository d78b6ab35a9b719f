// The photo of a PNG file, read with libpng: palette files as an 8-bit bitmap with their
// palette, grey files as an 8-bit bitmap of grey levels, colour files at 24 bits; transparent
// pixels composed over the window's light grey; 16-bit samples rounded to 8.
#pragma once

#include "imaging/photo.h"

class TPngPhoto : public TPhoto {
 public:
  // Reads the file; 1 on success (Incomplete() when it ends or breaks off after some rows),
  // 0 when it cannot be opened, is no PNG libpng can decode, is beyond the decoding budget or
  // claims a picture too large for its file; Reason() says which.
  int Load(const char* path) override;
};
