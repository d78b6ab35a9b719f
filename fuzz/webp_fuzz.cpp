// Loads any bytes as a WebP photo, at any size the reader's own budget lets through (the run's
// memory limit is the check); whatever loads (a still picture, whole or in part, or an
// animation's first frame) must be a 24-bit bitmap exactly the size libwebp reports for the
// bytes, and must draw; a refusal must hold no bitmap and say why.
#include <cstdint>
#include <cstdlib>

#include <webp/decode.h>

#include "fuzz/draw_photo.h"
#include "fuzz/scratch_file.h"
#include "imaging/photo_limits.h"
#include "imaging/webp_photo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int width = 0, height = 0;
  const bool known = WebPGetInfo(data, size, &width, &height) != 0;
  static const ScratchFile file(".webp");
  TWebpPhoto photo;
  if (photo.Load(file.Write(data, size)) == 0) {
    if (photo.Data().HasDib() || photo.Reason().failure == PhotoFailure::kNone ||
        photo.Incomplete())
      std::abort();
    return 0;
  }
  if (!known || photo.Width() != width || photo.Height() != height || photo.ColorCount() != 0 ||
      photo.Data().Dib().size() != 40 + PackedRowBytes(std::uint64_t(width), 24) * std::size_t(height))
    std::abort();
  DrawLoadedPhoto(photo);
  return 0;
}
