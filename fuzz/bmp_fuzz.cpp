// Loads any bytes as a BMP photo; whatever loads must be a complete bitmap in the drawing's
// layout (40-byte header, masks, colour table, rows bottom-up, all inside the block), and must
// draw.
#include <cstdint>
#include <cstdlib>

#include "fuzz/draw_photo.h"
#include "fuzz/scratch_file.h"
#include "imaging/bmp_layout.h"
#include "imaging/bmp_photo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFile file(".bmp");
  TBmpPhoto photo;
  if (photo.Load(file.Write(data, size)) == 0) {
    if (photo.Data().HasDib()) std::abort();
    return 0;
  }
  const auto dib = photo.Data().Dib();
  if (dib.size() != size - kBmpFileHeaderSize) std::abort();
  const BmpMeasure measure =
      MeasureBmp(dib, std::uint32_t(kBmpFileHeaderSize + PackedRowsOffset(dib)));
  if (measure.status != BmpStatus::kOk || !IsNormalBmp(measure.layout)) std::abort();
  DrawLoadedPhoto(photo);
  return 0;
}
