// A drawing surface that hands every call to another one: the base of surfaces that change
// a few calls of the one they wrap (move every coordinate, add marks along the lines, record)
// and pass the rest on as they are.
#pragma once

#include "platform/drawing/device_bitmap.h"
#include "platform/drawing/drawing_context.h"

// Passes each drawing call unchanged to a wrapped surface, so a derived class overrides just the
// calls it wants to alter and reaches the wrapped surface through Inner(). No drawing state is
// kept here: pens, fonts, colours and the current position live in the wrapped surface, and
// drawing to it directly shares them. Calls the wrapped surface makes on itself do not come back
// through the overrides here.
class ForwardingContext : public DrawingContext {
 public:
  // Held by reference and not owned; inner must outlive this object.
  explicit ForwardingContext(DrawingContext& inner) : inner_(inner) {}

  Size DeviceSize() const override { return inner_.DeviceSize(); }
  Size DevicePixelsPerInch() const override { return inner_.DevicePixelsPerInch(); }
  // The base class has a default of 1.0, so without this override a wrapper around a 200% screen
  // would report 1 instead of 2.
  double DevicePixelRatio() const override { return inner_.DevicePixelRatio(); }
  // The pen returned is the one the wrapped surface had selected, so selecting it again restores
  // that surface.
  Pen SelectPen(const Pen& pen) override { return inner_.SelectPen(pen); }
  Brush SelectBrush(const Brush& brush) override { return inner_.SelectBrush(brush); }
  FontSpec SelectFont(const FontSpec& font) override { return inner_.SelectFont(font); }
  ColorRef SetTextColor(ColorRef color) override { return inner_.SetTextColor(color); }
  ColorRef SetBkColor(ColorRef color) override { return inner_.SetBkColor(color); }
  BkMode SetBkMode(BkMode mode) override { return inner_.SetBkMode(mode); }

  void MoveTo(int x, int y) override { inner_.MoveTo(x, y); }
  void LineTo(int x, int y) override { inner_.LineTo(x, y); }
  void Rectangle(const Rect& rect) override { inner_.Rectangle(rect); }
  void FillRect(const Rect& rect, ColorRef color) override { inner_.FillRect(rect, color); }
  void DrawFocusRect(const Rect& rect) override { inner_.DrawFocusRect(rect); }

  void TextOut(int x, int y, std::string_view text) override { inner_.TextOut(x, y, text); }
  int DrawText(std::string_view text, Rect& rect, unsigned format) override {
    // With dt::kCalcRect the wrapped surface writes its result into the caller's rect, so an
    // override that shifts coordinates has to shift the result back as well.
    return inner_.DrawText(text, rect, format);
  }
  TextMetrics GetTextMetrics() override { return inner_.GetTextMetrics(); }
  Size GetTextExtent(std::string_view text) override { return inner_.GetTextExtent(text); }

  const Palette* SelectPalette(const Palette* palette, bool background) override {
    return inner_.SelectPalette(palette, background);
  }
  unsigned RealizePalette() override { return inner_.RealizePalette(); }
  int SetStretchBltMode(int mode) override { return inner_.SetStretchBltMode(mode); }
  int StretchDIBits(const Rect& dest, const Rect& source, std::span<const std::uint8_t> packedDib,
                    std::uint32_t rasterOp) override {
    return inner_.StretchDIBits(dest, source, packedDib, rasterOp);
  }
  std::unique_ptr<DeviceBitmap> CreateDIBitmap(std::span<const std::uint8_t> packedDib) override {
    // The bitmap comes from the wrapped surface, which is also the one that BitBlt hands it to.
    return inner_.CreateDIBitmap(packedDib);
  }
  void BitBlt(const Rect& dest, const DeviceBitmap& source, Point sourceOrigin,
              std::uint32_t rasterOp) override {
    inner_.BitBlt(dest, source, sourceOrigin, rasterOp);
  }

 protected:
  DrawingContext& Inner() const { return inner_; }

 private:
  DrawingContext& inner_;
};
