// A device-dependent bitmap: a packed bitmap converted once to the display's pixel format, so
// that repainting it is a plain copy.
#pragma once

#include <QImage>

class DeviceBitmap {
 public:
  explicit DeviceBitmap(QImage image) : image_(std::move(image)) {}
  const QImage& Image() const { return image_; }
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }

 private:
  QImage image_;
};
