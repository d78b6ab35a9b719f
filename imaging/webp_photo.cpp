#include "imaging/webp_photo.h"

#include <fstream>
#include <iterator>
#include <vector>

#include <webp/decode.h>

#include "imaging/photo_limits.h"
#include "imaging/pixel_rows.h"

namespace {

// The file's bytes, or nothing when it cannot be read or is larger than any photo's bitmap.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0 || !BitmapBytesWithinLimits(std::uint64_t(size))) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

// Decodes into the rows of the bitmap (or the alpha buffer), flipped so that the top row lands
// last, as a bottom-up bitmap wants it.
bool DecodeInto(const std::vector<std::uint8_t>& bytes, WebPDecoderConfig& config,
                PixelRows& rows, std::uint32_t width, std::uint32_t height, bool alpha) {
  const std::size_t stride = alpha ? std::size_t(width) * 4 : rows.BitmapStride();
  config.output.colorspace = alpha ? MODE_BGRA : MODE_BGR;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = alpha ? rows.Row(0) : rows.Row(height - 1);
  config.output.u.RGBA.stride = int(stride);
  config.output.u.RGBA.size = stride * height;
  config.options.flip = alpha ? 0 : 1;
  const bool decoded = WebPDecode(bytes.data(), bytes.size(), &config) == VP8_STATUS_OK;
  WebPFreeDecBuffer(&config.output);
  if (!decoded) return false;
  if (alpha) {
    for (std::uint32_t y = 0; y < height; ++y) rows.RowComplete(y);
  }
  return true;
}

}  // namespace

int TWebpPhoto::Load(const char* path) {
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return 0;
  if (data->HasDib()) ResetData();

  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config) ||
      WebPGetFeatures(bytes->data(), bytes->size(), &config.input) != VP8_STATUS_OK ||
      config.input.has_animation)
    return 0;
  const auto width = std::uint32_t(config.input.width);
  const auto height = std::uint32_t(config.input.height);
  const bool alpha = config.input.has_alpha != 0;
  PixelRows rows;
  if (!rows.Create(width, height, 0, alpha, true) ||
      !DecodeInto(*bytes, config, rows, width, height, alpha))
    return 0;
  data->AdoptDib(std::move(*rows.Take()).TakeBlock());
  return 1;
}
