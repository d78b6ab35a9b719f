/*
 * Prints a photo either through its own Print or as a resampled copy stretched onto the paper.
 * PrintPhotoOnPaper picks the way and SmoothPrintSize gives the copy's size. Where no copy can be
 * used, Print gets the whole rect.
 */
#include "printing/photo_on_paper.h"

#include <algorithm>

#include "imaging/photo.h"
#include "imaging/photo_fitting.h"
#include "imaging/smooth_scale.h"
#include "platform/drawing/drawing_context.h"

Size SmoothPrintSize(const Rect& dest, Size dpi) {
  auto capped = [](int length, int deviceDpi) {
    if (deviceDpi <= kSmoothPrintPpi) return length;
    // Multiplies in 64 bits before dividing: 4800 pixels at 600 dpi become 2400, and 1 pixel stays
    // 1 instead of falling to 0.
    return std::max(1, int(1LL * length * kSmoothPrintPpi / deviceDpi));
  };
  return {capped(dest.Width(), dpi.cx), capped(dest.Height(), dpi.cy)};
}

void PrintPhotoOnPaper(DrawingContext& dc, TPhoto& photo, const Rect& rect) {
  const int width = photo.Width();
  const int height = photo.Height();
  if (!photo.Options().smoothScaling || width <= 0 || height <= 0 || rect.IsEmpty()) {
    photo.Print(dc, rect);
    return;
  }
  const Rect dest =
      photo.Options().keepProportions ? FitKeepingProportions(width, height, rect) : rect;
  const Size size = SmoothPrintSize(dest, dc.DevicePixelsPerInch());
  if (size.cx == width && size.cy == height) {
    photo.Print(dc, rect);
    return;
  }
  const DibBlock smooth =
      SmoothScaledDib(photo.Data().Dib(), Rect{0, 0, width, height}, size.cx, size.cy);
  if (smooth.Empty()) {
    photo.Print(dc, rect);  // no memory for the copy: the photo as it prints itself
    return;
  }
  // Above 300 dpi the copy is smaller than dest, so this last stretch still enlarges it.
  dc.SetStretchBltMode(kColorOnColor);
  dc.StretchDIBits(dest, Rect{0, 0, size.cx, size.cy}, smooth.Bytes(), rop::kSrcCopy);
}
