// Draws any bytes as a packed bitmap onto surfaces of up to 2048 x 1536 pixels, fitted and
// 1:1 from any point, through the screen's path and the printer's; what Parse accepts must
// draw without reading outside the block, however large the picture claims to be.
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <span>

#include "fuzz/offscreen_application.h"
#include "platform/drawing/device_bitmap.h"
#include "platform/drawing/packed_dib.h"
#include "platform/drawing/painter_context.h"

namespace {

int Read16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

}  // namespace

// The input: 14 bytes of drawing geometry (surface width and height, a destination corner and
// size, a source point, 16 bits each, and 2 unused), then the packed bitmap: the place and size
// of a BMP file's own file header, so that BMP files serve as seeds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnsureOffscreenApplication();

  constexpr std::size_t kGeometry = 14;
  if (size < kGeometry) return 0;
  const std::span<const std::uint8_t> block(data + kGeometry, size - kGeometry);
  if (!PackedDib::Parse(block)) return 0;
  const int width = 1 + Read16(data) % 2048, height = 1 + Read16(data + 2) % 1536;
  const int left = std::int16_t(Read16(data + 4)) % 4096, top = std::int16_t(Read16(data + 6)) % 4096;
  const int side = 1 + Read16(data + 8) % 4096;
  const int srcX = std::int16_t(data[10] << 8 | data[11]) % 40000;

  QImage surface(width, height, QImage::Format_RGB32);
  surface.fill(Qt::lightGray);
  QPainter painter(&surface);
  PainterContext dc(painter);
  const Rect dest{left, top, left + side, top + side * 3 / 4};
  dc.StretchDIBits(dest, Rect{srcX, srcX / 2, srcX + side, srcX / 2 + side}, block, rop::kSrcCopy);
  if (auto kept = dc.CreateDIBitmap(block)) {
    dc.BitBlt(dest, *kept, Point{srcX, srcX / 3}, rop::kSrcCopy);
    dc.BitBlt(Rect{0, 0, width, height}, *kept, Point{0, 0}, rop::kSrcAnd);
  }
  // Scaled painting goes through the paint engine, as a printer's does.
  painter.scale(0.37, 0.41);
  dc.StretchDIBits(dest, Rect{0, 0, side, side}, block, rop::kSrcCopy);
  return 0;
}
