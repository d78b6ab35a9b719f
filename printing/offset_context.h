// A drawing surface that draws onto another one moved by an offset: a page drawn at its own
// origin lands where it belongs on a larger sheet.
#pragma once

#include "platform/drawing/drawing_context.h"

class OffsetContext : public DrawingContext {
 public:
  // Draws onto inner with every coordinate moved by offset; the device is size pixels.
  OffsetContext(DrawingContext& inner, Point offset, Size size)
      : inner_(inner), offset_(offset), size_(size) {}

  Size DeviceSize() const override { return size_; }
  Size DevicePixelsPerInch() const override { return inner_.DevicePixelsPerInch(); }
  Pen SelectPen(const Pen& pen) override { return inner_.SelectPen(pen); }
  Brush SelectBrush(const Brush& brush) override { return inner_.SelectBrush(brush); }
  FontSpec SelectFont(const FontSpec& font) override { return inner_.SelectFont(font); }
  ColorRef SetTextColor(ColorRef color) override { return inner_.SetTextColor(color); }
  ColorRef SetBkColor(ColorRef color) override { return inner_.SetBkColor(color); }
  BkMode SetBkMode(BkMode mode) override { return inner_.SetBkMode(mode); }

  void MoveTo(int x, int y) override { inner_.MoveTo(x + offset_.x, y + offset_.y); }
  void LineTo(int x, int y) override { inner_.LineTo(x + offset_.x, y + offset_.y); }
  void Rectangle(const Rect& rect) override { inner_.Rectangle(Moved(rect)); }
  void FillRect(const Rect& rect, ColorRef color) override { inner_.FillRect(Moved(rect), color); }
  void DrawFocusRect(const Rect& rect) override { inner_.DrawFocusRect(Moved(rect)); }

  void TextOut(int x, int y, std::string_view text) override {
    inner_.TextOut(x + offset_.x, y + offset_.y, text);
  }
  int DrawText(std::string_view text, Rect& rect, unsigned format) override;
  TextMetrics GetTextMetrics() override { return inner_.GetTextMetrics(); }
  Size GetTextExtent(std::string_view text) override { return inner_.GetTextExtent(text); }

  const Palette* SelectPalette(const Palette* palette, bool background) override {
    return inner_.SelectPalette(palette, background);
  }
  unsigned RealizePalette() override { return inner_.RealizePalette(); }
  int SetStretchBltMode(int mode) override { return inner_.SetStretchBltMode(mode); }
  int StretchDIBits(const Rect& dest, const Rect& source, std::span<const std::uint8_t> packedDib,
                    std::uint32_t rasterOp) override {
    return inner_.StretchDIBits(Moved(dest), source, packedDib, rasterOp);
  }
  std::unique_ptr<DeviceBitmap> CreateDIBitmap(std::span<const std::uint8_t> packedDib) override;
  void BitBlt(const Rect& dest, const DeviceBitmap& source, Point sourceOrigin,
              std::uint32_t rasterOp) override {
    inner_.BitBlt(Moved(dest), source, sourceOrigin, rasterOp);
  }

 private:
  Rect Moved(const Rect& r) const {
    return {r.left + offset_.x, r.top + offset_.y, r.right + offset_.x, r.bottom + offset_.y};
  }

  DrawingContext& inner_;
  Point offset_;
  Size size_;
};
