/*
 * Fits a picture into a frame with integer arithmetic: one side keeps the frame's length, the
 * other is scaled, rounded to the nearest pixel and kept at 1 or more. A 400 x 300 picture in a
 * 200 x 200 frame becomes 200 x 150, placed 25 below the top.
 */
#include "imaging/photo_fitting.h"

#include <algorithm>
#include <cstdint>

Rect FitKeepingProportions(int pictureWidth, int pictureHeight, const Rect& frame) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || frame.IsEmpty()) return frame;
  const std::int64_t fw = frame.Width();
  const std::int64_t fh = frame.Height();
  std::int64_t w = fw;
  std::int64_t h = fh;
  // Compared crosswise, so no rounding decides which side limits the picture.
  if (std::int64_t(pictureWidth) * fh > std::int64_t(pictureHeight) * fw)
    h = std::max<std::int64_t>(1, (pictureHeight * fw + pictureWidth / 2) / pictureWidth);
  else
    w = std::max<std::int64_t>(1, (pictureWidth * fh + pictureHeight / 2) / pictureHeight);
  const int left = frame.left + int((fw - w) / 2);
  const int top = frame.top + int((fh - h) / 2);
  return {left, top, left + int(w), top + int(h)};
}

Size FittedBitmapSize(int pictureWidth, int pictureHeight, Size frame, bool keepProportions) {
  Size size = frame;
  if (keepProportions) {
    const Rect fitted = FitKeepingProportions(pictureWidth, pictureHeight, {0, 0, frame.cx, frame.cy});
    size = {fitted.Width(), fitted.Height()};
  }
  // The outer % 4 keeps a width that is already a multiple: 101 grows by 3 to 104, 100 by 0.
  size.cx += (4 - size.cx % 4) % 4;
  size.cy += size.cy % 2;
  return size;
}
