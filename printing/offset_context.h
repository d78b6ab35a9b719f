// A drawing surface that draws onto another one moved by an offset: a page drawn at its own
// origin lands where it belongs on a larger sheet.
#pragma once

#include "platform/drawing/forwarding_context.h"

class OffsetContext : public ForwardingContext {
 public:
  // Draws onto inner with every coordinate moved by offset; the device is size pixels.
  OffsetContext(DrawingContext& inner, Point offset, Size size)
      : ForwardingContext(inner), offset_(offset), size_(size) {}

  Size DeviceSize() const override { return size_; }

  void MoveTo(int x, int y) override { Inner().MoveTo(x + offset_.x, y + offset_.y); }
  void LineTo(int x, int y) override { Inner().LineTo(x + offset_.x, y + offset_.y); }
  void Rectangle(const Rect& rect) override { Inner().Rectangle(Moved(rect)); }
  void FillRect(const Rect& rect, ColorRef color) override { Inner().FillRect(Moved(rect), color); }
  void DrawFocusRect(const Rect& rect) override { Inner().DrawFocusRect(Moved(rect)); }

  void TextOut(int x, int y, std::string_view text) override {
    Inner().TextOut(x + offset_.x, y + offset_.y, text);
  }
  int DrawText(std::string_view text, Rect& rect, unsigned format) override;

  int StretchDIBits(const Rect& dest, const Rect& source, std::span<const std::uint8_t> packedDib,
                    std::uint32_t rasterOp) override {
    return Inner().StretchDIBits(Moved(dest), source, packedDib, rasterOp);
  }
  void BitBlt(const Rect& dest, const DeviceBitmap& source, Point sourceOrigin,
              std::uint32_t rasterOp) override {
    Inner().BitBlt(Moved(dest), source, sourceOrigin, rasterOp);
  }

 private:
  Rect Moved(const Rect& r) const {
    return {r.left + offset_.x, r.top + offset_.y, r.right + offset_.x, r.bottom + offset_.y};
  }

  Point offset_;
  Size size_;
};
