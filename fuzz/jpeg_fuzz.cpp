// Loads any bytes as a JPEG photo, at any size the reader's own budget lets through; whatever
// loads must be an 8-bit, 256-colour bitmap whose width is a multiple of 4 and height even, all
// inside its block, and must draw.
#include <cstdint>
#include <cstdlib>

#include "fuzz/draw_photo.h"
#include "fuzz/scratch_file.h"
#include "imaging/jpeg_photo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFile file(".jpg");
  TJpegPhoto photo;
  if (photo.Load(file.Write(data, size)) == 0) {
    if (photo.Data().HasDib()) std::abort();
    return 0;
  }
  const auto dib = photo.Data().Dib();
  const int width = photo.Width(), height = photo.Height();
  if (width % 4 != 0 || height % 2 != 0 || photo.ColorCount() != 256 ||
      dib.size() != 40 + 1024 + std::size_t(width) * std::size_t(height))
    std::abort();
  DrawLoadedPhoto(photo);
  return 0;
}
