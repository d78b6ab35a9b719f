// Loads any bytes as a PNG photo; whatever loads must be an 8-bit bitmap with a 256-entry table
// or a 24-bit one without, exactly the size its header gives, and must draw.
#include <cstdint>
#include <cstdlib>

#include "fuzz/draw_photo.h"
#include "fuzz/scratch_file.h"
#include "imaging/photo_limits.h"
#include "imaging/png_photo.h"

namespace {

constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t(1) << 20;

std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The header chunk comes first: a claimed huge picture would only cost time.
  if (size >= 24 && std::uint64_t(Be32(data + 16)) * Be32(data + 20) > kMaxFuzzPixels) return 0;
  static const ScratchFile file(".png");
  TPngPhoto photo;
  if (photo.Load(file.Write(data, size)) == 0) {
    if (photo.Data().HasDib()) std::abort();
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
