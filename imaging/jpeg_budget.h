// What a JPEG file may cost to decode. A file of a kilobyte can claim a picture of hundreds
// of megapixels, or repeat its scans until each byte costs a pass over the picture; these
// rules refuse such files before (or while) the work is done, and keep every real photo.
#pragma once

#include <cstdint>

// Memory for the photo's bitmap and libjpeg's large buffers together; the library is told
// what the bitmap leaves over.
inline constexpr std::uint64_t kJpegMemoryBudget = std::uint64_t(512) << 20;

// Pictures up to this many pixels are decoded whatever the file's length.
inline constexpr std::uint64_t kJpegPixelsAnyLength = std::uint64_t(24) << 20;
// Beyond that, the file must hold at least a byte for every this many pixels (a 12000 x 8000
// photo 3 MB): a real photo holds far more (a camera writes 1 to 4 bits a pixel), while a file
// claiming a picture far too large for its data would cost seconds of decoding zeros.
inline constexpr std::uint64_t kJpegPixelsPerByte = 32;

// The sum over all scans of the 8 x 8 blocks each scan passes over. Real progressive files
// make about 10 passes over their blocks; this allows some 18 over a 12000 x 8000 photo.
inline constexpr std::uint64_t kJpegMaxScanBlocks = std::uint64_t(40) << 20;

// Whether a file of fileBytes bytes may be decoded as a width x height picture.
constexpr bool JpegFileCoversPicture(std::uint64_t fileBytes, std::uint32_t width,
                                     std::uint32_t height) {
  const std::uint64_t pixels = std::uint64_t(width) * height;
  return pixels <= kJpegPixelsAnyLength || fileBytes >= pixels / kJpegPixelsPerByte;
}

enum class JpegQuantisation { kTwoPass, kOnePass, kRefused };

// How the colours are reduced within the budget: two passes (the library's default, which
// keeps the whole colour picture) when it fits, else one pass over a fixed colour cube, else
// not at all. bitmap is the photo's 8-bit bitmap, coefficients the progressive decoder's
// coefficient buffer (0 for a sequential file), wholePicture the two-pass quantiser's buffer.
constexpr JpegQuantisation ChooseJpegQuantisation(std::uint64_t bitmap, std::uint64_t coefficients,
                                                  std::uint64_t wholePicture) {
  if (bitmap + coefficients + wholePicture <= kJpegMemoryBudget) return JpegQuantisation::kTwoPass;
  if (bitmap + coefficients <= kJpegMemoryBudget) return JpegQuantisation::kOnePass;
  return JpegQuantisation::kRefused;
}
