// Pictures handed to custom controls by handle, as the control host makes them from a bitmap.
#pragma once

#include <QPixmap>

#include <utility>

// Registers a picture and returns its handle (never 0).
long CreateVbxPicture(const QPixmap& bitmap);
// The picture of a handle, or null.
const QPixmap* VbxPicture(long handle);
void DestroyVbxPicture(long handle);

// Owns one registered picture.
class VbxPictureHandle {
 public:
  VbxPictureHandle() = default;
  explicit VbxPictureHandle(const QPixmap& bitmap) : handle_(CreateVbxPicture(bitmap)) {}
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
