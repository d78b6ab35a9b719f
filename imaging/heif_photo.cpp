#include "imaging/heif_photo.h"

#include <cstring>
#include <memory>

#include <libheif/heif.h>

#include "imaging/pixel_rows.h"

namespace {

struct FreeContext {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct ReleaseHandle {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ReleaseImage {
  void operator()(heif_image* i) const { heif_image_release(i); }
};

// Copies width decoded red, green, blue (and alpha) samples into a row as the bitmap stores
// them, blue first.
void CopyRow(const std::uint8_t* rgb, std::uint8_t* out, int width, bool alpha) {
  const int step = alpha ? 4 : 3;
  for (int x = 0; x < width; ++x, rgb += step, out += step) {
    out[0] = rgb[2];
    out[1] = rgb[1];
    out[2] = rgb[0];
    if (alpha) out[3] = rgb[3];
  }
}

}  // namespace

int THeifPhoto::Load(const char* path) {
  if (data->HasDib()) ResetData();
  const std::unique_ptr<heif_context, FreeContext> context(heif_context_alloc());
  if (!context || heif_context_read_from_file(context.get(), path, nullptr).code != heif_error_Ok)
    return 0;
  heif_image_handle* primary = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
    return 0;
  const std::unique_ptr<heif_image_handle, ReleaseHandle> handle(primary);
  const int width = heif_image_handle_get_width(primary);
  const int height = heif_image_handle_get_height(primary);
  const bool alpha = heif_image_handle_has_alpha_channel(primary) != 0;
  PixelRows rows;
  if (width < 1 || height < 1 ||
      !rows.Create(std::uint32_t(width), std::uint32_t(height), 0, alpha, false))
    return 0;

  heif_image* decoded = nullptr;
  if (heif_decode_image(primary, &decoded, heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                        nullptr).code != heif_error_Ok)
    return 0;
  const std::unique_ptr<heif_image, ReleaseImage> image(decoded);
  int stride = 0;
  const std::uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
  if (!plane || heif_image_get_width(decoded, heif_channel_interleaved) != width ||
      heif_image_get_height(decoded, heif_channel_interleaved) != height ||
      heif_image_get_bits_per_pixel_range(decoded, heif_channel_interleaved) != 8)
    return 0;
  for (int y = 0; y < height; ++y) {
    CopyRow(plane + std::size_t(y) * std::size_t(stride), rows.Row(std::uint32_t(y)), width, alpha);
    rows.RowComplete(std::uint32_t(y));
  }
  data->AdoptDib(std::move(*rows.Take()).TakeBlock());
  return 1;
}
