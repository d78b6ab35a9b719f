/*
 * Turns a PNG file into the photo's bitmap. Load opens the file and runs DecodePng with a sink
 * that forwards each call to a PixelRows, then moves the finished bitmap into data. Failures
 * before that point leave through Refuse, so the new bitmap is adopted only once decoding has
 * given rows.
 */
#include "imaging/png_photo.h"

#include <cstdio>
#include <memory>

#include "imaging/photo_file.h"
#include "imaging/png_decode.h"
#include "imaging/pixel_rows.h"

namespace {

class PngImageBuilder : public PngSink {
 public:
  explicit PngImageBuilder(bool overWhite) { rows_.ComposeOverWhite(overWhite); }
  bool Begin(std::uint32_t width, std::uint32_t height, PngPixels pixels,
             bool interlaced) override {
    const bool alpha = pixels == PngPixels::kBgra;
    const int colours = pixels == PngPixels::kIndexed || pixels == PngPixels::kGrey ? 256 : 0;
    if (!rows_.Create(width, height, colours, alpha, interlaced)) return false;
    // The decoder sends colours for kIndexed only, so the grey table is filled here: entry i is
    // the grey level i, and a sample of 128 shows as 128, 128, 128.
    if (pixels == PngPixels::kGrey) {
      for (int i = 0; i < 256; ++i) rows_.SetColor(i, std::uint8_t(i), std::uint8_t(i), std::uint8_t(i));
    }
    return true;
  }
  void SetColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                std::uint8_t alpha) override {
    rows_.SetColor(index, red, green, blue, alpha);
  }
  std::uint8_t* Row(std::uint32_t y) override { return rows_.Row(y); }
  void RowComplete(std::uint32_t y) override { rows_.RowComplete(y); }

  PixelRows& Rows() { return rows_; }

 private:
  PixelRows rows_;
};

}  // namespace

int TPngPhoto::Load(const char* path) {
  ClearReason();
  if (data->HasDib()) ResetData();
  std::uint64_t length = 0;
  const PhotoFile file = OpenPhotoFile(path, length);
  if (!file) return Refuse(PhotoFailure::kCannotOpen);
  PngImageBuilder builder(options.overWhite);
  const PhotoReason decoded = DecodePng(file.get(), length, builder);
  // An incomplete picture is still adopted; reason then keeps kIncomplete and the byte position
  // while Load returns 1.
  if (decoded.failure != PhotoFailure::kNone && decoded.failure != PhotoFailure::kIncomplete)
    return Refuse(decoded.failure, decoded.byte);
  transparent = builder.Rows().Composed();
  std::optional<DibImage> image = builder.Rows().Take();
  data->AdoptDib(std::move(*image).TakeBlock());
  reason = decoded;
  return 1;
}
