// Making a photo's palette and device bitmap, and drawing it fitted, in its original form and
// on the printer.
#include "imaging/photo_drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/photo.h"
#include "imaging/photo_fitting.h"
#include "imaging/smooth_scale.h"
#include "platform/drawing/drawing_context.h"
#include "platform/drawing/packed_dib.h"

namespace {

bool paletteMemoryFails = false;

constexpr int kOriginalForm = 2;
constexpr std::uint16_t kPaletteVersion = 0x300;

// The palette's description (version, entry count, then red, green, blue, flags per entry)
// in a block of its own, as the display driver is handed it.
DibBlock AllocatePaletteDescription(std::size_t entries) {
  if (paletteMemoryFails) return {};
  return DibBlock::Allocate(8 + 4 * entries);
}

// The photo's palette, selected into a context for the lifetime of the guard when it has one.
class SelectedPalette {
 public:
  SelectedPalette(DrawingContext& dc, const Palette* palette) : dc_(dc), active_(palette != nullptr) {
    if (!active_) return;
    previous_ = dc_.SelectPalette(palette, false);
    dc_.RealizePalette();
  }
  ~SelectedPalette() {
    if (!active_) return;
    dc_.SelectPalette(previous_, false);
    dc_.RealizePalette();
  }
  SelectedPalette(const SelectedPalette&) = delete;
  SelectedPalette& operator=(const SelectedPalette&) = delete;

 private:
  DrawingContext& dc_;
  bool active_;
  const Palette* previous_ = nullptr;
};

// The photo's smooth copy for drawing source at size, made when the kept one is for another.
const DibBlock& SmoothCopy(TPhotoDC& data, const Rect& source, Size size) {
  TPhotoDC::ScaledCopy& copy = data.smoothCopy;
  if (copy.dib.Empty() || copy.source != source || copy.size.cx != size.cx ||
      copy.size.cy != size.cy) {
    copy = {SmoothScaledDib(data.Dib(), source, size.cx, size.cy), source, size};
  }
  return copy.dib;
}

}  // namespace

ScopedPaletteMemoryFailure::ScopedPaletteMemoryFailure() : previous_(paletteMemoryFails) {
  paletteMemoryFails = true;
}
ScopedPaletteMemoryFailure::~ScopedPaletteMemoryFailure() { paletteMemoryFails = previous_; }

int TPhoto::MakePalette() {
  const auto dib = data->Dib();
  if (dib.empty()) return 0;
  const std::size_t count = ColorCount();
  if (count == 0) return 1;
  DibBlock description = AllocatePaletteDescription(count);
  if (description.Empty()) return 0;

  std::uint8_t* block = description.Data();
  WriteLe16(block, kPaletteVersion);
  WriteLe16(block + 2, std::uint16_t(count));
  // Entries the bitmap's block is too short to hold stay black.
  const std::size_t table = DibColorTableOffset(dib);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = table + 4 * i;
    if (at + 4 > dib.size()) break;
    std::uint8_t* entry = block + 4 + 4 * i;
    entry[0] = dib[at + 2];
    entry[1] = dib[at + 1];
    entry[2] = dib[at];
  }

  std::vector<PaletteEntry> entries(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = block + 4 + 4 * i;
    entries[i] = {entry[0], entry[1], entry[2], entry[3]};
  }
  data->palette = std::make_unique<Palette>(std::move(entries));
  return 1;
}

void TPhoto::MakeDeviceBitmap(DrawingContext& dc) {
  if (!data->HasDib()) return;
  const SelectedPalette selected(dc, data->palette.get());
  data->deviceBitmap = dc.CreateDIBitmap(data->Dib());
}

PhotoDrawing TPhoto::Draw(DrawingContext& dc, int srcX, int srcY, int left, int top, int right,
                          int bottom, int format, std::uint32_t rasterOp) {
  PhotoDrawing result = PhotoDrawing::kDrawn;
  if (data->HasDib()) {
    if (!data->palette && ColorCount() > 0 && MakePalette() == 0)
      result = PhotoDrawing::kNoPaletteMemory;
    if (!data->deviceBitmap) MakeDeviceBitmap(dc);
  }
  const DibSize size = DibPictureSize(data->Dib());
  if (right == 0) right = size.width;
  if (bottom == 0) bottom = size.height;

  if (format == kOriginalForm) {
    if (!data->deviceBitmap) return result;
    dc.BitBlt(Rect{left, top, right, bottom}, *data->deviceBitmap, Point{srcX, srcY}, rasterOp);
    return result;
  }
  if (!data->HasDib()) return result;
  const SelectedPalette selected(dc, data->palette.get());
  dc.SetStretchBltMode(kColorOnColor);
  const Rect source{srcX, srcY, size.width, size.height};
  Rect dest{left, top, right, bottom};
  if (options.keepProportions) dest = FitKeepingProportions(source.Width(), source.Height(), dest);
  // On a scaled screen the smooth copy is made for the device's own pixels, so that it is not
  // doubled after smoothing.
  const double ratio = std::max(1.0, dc.DevicePixelRatio());
  const Size pixels{int(std::lround(dest.Width() * ratio)), int(std::lround(dest.Height() * ratio))};
  const bool resized = pixels.cx != source.Width() || pixels.cy != source.Height();
  if (options.smoothScaling && resized && !dest.IsEmpty()) {
    const DibBlock& smooth = SmoothCopy(*data, source, pixels);
    if (!smooth.Empty()) {
      dc.StretchDIBits(dest, Rect{0, 0, pixels.cx, pixels.cy}, smooth.Bytes(), rasterOp);
      return result;
    }
  }
  dc.StretchDIBits(dest, source, data->Dib(), rasterOp);
  return result;
}

void TPhoto::Print(DrawingContext& dc, const Rect& rect) {
  if (!data->HasDib()) return;
  const DibSize size = DibPictureSize(data->Dib());
  dc.SetStretchBltMode(kColorOnColor);
  const Rect dest = options.keepProportions ? FitKeepingProportions(size.width, size.height, rect) : rect;
  dc.StretchDIBits(dest, Rect{0, 0, size.width, size.height}, data->Dib(), rop::kSrcCopy);
}
