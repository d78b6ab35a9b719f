// The bitmap operations of PainterContext. On raster surfaces (windows, images) the packed
// bitmap is stretched by our own nearest-neighbour routine, computing only the part of the
// destination that is visible; on printers and PDF files the picture is handed to the paint
// engine once, at its own resolution, and scaled there. A 1:1 copy from the kept bitmap is the
// same stretch at scale 1.
#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/drawing/device_bitmap.h"
#include "platform/drawing/packed_dib.h"
#include "platform/drawing/packed_dib_bands.h"
#include "platform/drawing/packed_dib_image.h"
#include "platform/drawing/packed_dib_stretch.h"
#include "platform/drawing/painter_context.h"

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

// A raster engine's device and how the painter maps our coordinates onto it, when that is a
// scale and shift without rotation; nothing otherwise, as then the engine has to draw.
struct RasterTarget {
  QPaintDevice* device;
  QTransform toDevice;
};

std::optional<RasterTarget> RasterTargetOf(QPainter& painter) {
  QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()) return std::nullopt;
  const QTransform device = painter.deviceTransform();
  if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0)
    return std::nullopt;
  return RasterTarget{engine->paintDevice(), device};
}

// rect in device pixels, when the mapping puts its edges on whole pixels.
std::optional<Rect> OnDevicePixels(const QTransform& toDevice, const Rect& rect) {
  const QPointF topLeft = toDevice.map(QPointF(rect.left, rect.top));
  const QPointF bottomRight = toDevice.map(QPointF(rect.right, rect.bottom));
  const double edges[] = {topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
  for (const double e : edges)
    if (e != std::floor(e) || std::abs(e) > 1e9) return std::nullopt;
  return Rect{int(edges[0]), int(edges[1]), int(edges[2]), int(edges[3])};
}

// The device pixels that can show anything: the device, the region the window system asked
// to repaint and the painter's own clip.
QRegion VisibleDeviceRegion(QPainter& painter, const RasterTarget& target) {
  QRegion visible(0, 0, target.device->width(), target.device->height());
  const QRegion systemClip = painter.paintEngine()->systemClip();
  if (!systemClip.isEmpty()) visible &= systemClip;
  if (painter.hasClipping()) visible &= target.toDevice.map(painter.clipRegion());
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

// A picture shrunk, rows and columns dropped as the stretch mode does, to no more pixels than
// the device gives it: a printer prints no finer, and a PDF file carries no pixels it cannot
// show. A picture the device enlarges is kept whole, for the engine to scale.
QImage AtMostDevicePixels(const QImage& picture, QSizeF onDevice) {
  const int width = std::min(picture.width(), std::max(1, int(std::ceil(onDevice.width()))));
  const int height = std::min(picture.height(), std::max(1, int(std::ceil(onDevice.height()))));
  if (width == picture.width() && height == picture.height()) return picture;
  return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace

int PainterContext::StretchDIBits(const Rect& dest, const Rect& source,
                                  std::span<const std::uint8_t> packedDib, std::uint32_t rasterOp) {
  const auto dib = PackedDib::Parse(packedDib);
  if (!dib || dest.IsEmpty() || source.IsEmpty()) return 0;
  const Rect shown = IntersectRects(source, Rect{0, 0, dib->Width(), dib->Height()});
  if (shown.IsEmpty()) return 0;
  if (const auto target = RasterTargetOf(painter_)) {
    const auto deviceDest = OnDevicePixels(target->toDevice, dest);
    QImage* image = DirectImage(painter_, *target, rasterOp);
    if (image && deviceDest) {
      // Written in device pixels where the engine itself writes, so no copy is made and a
      // scaled display gets the picture at its own resolution.
      const Rect stretched = StretchedArea(*dib, *deviceDest, source);
      auto* pixels = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image->constBits()));
      const std::ptrdiff_t stride = image->bytesPerLine() / 4;
      for (const QRect& part : VisibleDeviceRegion(painter_, *target)) {
        const Rect area = IntersectRects(stretched, ToRect(part));
        if (area.IsEmpty()) continue;
        std::uint32_t* origin = pixels + area.top * stride + area.left;
        StretchPackedDibInBands(*dib, *deviceDest, source, {origin, stride, area});
      }
      return shown.Height();
    }
    if (target->toDevice.type() <= QTransform::TxTranslate && deviceDest) {
      // A stretch of the visible part into an image of its own, which the painter then copies
      // with the raster operation.
      const QPoint shift(deviceDest->left - dest.left, deviceDest->top - dest.top);
      const QRect visible = VisibleDeviceRegion(painter_, *target).boundingRect().translated(-shift);
      const Rect area = IntersectRects(StretchedArea(*dib, dest, source), ToRect(visible));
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
  }

  // The engine scales: give it the shown part of the picture and the matching part of dest.
  QImage picture = PackedDibImage(*dib, shown);
  if (picture.isNull()) return 0;
  const double sx = double(dest.Width()) / source.Width();
  const double sy = double(dest.Height()) / source.Height();
  const QRectF target(dest.left + (shown.left - source.left) * sx,
                      dest.top + (shown.top - source.top) * sy, shown.Width() * sx,
                      shown.Height() * sy);
  picture = AtMostDevicePixels(picture, painter_.deviceTransform().mapRect(target).size());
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
  return std::make_unique<DeviceBitmap>(packedDib, dib->Width(), dib->Height());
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
  const int left = dest.left + copied.left - sourceOrigin.x;
  const int top = dest.top + copied.top - sourceOrigin.y;
  // A stretch at 1:1 computes only the visible part of the copy.
  StretchDIBits(Rect{left, top, left + copied.Width(), top + copied.Height()}, copied,
                source.PackedDib(), rasterOp);
}
