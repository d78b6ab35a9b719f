#include "imaging/jpeg_photo.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "imaging/jpeg_decompress.h"
#include "imaging/photo_limits.h"

namespace {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// Builds the photo's bitmap from what the decompressor delivers: rows bottom-up, the picture's
// rows first, so an added row stays on top.
class JpegImageBuilder : public QuantisedJpegSink {
 public:
  explicit JpegImageBuilder(std::optional<DibImage>& image) : image_(image) {}

  bool Begin(std::uint32_t width, std::uint32_t height) override {
    if (!PhotoSidesWithinLimits(width, height)) return false;
    const JpegBitmapSize size = JpegBitmapSizeFor(width, height);
    image_ = DibImage::Create(int(size.width), int(size.height), 256);
    height_ = height;
    return image_.has_value();
  }
  void SetColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) override {
    image_->SetColor(index, red, green, blue);
  }
  void PutRow(std::uint32_t row, const std::uint8_t* indices, std::uint32_t width) override {
    // The image is zero-filled, so the padding columns already hold index 0.
    std::memcpy(image_->Bits() + image_->Stride() * (height_ - 1 - row), indices, width);
  }

 private:
  std::optional<DibImage>& image_;
  std::uint32_t height_ = 0;
};

}  // namespace

TJpegPhoto::~TJpegPhoto() {
  // The image data may be shared and outlive this photo; neither it nor the device bitmap that
  // views it may keep pointing into the image that is destroyed with it.
  data->deviceBitmap.reset();
  data->BorrowDib({});
}

int TJpegPhoto::Load(const char* path) {
  const File file(std::fopen(path, "rb"));
  if (!file) return 0;
  // A second load starts from new image data, so no palette or device bitmap made from the
  // previous picture survives.
  if (data->HasDib()) ResetData();
  jpegImage.reset();

  JpegImageBuilder builder(jpegImage);
  if (!DecompressQuantisedJpeg(file.get(), builder)) {
    jpegImage.reset();
    return 0;
  }
  data->BorrowDib(jpegImage->Bytes());
  return 1;
}
