// Draws whatever a reader loaded, fitted, in original form and from a point inside the
// picture, into a small surface: the drawing must survive every bitmap a reader accepts.
#pragma once

#include <QImage>
#include <QPainter>


#include "fuzz/offscreen_application.h"
#include "imaging/photo.h"
#include "platform/drawing/painter_context.h"

// A photo holding a bitmap a decoder made outside a photo object.
class DecodedPhoto : public TPhoto {
 public:
  explicit DecodedPhoto(DibBlock dib) { data->AdoptDib(std::move(dib)); }
};

inline void DrawLoadedPhoto(TPhoto& photo) {
  EnsureOffscreenApplication();

  QImage surface(64, 48, QImage::Format_RGB32);
  surface.fill(Qt::lightGray);
  QPainter painter(&surface);
  PainterContext dc(painter);
  photo.Draw(dc, 0, 0, 0, 0, 64, 48, 1, rop::kSrcCopy);
  photo.Draw(dc, 0, 0, 0, 0, 64, 48, 2, rop::kSrcCopy);
  photo.Draw(dc, photo.Width() / 2, photo.Height() / 2, 3, 2, 0, 0, 1, rop::kSrcCopy);
  photo.Draw(dc, 0, 0, 10, 10, 0, 0, 2, rop::kSrcCopy);
}
