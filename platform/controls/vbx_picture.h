// Pictures handed to custom controls by handle, as the control host makes them from a bitmap.
// A picture may also know how to draw itself finer, for screens of more than one device pixel
// per pixel.
#pragma once

#include <QPixmap>

#include <functional>
#include <utility>

// Draws the picture at ratio device pixels per pixel (ratio 2 or more), with that ratio set.
using FinerPicture = std::function<QPixmap(int ratio)>;

// Registers a picture and returns its handle (never 0).
long CreateVbxPicture(const QPixmap& bitmap, FinerPicture finer = {});
// The picture of a handle, or null.
const QPixmap* VbxPicture(long handle);
// The picture to draw on a device of devicePixelRatio: drawn finer where the picture can be,
// else the bitmap; null for an unknown handle.
const QPixmap* VbxPictureFor(long handle, double devicePixelRatio);
void DestroyVbxPicture(long handle);

// Owns one registered picture.
class VbxPictureHandle {
 public:
  VbxPictureHandle() = default;
  explicit VbxPictureHandle(const QPixmap& bitmap, FinerPicture finer = {})
      : handle_(CreateVbxPicture(bitmap, std::move(finer))) {}
  ~VbxPictureHandle() { if (handle_) DestroyVbxPicture(handle_); }
  VbxPictureHandle(VbxPictureHandle&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
  VbxPictureHandle& operator=(VbxPictureHandle&& other) noexcept {
    if (this != &other) {
      if (handle_) DestroyVbxPicture(handle_);
      handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
  }
  long Get() const { return handle_; }

 private:
  long handle_ = 0;
};
