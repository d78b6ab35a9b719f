#include "imaging/gif_photo.h"

#include <cstdio>
#include <memory>

#include "imaging/gif_byte_reader.h"

namespace {

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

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
  const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path, "rb"));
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
