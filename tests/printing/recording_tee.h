// A DrawingContext for tests that draws through another one and keeps every drawing call with
// its arguments, in the form the recording context keeps them, so real drawing (real fonts and
// their measures) can be both looked at and compared call by call.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/drawing/drawing_context.h"
#include "platform/drawing/recording_context.h"

class RecordingTee : public DrawingContext {
 public:
  explicit RecordingTee(DrawingContext& target) : target_(target) {}

  // The reference is to the live list, which grows with further drawing; copy it to keep it beyond
  // the tee's life.
  const std::vector<DrawCall>& Calls() const { return calls_; }

  // Questions about the device and about text sizes go to the target unrecorded, since they draw
  // nothing.
  Size DeviceSize() const override { return target_.DeviceSize(); }
  Size DevicePixelsPerInch() const override { return target_.DevicePixelsPerInch(); }

  Pen SelectPen(const Pen& pen) override {
    Record("SelectPen", {static_cast<long long>(pen.style), pen.width, pen.color});
    return target_.SelectPen(pen);
  }
  Brush SelectBrush(const Brush& brush) override {
    Record("SelectBrush", {brush.hollow ? 1 : 0, brush.color});
    return target_.SelectBrush(brush);
  }
  // The face travels as the call's text and the numbers as height, weight and italic (0 or 1),
  // enough to rebuild the FontSpec from the record.
  FontSpec SelectFont(const FontSpec& font) override {
    Record("SelectFont", {font.height, font.weight, font.italic ? 1 : 0}, font.face);
    return target_.SelectFont(font);
  }
  ColorRef SetTextColor(ColorRef color) override {
    Record("SetTextColor", {color});
    return target_.SetTextColor(color);
  }
  ColorRef SetBkColor(ColorRef color) override {
    Record("SetBkColor", {color});
    return target_.SetBkColor(color);
  }
  BkMode SetBkMode(BkMode mode) override {
    Record("SetBkMode", {static_cast<long long>(mode)});
    return target_.SetBkMode(mode);
  }
  void MoveTo(int x, int y) override {
    Record("MoveTo", {x, y});
    target_.MoveTo(x, y);
  }
  void LineTo(int x, int y) override {
    Record("LineTo", {x, y});
    target_.LineTo(x, y);
  }
  void Rectangle(const Rect& r) override {
    Record("Rectangle", {r.left, r.top, r.right, r.bottom});
    target_.Rectangle(r);
  }
  // The colour follows the four edges: filling {10, 20, 50, 60} with kGrey is kept as 10, 20, 50,
  // 60, kGrey, so the colour is at index 4.
  void FillRect(const Rect& r, ColorRef color) override {
    Record("FillRect", {r.left, r.top, r.right, r.bottom, color});
    target_.FillRect(r, color);
  }
  void DrawFocusRect(const Rect& r) override {
    Record("DrawFocusRect", {r.left, r.top, r.right, r.bottom});
    target_.DrawFocusRect(r);
  }
  void TextOut(int x, int y, std::string_view text) override {
    Record("TextOut", {x, y}, std::string(text));
    target_.TextOut(x, y, text);
  }
  // The rectangle is passed by reference and the target may change it, so recording has to come
  // first to keep the one the caller asked for. The format is at index 4.
  int DrawText(std::string_view text, Rect& r, unsigned format) override {
    Record("DrawText", {r.left, r.top, r.right, r.bottom, format}, std::string(text));
    return target_.DrawText(text, r, format);
  }
  TextMetrics GetTextMetrics() override { return target_.GetTextMetrics(); }
  Size GetTextExtent(std::string_view text) override { return target_.GetTextExtent(text); }
  // Palette calls reach the target but leave no entry in the list.
  const Palette* SelectPalette(const Palette* palette, bool background) override {
    return target_.SelectPalette(palette, background);
  }
  unsigned RealizePalette() override { return target_.RealizePalette(); }
  int SetStretchBltMode(int mode) override {
    Record("SetStretchBltMode", {mode});
    return target_.SetStretchBltMode(mode);
  }
  // Destination edges take indexes 0 to 3, source edges 4 to 7, the raster operation 8 and the
  // byte count 9. The picture's bytes themselves are not kept.
  int StretchDIBits(const Rect& d, const Rect& s, std::span<const std::uint8_t> dib,
                    std::uint32_t rasterOp) override {
    Record("StretchDIBits", {d.left, d.top, d.right, d.bottom, s.left, s.top, s.right, s.bottom,
                             rasterOp, static_cast<long long>(dib.size())});
    return target_.StretchDIBits(d, s, dib, rasterOp);
  }
  std::unique_ptr<DeviceBitmap> CreateDIBitmap(std::span<const std::uint8_t> dib) override {
    Record("CreateDIBitmap", {static_cast<long long>(dib.size())});
    return target_.CreateDIBitmap(dib);
  }
  // The source bitmap is not identified in the record, just the origin within it.
  void BitBlt(const Rect& d, const DeviceBitmap& source, Point origin,
              std::uint32_t rasterOp) override {
    Record("BitBlt", {d.left, d.top, d.right, d.bottom, origin.x, origin.y, rasterOp});
    target_.BitBlt(d, source, origin, rasterOp);
  }

 private:
  void Record(std::string op, std::vector<long long> args, std::string text = {}) {
    calls_.push_back({std::move(op), std::move(args), std::move(text)});
  }

  // Held by reference and not owned, so the target must outlive the tee.
  DrawingContext& target_;
  std::vector<DrawCall> calls_;
};
