// The bitmap operations of PainterContext. On raster surfaces (windows, images) the packed
// bitmap is stretched by our own nearest-neighbour routine, computing only the part of the
// destination that is visible; on printers and PDF files the picture is handed to the paint
// engine once, at its own resolution, and scaled there.
#include <QPaintEngine>

#include <cmath>
#include <optional>

#include "platform/device_bitmap.h"
#include "platform/packed_dib.h"
#include "platform/packed_dib_bands.h"
#include "platform/packed_dib_image.h"
#include "platform/packed_dib_stretch.h"
#include "platform/painter_context.h"

namespace {

QPainter::CompositionMode CompositionOf(std::uint32_t rasterOp) {
  switch (rasterOp) {
    case rop::kSrcAnd: return QPainter::RasterOp_SourceAndDestination;
    case rop::kSrcPaint: return QPainter::RasterOp_SourceOrDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

// Sets the composition of a raster operation for the lifetime of the guard.
class ScopedComposition {
 public:
  ScopedComposition(QPainter& painter, std::uint32_t rasterOp)
      : painter_(painter), previous_(painter.compositionMode()) {
    painter_.setCompositionMode(CompositionOf(rasterOp));
  }
  ~ScopedComposition() { painter_.setCompositionMode(previous_); }
  ScopedComposition(const ScopedComposition&) = delete;
  ScopedComposition& operator=(const ScopedComposition&) = delete;

 private:
  QPainter& painter_;
  QPainter::CompositionMode previous_;
};

Rect ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// How the painter maps our coordinates onto its engine's device, when it does so by a
// whole-pixel shift on a raster engine; nothing otherwise, as then the engine has to scale.
struct RasterTarget {
  QPaintDevice* device;
  QPoint shift;  // device position of our (0, 0)
};

std::optional<RasterTarget> RasterTargetOf(QPainter& painter) {
  QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()) return std::nullopt;
  const QTransform device = painter.deviceTransform();
  if (device.type() > QTransform::TxTranslate) return std::nullopt;
  const double dx = device.dx();
  const double dy = device.dy();
  if (dx != std::floor(dx) || dy != std::floor(dy)) return std::nullopt;
  return RasterTarget{engine->paintDevice(), QPoint(int(dx), int(dy))};
}

// The part of our coordinates that can show anything: the device, the region the window
// system asked to repaint and the painter's own clip.
QRegion VisibleRegion(QPainter& painter, const RasterTarget& target) {
  QRegion visible(QRect(QPoint(0, 0), QSize(target.device->width(), target.device->height()))
                      .translated(-target.shift));
  const QRegion systemClip = painter.paintEngine()->systemClip();
  if (!systemClip.isEmpty()) visible &= systemClip.translated(-target.shift);
  if (painter.hasClipping()) visible &= painter.clipRegion();
  return visible;
}

// The 32-bit image behind the device, when our pixels can be written into it directly:
// opaque pixels copied as they are, with nothing for the painter to blend.
QImage* DirectImage(QPainter& painter, const RasterTarget& target, std::uint32_t rasterOp) {
  if (rasterOp != rop::kSrcCopy || painter.opacity() != 1.0 ||
      target.device->devType() != QInternal::Image)
    return nullptr;
  auto* image = static_cast<QImage*>(target.device);
  switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return image;
    default: return nullptr;
  }
}

}  // namespace

int PainterContext::StretchDIBits(const Rect& dest, const Rect& source,
                                  std::span<const std::uint8_t> packedDib, std::uint32_t rasterOp) {
  const auto dib = PackedDib::Parse(packedDib);
  if (!dib || dest.IsEmpty() || source.IsEmpty()) return 0;
  const Rect shown = IntersectRects(source, Rect{0, 0, dib->Width(), dib->Height()});
  if (shown.IsEmpty()) return 0;
  const Rect stretched = StretchedArea(*dib, dest, source);
  if (const auto target = RasterTargetOf(painter_)) {
    const QRegion visible = VisibleRegion(painter_, *target);
    if (QImage* image = DirectImage(painter_, *target, rasterOp)) {
      // Written where the engine itself writes, so no copy of the pixels is made.
      auto* pixels = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image->constBits()));
      const std::ptrdiff_t stride = image->bytesPerLine() / 4;
      for (const QRect& part : visible) {
        const Rect area = IntersectRects(stretched, ToRect(part));
        if (area.IsEmpty()) continue;
        std::uint32_t* origin = pixels + (area.top + target->shift.y()) * stride +
                                (area.left + target->shift.x());
        StretchPackedDibInBands(*dib, dest, source, {origin, stride, area});
      }
      return shown.Height();
    }
    const Rect area = IntersectRects(stretched, ToRect(visible.boundingRect()));
    if (area.IsEmpty()) return shown.Height();
    QImage pixels(area.Width(), area.Height(), QImage::Format_RGB32);
    if (pixels.isNull()) return 0;
    StretchPackedDibInBands(*dib, dest, source,
                            {reinterpret_cast<std::uint32_t*>(pixels.bits()),
                             std::ptrdiff_t(pixels.bytesPerLine() / 4), area});
    const ScopedComposition composition(painter_, rasterOp);
    painter_.drawImage(QPoint(area.left, area.top), pixels);
    return shown.Height();
  }

  // The engine scales: give it the shown part of the picture and the matching part of dest.
  const QImage picture = PackedDibImage(*dib, shown);
  if (picture.isNull()) return 0;
  const double sx = double(dest.Width()) / source.Width();
  const double sy = double(dest.Height()) / source.Height();
  const QRectF target(dest.left + (shown.left - source.left) * sx,
                      dest.top + (shown.top - source.top) * sy, shown.Width() * sx,
                      shown.Height() * sy);
  painter_.save();
  painter_.setCompositionMode(CompositionOf(rasterOp));
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter_.drawImage(target, picture);
  painter_.restore();
  return shown.Height();
}

std::unique_ptr<DeviceBitmap> PainterContext::CreateDIBitmap(std::span<const std::uint8_t> packedDib) {
  const auto dib = PackedDib::Parse(packedDib);
  if (!dib) return nullptr;
  QImage image(dib->Width(), dib->Height(), QImage::Format_RGB32);
  if (image.isNull()) return nullptr;
  const Rect whole{0, 0, dib->Width(), dib->Height()};
  StretchPackedDibInBands(*dib, whole, whole,
                          {reinterpret_cast<std::uint32_t*>(image.bits()),
                           std::ptrdiff_t(image.bytesPerLine() / 4), whole});
  return std::make_unique<DeviceBitmap>(std::move(image));
}

void PainterContext::BitBlt(const Rect& dest, const DeviceBitmap& source, Point sourceOrigin,
                            std::uint32_t rasterOp) {
  if (dest.IsEmpty()) return;
  // Only the part of the region that lies on the bitmap is copied; beyond it the surface keeps
  // what it shows.
  const Rect wanted{sourceOrigin.x, sourceOrigin.y, sourceOrigin.x + dest.Width(),
                    sourceOrigin.y + dest.Height()};
  const Rect copied = IntersectRects(wanted, Rect{0, 0, source.Width(), source.Height()});
  if (copied.IsEmpty()) return;
  const ScopedComposition composition(painter_, rasterOp);
  painter_.drawImage(QPoint(dest.left + copied.left - sourceOrigin.x,
                            dest.top + copied.top - sourceOrigin.y),
                     source.Image(),
                     QRect(copied.left, copied.top, copied.Width(), copied.Height()));
}
