// The picture a loaded photo holds, as a QImage, for comparing a reader with an independent
// decoder.
#pragma once

#include <QImage>

#include "imaging/photo.h"
#include "platform/drawing/packed_dib.h"
#include "platform/drawing/packed_dib_image.h"

// The width x height picture at the bottom-left of the photo's bitmap (above it only the rows a
// reader adds), in 32-bit RGB; a null image when the photo holds no bitmap of that size.
inline QImage PhotoPicture(const TPhoto& photo, int width, int height) {
  const auto dib = PackedDib::Parse(photo.Data().Dib());
  if (!dib || dib->Width() < width || dib->Height() < height) return {};
  return PackedDibImage(*dib, Rect{0, dib->Height() - height, width, dib->Height()})
      .convertToFormat(QImage::Format_RGB32);
}
