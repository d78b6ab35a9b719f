#include "imaging/gif_photo.h"

#include <cstdio>
#include <memory>

#include "imaging/gif_byte_reader.h"

namespace {
struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

int TGifPhoto::Load(const char* path) {
  if (data->HasDib()) ResetData();
  info = GifImageInfo();
  const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path, "rb"));
  if (!file) return 0;
  GifByteReader in(file.get());
  GifDecodeResult result = DecodeGif(in);
  info = result.info;
  if (result.status != GifStatus::kOk) return 0;
  data->AdoptDib(std::move(result.dib));
  return 1;
}
