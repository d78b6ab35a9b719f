#include "imaging/jpeg_photo.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "imaging/jpeg_decompress.h"
#include "imaging/orientation.h"
#include "imaging/photo_limits.h"

namespace {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// Builds the photo's bitmap from what the decompressor delivers: rows bottom-up, the picture's
// rows first, so an added row stays on top; turned upright by the picture's orientation.
class JpegImageBuilder : public JpegSink {
 public:
  JpegImageBuilder(std::optional<DibImage>& image, bool fullColour)
      : image_(image), pixelBytes_(fullColour ? 3 : 1) {}

  bool Begin(std::uint32_t width, std::uint32_t height, int orientation,
             int reduction) override {
    if (!PhotoSidesWithinLimits(width, height)) return false;
    reduction_ = reduction;
    orientation_ = orientation;
    width_ = width;
    height_ = height;
    const bool swap = OrientationSwapsSides(orientation);
    const std::uint32_t shownWidth = swap ? height : width;
    shownHeight_ = swap ? width : height;
    if (pixelBytes_ == 3) {
      // A full-colour bitmap keeps the picture's own size: nothing of the 256-colour image's
      // rounding is needed there.
      image_ = DibImage::Create(int(shownWidth), int(shownHeight_), 0);
    } else {
      const JpegBitmapSize size = JpegBitmapSizeFor(shownWidth, shownHeight_);
      image_ = DibImage::Create(int(size.width), int(size.height), 256);
    }
    return image_.has_value();
  }
  void SetColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) override {
    image_->SetColor(index, red, green, blue);
  }
  void PutRow(std::uint32_t row, const std::uint8_t* samples, std::uint32_t width) override {
    // The image is zero-filled, so the padding columns already hold index 0.
    if (orientation_ == kOrientationNormal) {
      std::memcpy(RowStart(row), samples, std::size_t(width) * pixelBytes_);
      return;
    }
    for (std::uint32_t x = 0; x < width; ++x, samples += pixelBytes_) {
      const OrientedPoint to = OrientedPosition(orientation_, x, row, width_, height_);
      std::memcpy(RowStart(to.y) + std::size_t(to.x) * pixelBytes_, samples, pixelBytes_);
    }
  }

  void FileSize(std::uint32_t width, std::uint32_t height) override {
    fileWidth_ = width;
    fileHeight_ = height;
  }

  int Reduction() const { return reduction_; }
  // The file's picture as shown.
  Size ShownFileSize() const {
    const bool swap = OrientationSwapsSides(orientation_);
    return {int(swap ? fileHeight_ : fileWidth_), int(swap ? fileWidth_ : fileHeight_)};
  }

 private:
  std::uint8_t* RowStart(std::uint32_t shownRow) {
    return image_->Bits() + image_->Stride() * (shownHeight_ - 1 - shownRow);
  }

  std::optional<DibImage>& image_;
  std::size_t pixelBytes_;
  int reduction_ = 1;
  int orientation_ = kOrientationNormal;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t shownHeight_ = 0;
  std::uint32_t fileWidth_ = 0;
  std::uint32_t fileHeight_ = 0;
};

}  // namespace

TJpegPhoto::~TJpegPhoto() {
  // The image data may be shared and outlive this photo; neither it nor the device bitmap that
  // views it may keep pointing into the image that is destroyed with it.
  data->deviceBitmap.reset();
  data->BorrowDib({});
}

int TJpegPhoto::Load(const char* path) {
  ClearReason();
  const File file(std::fopen(path, "rb"));
  if (!file) return Refuse(PhotoFailure::kCannotOpen);
  // A second load starts from new image data, so no palette or device bitmap made from the
  // previous picture survives.
  if (data->HasDib()) ResetData();
  jpegImage.reset();
  reduction = 1;
  pictureSize = {};

  JpegImageBuilder builder(jpegImage, options.fullColour);
  // A photo fitted to a frame is ours to quantise; the full size stays the library's own. Every
  // pixel decoded is one more to quantise, so ours are shrunk to the size they are drawn at
  // first; the pictures the library quantises are decoded at any eighth that covers the frame
  // (full colour keeps the halvings, which the library decodes faster).
  const bool fitted = options.fitFrame.cx > 0 && options.fitFrame.cy > 0;
  const JpegOutput output{.fullColour = options.fullColour,
                          .readOrientation = options.upright,
                          .coverWidth = std::uint32_t(options.fitFrame.cx),
                          .coverHeight = std::uint32_t(options.fitFrame.cy),
                          .inEighths = options.inEighths || (fitted && !options.fullColour),
                          .ownQuantiser = fitted,
                          .keepProportions = options.keepProportions,
                          .smooth = options.smoothScaling};
  const PhotoReason result = DecompressJpeg(file.get(), builder, output);
  if (result.failure != PhotoFailure::kNone && result.failure != PhotoFailure::kIncomplete) {
    jpegImage.reset();
    return Refuse(result.failure, result.byte);
  }
  if (result.failure == PhotoFailure::kIncomplete) MarkIncomplete(result.byte);
  reduction = builder.Reduction();
  if (reduction != 1) pictureSize = builder.ShownFileSize();
  data->BorrowDib(jpegImage->Bytes());
  return 1;
}
