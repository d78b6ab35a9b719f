#include "imaging/heif_photo.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>

#include <libheif/heif.h>

#include "imaging/decode_budget.h"
#include "imaging/pixel_rows.h"

namespace {

// The longest side any image item of a file may have: wide enough for phone panoramas, small
// enough that no item libheif decodes outgrows the memory a decode may hold.
constexpr int kHeifItemSideLimit = 16384;

struct FreeContext {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct ReleaseHandle {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ReleaseImage {
  void operator()(heif_image* i) const { heif_image_release(i); }
};

// The failure a libheif error stands for.
PhotoFailure FailureOf(const heif_error& error) {
  switch (error.code) {
    case heif_error_Input_does_not_exist: return PhotoFailure::kCannotOpen;
    case heif_error_Unsupported_filetype: return PhotoFailure::kNotAPhoto;
    case heif_error_Invalid_input:
      return error.subcode == heif_suberror_No_ftyp_box ? PhotoFailure::kNotAPhoto
                                                        : PhotoFailure::kDamaged;
    case heif_error_Unsupported_feature:
    case heif_error_Decoder_plugin_error: return PhotoFailure::kUnsupported;
    case heif_error_Memory_allocation_error: return PhotoFailure::kTooLargeForMemory;
    default: return PhotoFailure::kDamaged;
  }
}

// What libheif and its HEVC decoder hold while they decode a picture of this many pixels: the
// decoder's pictures and libheif's copy of them in YCbCr 4:2:0, the interleaved RGB(A) picture
// handed out, and an alpha picture decoded beside the colour one.
std::uint64_t LibheifDecodeBytes(std::uint64_t pixels, int lumaBits, bool alpha) {
  const std::uint64_t sample = lumaBits > 8 ? 2 : 1;
  return pixels * (9 * sample / 2 + 4 + (alpha ? 3 * sample : 0));
}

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
  ClearReason();
  if (data->HasDib()) ResetData();
  struct stat status {};
  if (::stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return Refuse(PhotoFailure::kCannotOpen);
  const std::unique_ptr<heif_context, FreeContext> context(heif_context_alloc());
  if (!context) return Refuse(PhotoFailure::kTooLargeForMemory);
  // libheif decodes an item at the size its own boxes give, which a small file can set far beyond
  // the primary image checked below; this bounds every item's sides before anything is decoded.
  heif_context_set_maximum_image_size_limit(context.get(), kHeifItemSideLimit);
  if (const heif_error read = heif_context_read_from_file(context.get(), path, nullptr);
      read.code != heif_error_Ok)
    return Refuse(FailureOf(read));
  heif_image_handle* primary = nullptr;
  if (const heif_error got = heif_context_get_primary_image_handle(context.get(), &primary);
      got.code != heif_error_Ok)
    return Refuse(FailureOf(got));
  const std::unique_ptr<heif_image_handle, ReleaseHandle> handle(primary);
  const int width = heif_image_handle_get_width(primary);
  const int height = heif_image_handle_get_height(primary);
  const bool alpha = heif_image_handle_has_alpha_channel(primary) != 0;
  if (width < 1 || height < 1) return Refuse(PhotoFailure::kDamaged);
  if (!FileCoversPicture(kHeifCover, std::uint64_t(status.st_size), std::uint64_t(width),
                         std::uint64_t(height)))
    return Refuse(PhotoFailure::kTooLargeForFile);
  const std::uint64_t held =
      LibheifDecodeBytes(std::uint64_t(width) * std::uint64_t(height),
                         heif_image_handle_get_luma_bits_per_pixel(primary), alpha);
  PixelRows rows;
  rows.ComposeOverWhite(options.overWhite);
  if (!rows.Create(std::uint32_t(width), std::uint32_t(height), 0, alpha, false, held))
    return Refuse(PhotoFailure::kTooLargeForMemory);

  heif_image* decoded = nullptr;
  if (const heif_error done = heif_decode_image(
          primary, &decoded, heif_colorspace_RGB,
          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
      done.code != heif_error_Ok)
    return Refuse(FailureOf(done));
  const std::unique_ptr<heif_image, ReleaseImage> image(decoded);
  int stride = 0;
  const std::uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
  if (!plane || heif_image_get_width(decoded, heif_channel_interleaved) != width ||
      heif_image_get_height(decoded, heif_channel_interleaved) != height ||
      heif_image_get_bits_per_pixel_range(decoded, heif_channel_interleaved) != 8)
    return Refuse(PhotoFailure::kUnsupported);
  for (int y = 0; y < height; ++y) {
    CopyRow(plane + std::size_t(y) * std::size_t(stride), rows.Row(std::uint32_t(y)), width, alpha);
    rows.RowComplete(std::uint32_t(y));
  }
  transparent = rows.Composed();
  data->AdoptDib(std::move(*rows.Take()).TakeBlock());
  return 1;
}
