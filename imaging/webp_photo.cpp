#include "imaging/webp_photo.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "imaging/decode_budget.h"
#include "imaging/photo_file.h"
#include "imaging/pixel_rows.h"

namespace {

// What libwebp itself holds while it decodes a picture: a lossless one is decoded whole into
// 32-bit pixels before it is handed out; a lossy one keeps a few rows of macroblocks, and its
// alpha plane (with the lossless decoder's bytes for it) in full.
constexpr std::uint64_t kLibwebpRowBytes = 64;
std::uint64_t LibwebpDecodeBytes(const WebPBitstreamFeatures& features) {
  const std::uint64_t pixels = std::uint64_t(features.width) * std::uint64_t(features.height);
  const std::uint64_t rows = std::uint64_t(features.width) * kLibwebpRowBytes;
  if (features.format == 2) return 4 * pixels + rows;
  return (features.has_alpha ? 2 * pixels : 0) + rows;
}

// An animation decoder keeps the whole canvas twice (the frame shown and the one before it).
constexpr std::uint64_t kAnimationCanvasCopies = 2;

struct DeleteDecoder {
  void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};
struct DeleteAnimDecoder {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// The file's bytes, or nothing when it cannot be read or is larger than any photo's bitmap.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const char* path) {
  std::uint64_t length = 0;
  const PhotoFile file = OpenPhotoFile(path, length);
  if (!file || !BitmapBytesWithinLimits(length)) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return std::nullopt;
  return bytes;
}

// Decodes into the rows of the bitmap (or the alpha buffer), flipped so that the top row lands
// last, as a bottom-up bitmap wants it. kNone when every row came, kIncomplete when the data
// ended or broke off after some rows (those with alpha that came are composed), else kDamaged.
PhotoReason DecodeInto(const std::vector<std::uint8_t>& bytes, WebPDecoderConfig& config,
                       PixelRows& rows, std::uint32_t width, std::uint32_t height, bool alpha) {
  const std::size_t stride = alpha ? std::size_t(width) * 4 : rows.BitmapStride();
  config.output.colorspace = alpha ? MODE_BGRA : MODE_BGR;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = alpha ? rows.Row(0) : rows.Row(height - 1);
  config.output.u.RGBA.stride = int(stride);
  config.output.u.RGBA.size = stride * height;
  config.options.flip = alpha ? 0 : 1;
  const std::unique_ptr<WebPIDecoder, DeleteDecoder> decoder(WebPIDecode(nullptr, 0, &config));
  if (!decoder) return {PhotoFailure::kTooLargeForMemory};
  const VP8StatusCode status = WebPIUpdate(decoder.get(), bytes.data(), bytes.size());
  int lastRow = 0;
  if (status != VP8_STATUS_OK &&
      !WebPIDecGetRGB(decoder.get(), &lastRow, nullptr, nullptr, nullptr))
    lastRow = 0;
  const std::uint32_t decoded = status == VP8_STATUS_OK ? height : std::uint32_t(lastRow);
  if (alpha) {
    for (std::uint32_t y = 0; y < decoded; ++y) rows.RowComplete(y);
  }
  WebPFreeDecBuffer(&config.output);
  if (status == VP8_STATUS_OK) return {};
  if (decoded == 0) return {PhotoFailure::kDamaged};
  return {PhotoFailure::kIncomplete};
}

// The first frame of an animation, as the canvas shows it (the canvas's own size, with what
// the frame leaves transparent over the background).
PhotoReason DecodeFirstFrame(const std::vector<std::uint8_t>& bytes, PixelRows& rows,
                             std::uint64_t fileBytes) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return {PhotoFailure::kUnsupported};
  options.color_mode = MODE_BGRA;
  options.use_threads = 0;
  const WebPData data{bytes.data(), bytes.size()};
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  {
    // The demuxer reads only the chunk headers: the canvas size is known before any decoding.
    WebPDemuxer* demux = WebPDemux(&data);
    if (!demux) return {PhotoFailure::kDamaged};
    width = WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH);
    height = WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
    WebPDemuxDelete(demux);
  }
  if (width == 0 || height == 0) return {PhotoFailure::kDamaged};
  if (!FileCoversPicture(kWebpCover, fileBytes, width, height))
    return {PhotoFailure::kTooLargeForFile};
  const std::uint64_t pixels = std::uint64_t(width) * height;
  // The canvases, and a lossless frame's own decoding as large as the canvas at most.
  const std::uint64_t held = fileBytes + (4 * kAnimationCanvasCopies + 4) * pixels;
  if (!rows.Create(width, height, 0, true, false, held)) return {PhotoFailure::kTooLargeForMemory};

  const std::unique_ptr<WebPAnimDecoder, DeleteAnimDecoder> decoder(
      WebPAnimDecoderNew(&data, &options));
  if (!decoder) return {PhotoFailure::kDamaged};
  std::uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || !canvas)
    return {PhotoFailure::kDamaged};
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* from = canvas + std::size_t(y) * width * 4;
    std::copy(from, from + std::size_t(width) * 4, rows.Row(y));
    rows.RowComplete(y);
  }
  return {};
}

}  // namespace

int TWebpPhoto::Load(const char* path) {
  ClearReason();
  if (data->HasDib()) ResetData();
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return Refuse(PhotoFailure::kCannotOpen);

  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return Refuse(PhotoFailure::kTooLargeForMemory);
  const VP8StatusCode features = WebPGetFeatures(bytes->data(), bytes->size(), &config.input);
  if (features == VP8_STATUS_NOT_ENOUGH_DATA) return Refuse(PhotoFailure::kDamaged);
  if (features != VP8_STATUS_OK) return Refuse(PhotoFailure::kNotAPhoto);
  PixelRows rows;
  rows.ComposeOverWhite(options.overWhite);
  PhotoReason decoded;
  if (config.input.has_animation) {
    decoded = DecodeFirstFrame(*bytes, rows, bytes->size());
  } else {
    const auto width = std::uint32_t(config.input.width);
    const auto height = std::uint32_t(config.input.height);
    const bool alpha = config.input.has_alpha != 0;
    if (!FileCoversPicture(kWebpCover, bytes->size(), width, height))
      return Refuse(PhotoFailure::kTooLargeForFile);
    const std::uint64_t held = bytes->size() + LibwebpDecodeBytes(config.input);
    if (!rows.Create(width, height, 0, alpha, true, held))
      return Refuse(PhotoFailure::kTooLargeForMemory);
    decoded = DecodeInto(*bytes, config, rows, width, height, alpha);
  }
  if (decoded.failure != PhotoFailure::kNone && decoded.failure != PhotoFailure::kIncomplete)
    return Refuse(decoded.failure, decoded.byte);
  transparent = rows.Composed();
  data->AdoptDib(std::move(*rows.Take()).TakeBlock());
  reason = decoded;
  return 1;
}
