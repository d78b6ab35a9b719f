// Loads any bytes as a PNG photo, at any size the reader's own budget lets through (the run's
// memory limit is the check); whatever loads, whole or in part, must be an 8-bit bitmap with a
// 256-entry table or a 24-bit one without, exactly the size its header gives, and must draw; a
// refusal must hold no bitmap and say why.
#include <cstdint>
#include <cstdlib>

#include "fuzz/draw_photo.h"
#include "fuzz/scratch_file.h"
#include "imaging/photo_limits.h"
#include "imaging/png_photo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFile file(".png");
  TPngPhoto photo;
  if (photo.Load(file.Write(data, size)) == 0) {
    if (photo.Data().HasDib() || photo.Reason().failure == PhotoFailure::kNone ||
        photo.Incomplete())
      std::abort();
    return 0;
  }
  const auto dib = photo.Data().Dib();
  const int bits = ReadLe16(dib.data() + bih::kBitCount);
  const std::size_t colours = photo.ColorCount();
  if (!((bits == 8 && colours == 256) || (bits == 24 && colours == 0)) ||
      dib.size() != 40 + 4 * colours +
                        PackedRowBytes(std::uint64_t(photo.Width()), std::uint32_t(bits)) *
                            std::size_t(photo.Height()))
    std::abort();
  DrawLoadedPhoto(photo);
  return 0;
}
