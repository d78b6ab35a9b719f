// Loads any bytes as a HEIF photo, at any size the reader's own budget lets through (the run's
// memory limit is the check); whatever loads must be a 24-bit bitmap of the size libheif gives
// the primary image, and must draw; a refusal must hold no bitmap and say why.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <libheif/heif.h>

#include "fuzz/draw_photo.h"
#include "fuzz/scratch_file.h"
#include "imaging/heif_photo.h"
#include "imaging/photo_limits.h"

namespace {

struct FreeContext {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct ReleaseHandle {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};

// The primary image's size as libheif reads it from the bytes, or 0 x 0.
std::pair<int, int> PrimarySize(const std::uint8_t* data, std::size_t size) {
  const std::unique_ptr<heif_context, FreeContext> context(heif_context_alloc());
  heif_image_handle* primary = nullptr;
  if (!context ||
      heif_context_read_from_memory_without_copy(context.get(), data, size, nullptr).code !=
          heif_error_Ok ||
      heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
    return {0, 0};
  const std::unique_ptr<heif_image_handle, ReleaseHandle> handle(primary);
  return {heif_image_handle_get_width(primary), heif_image_handle_get_height(primary)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFile file(".heic");
  THeifPhoto photo;
  if (photo.Load(file.Write(data, size)) == 0) {
    if (photo.Data().HasDib() || photo.Reason().failure == PhotoFailure::kNone) std::abort();
    return 0;
  }
  const auto [width, height] = PrimarySize(data, size);
  if (photo.Width() != width || photo.Height() != height || photo.ColorCount() != 0 ||
      photo.Data().Dib().size() != 40 + PackedRowBytes(std::uint64_t(width), 24) * std::size_t(height))
    std::abort();
  DrawLoadedPhoto(photo);
  return 0;
}
