#include "imaging/gif_photo.h"

#include "imaging/gif_byte_reader.h"
#include "imaging/photo_file.h"

namespace {

// Why a GIF could not be shown; one that ends before any pixel counts as damaged.
PhotoFailure GifFailure(GifStatus status) {
  switch (status) {
    case GifStatus::kOk: return PhotoFailure::kNone;
    case GifStatus::kNotGif: return PhotoFailure::kNotAPhoto;
    case GifStatus::kTooLarge: return PhotoFailure::kTooLargeForMemory;
    default: return PhotoFailure::kDamaged;
  }
}

}  // namespace

int TGifPhoto::Load(const char* path) {
  ClearReason();
  if (data->HasDib()) ResetData();
  info = GifImageInfo();
  std::uint64_t length = 0;
  const PhotoFile file = OpenPhotoFile(path, length);
  if (!file) return Refuse(PhotoFailure::kCannotOpen);
  GifByteReader in(file.get());
  GifDecodeResult result = DecodeGif(in);
  info = result.info;
  if (result.status != GifStatus::kOk) return Refuse(GifFailure(result.status));
  data->AdoptDib(std::move(result.dib));
  // What was decoded is shown, the rest of the picture as colour 0.
  if (info.truncated || info.pixelsDecoded < std::uint32_t(info.width) * info.height)
    MarkIncomplete();
  return 1;
}
