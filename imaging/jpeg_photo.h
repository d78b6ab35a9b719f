// The photo of a JPEG file: decompressed by libjpeg with colour quantisation into an 8-bit
// bitmap of 256 colours, whose width is rounded up to a multiple of 4 and height to an even
// number, the added column and row of colour index 0; or, in full colour, into a 24-bit bitmap
// of the picture's own size. Turned upright by its EXIF orientation unless told otherwise.
#pragma once

#include <cstdint>
#include <optional>

#include "imaging/dib_image.h"
#include "imaging/photo.h"

struct JpegBitmapSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const JpegBitmapSize&, const JpegBitmapSize&) = default;
};

// The bitmap's size for a picture of width x height.
constexpr JpegBitmapSize JpegBitmapSizeFor(std::uint32_t width, std::uint32_t height) {
  return {width + (4 - width % 4) % 4, height + height % 2};
}

class TJpegPhoto : public TPhoto {
 public:
  ~TJpegPhoto() override;

  // Reads the file; 1 on success, 0 when it cannot be opened, is no JPEG the library can
  // decode, or is beyond the photo limits (Reason says which). A file that ends early or breaks
  // off loads with what was decoded and is marked incomplete.
  int Load(const char* path) override;

  // The image holding the bitmap, once a load has begun.
  const std::optional<DibImage>& JpegImage() const { return jpegImage; }

 private:
  std::optional<DibImage> jpegImage;
};
