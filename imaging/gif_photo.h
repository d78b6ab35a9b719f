// The photo of a GIF file: the first image of the file, decoded into an 8-bit packed bitmap
// with a 256-entry colour table.
#pragma once

#include "imaging/gif_decoder.h"
#include "imaging/photo.h"

class TGifPhoto : public TPhoto {
 public:
  // Reads the file's first image; 1 on success, 0 when the file cannot be shown.
  int Load(const char* path) override;

  // What the last Load read of the file's headers (signature, descriptors, code size, ...).
  const GifImageInfo& Info() const { return info; }

 private:
  GifImageInfo info;
};
