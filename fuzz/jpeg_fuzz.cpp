// Loads any bytes as a JPEG photo; whatever loads must be an 8-bit, 256-colour bitmap whose
// width is a multiple of 4 and height even, all inside its block, and must draw.
#include <cstdint>
#include <cstdlib>

#include "fuzz/draw_photo.h"
#include "fuzz/scratch_file.h"
#include "imaging/jpeg_photo.h"

namespace {

// Pictures above this are skipped: decoding a claimed huge frame from a few bytes only costs
// time, which would starve the search of its speed.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t(1) << 20;

// The largest frame any start-of-frame marker in the bytes claims (the library takes the
// first valid one, which is among these).
std::uint64_t LargestClaimedFrame(const std::uint8_t* d, std::size_t n) {
  std::uint64_t largest = 0;
  for (std::size_t i = 0; i + 9 <= n; ++i) {
    const std::uint8_t m = d[i + 1];
    if (d[i] != 0xFF || m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) continue;
    const std::uint64_t height = std::uint64_t(d[i + 5]) << 8 | d[i + 6];
    const std::uint64_t width = std::uint64_t(d[i + 7]) << 8 | d[i + 8];
    if (width * height > largest) largest = width * height;
  }
  return largest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (LargestClaimedFrame(data, size) > kMaxFuzzPixels) return 0;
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
