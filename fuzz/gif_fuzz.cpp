// Decodes any bytes as a GIF, from memory and streamed through a small window the input
// chooses, within the real bitmap limit; both must agree, and whatever decodes must be a
// complete 8-bit bitmap of the image's size in the drawing's layout, which must draw.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>

#include "fuzz/draw_photo.h"
#include "imaging/gif_byte_reader.h"
#include "imaging/gif_decoder.h"
#include "imaging/photo.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckBitmap(const GifDecodeResult& r) {
  if (r.status != GifStatus::kOk) {
    Check(r.dib.Empty());
    return;
  }
  const GifImageInfo& info = r.info;
  const std::size_t stride = (std::size_t(info.width) + 3) / 4 * 4;
  const auto dib = r.dib.Bytes();
  Check(info.width > 0 && info.height > 0);
  Check(dib.size() == bih::kSize + 4 * 256 + stride * info.height);
  Check(dib.size() <= kMaxBitmapBytes);
  Check(ReadLe32(dib.data()) == bih::kSize);
  Check(ReadLe32(dib.data() + bih::kWidth) == info.width);
  Check(ReadLe32(dib.data() + bih::kHeight) == info.height);
  Check(ReadLe16(dib.data() + bih::kBitCount) == 8);
  Check(ReadLe32(dib.data() + bih::kSizeImage) == stride * info.height);
  Check(ColorCountOf(dib) == 256);
  Check(info.minCodeSize >= 2 && info.minCodeSize <= 8);
  Check(info.pixelsDecoded <= std::uint32_t(info.width) * info.height);
  Check(info.pixelsDecoded > 0 || !info.truncated);
  const std::uint8_t* rows = dib.data() + bih::kSize + 4 * 256;
  for (std::size_t row = 0; row < info.height; ++row)
    for (std::size_t x = info.width; x < stride; ++x) Check(rows[row * stride + x] == 0);
}

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// What the streamed decoding must agree with; the first bitmap is gone by then, so that a
// picture at the limit is held only once.
struct DecodedSummary {
  GifStatus status;
  std::uint32_t pixelsDecoded;
  std::size_t bitmapBytes;
  std::size_t bitmapHash;
};

std::size_t HashOf(const DibBlock& dib) {
  return std::hash<std::string_view>()(
      std::string_view(reinterpret_cast<const char*>(dib.Data()), dib.Size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DecodedSummary first{};
  {
    GifDecodeResult inMemory = DecodeGif({data, size});
    CheckBitmap(inMemory);
    first = {inMemory.status, inMemory.info.pixelsDecoded, inMemory.dib.Size(),
             inMemory.dib.Empty() ? 0 : HashOf(inMemory.dib)};
    if (!inMemory.dib.Empty()) {
      DecodedPhoto photo(std::move(inMemory.dib));
      DrawLoadedPhoto(photo);
    }
  }

  if (size == 0) return 0;
  // The last byte picks the window; GIF data rarely ends on anything but the trailer.
  const std::size_t window = 1 + data[size - 1] % 64;
  const std::unique_ptr<std::FILE, CloseFile> file(
      fmemopen(const_cast<std::uint8_t*>(data), size, "rb"));
  Check(file != nullptr);
  GifByteReader streamed(file.get(), window);
  const GifDecodeResult fromFile = DecodeGif(streamed);
  Check(fromFile.status == first.status);
  Check(fromFile.info.pixelsDecoded == first.pixelsDecoded);
  Check(fromFile.dib.Size() == first.bitmapBytes);
  Check(fromFile.dib.Empty() || HashOf(fromFile.dib) == first.bitmapHash);
  return 0;
}
