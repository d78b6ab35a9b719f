// Loads any bytes as a JPEG photo, at any size the reader's own budget lets through; whatever
// loads must be an 8-bit, 256-colour bitmap whose width is a multiple of 4 and height even, all
// inside its block, and must draw; the same read fitted to a small frame, as the screen reads it.
#include <cstdint>
#include <cstdlib>

#include "fuzz/draw_photo.h"
#include "fuzz/scratch_file.h"
#include "imaging/jpeg_photo.h"

namespace {

void LoadAndCheck(const char* path, const PhotoOptions& options) {
  TJpegPhoto photo;
  photo.SetOptions(options);
  if (photo.Load(path) == 0) {
    if (photo.Data().HasDib()) std::abort();
    return;
  }
  const auto dib = photo.Data().Dib();
  const int width = photo.Width(), height = photo.Height();
  if (width % 4 != 0 || height % 2 != 0 || photo.ColorCount() != 256 ||
      dib.size() != 40 + 1024 + std::size_t(width) * std::size_t(height))
    std::abort();
  DrawLoadedPhoto(photo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFile file(".jpg");
  const char* path = file.Write(data, size);
  LoadAndCheck(path, {});
  // Fitted to a frame the input chooses, read reduced, shrunk to the frame (smoothly or not, in
  // proportion or not, as the input chooses too) and quantised by our own quantiser.
  const int side = size > 0 ? 1 + data[size - 1] : 1;
  const std::uint8_t how = size > 1 ? data[size - 2] : 0;
  LoadAndCheck(path, {.upright = true,
                      .smoothScaling = (how & 1) != 0,
                      .keepProportions = (how & 2) != 0,
                      .fitFrame = {side, side / 2 + 1}});
  return 0;
}
