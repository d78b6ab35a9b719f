// A DrawingContext for tests: keeps every call with its arguments and answers text metrics from
// a fixed model (a character is half the cell height wide), so geometry checks are exact.
#pragma once

#include <string>
#include <vector>

#include "platform/drawing/drawing_context.h"

struct DrawCall {
  std::string op;               // the method's name, e.g. "LineTo"
  std::vector<long long> args;  // its numeric arguments in order
  std::string text;             // its text, for text calls and fonts
  friend bool operator==(const DrawCall&, const DrawCall&) = default;
};

class RecordingContext : public DrawingContext {
 public:
  explicit RecordingContext(Size deviceSize = {640, 480}, Size pixelsPerInch = {96, 96});

  const std::vector<DrawCall>& Calls() const { return calls_; }
  std::vector<DrawCall> CallsNamed(std::string_view op) const;
  void ClearCalls() { calls_.clear(); }

  const Pen& CurrentPen() const { return pen_; }
  const Brush& CurrentBrush() const { return brush_; }
  const FontSpec& CurrentFont() const { return font_; }
  ColorRef CurrentTextColor() const { return textColor_; }
  const Palette* CurrentPalette() const { return palette_; }
  int StretchMode() const { return stretchMode_; }

  // The model's cell height for a font request.
  static int CellHeightOf(const FontSpec& font);

  Size DeviceSize() const override { return size_; }
  Size DevicePixelsPerInch() const override { return ppi_; }

  Pen SelectPen(const Pen& pen) override;
  Brush SelectBrush(const Brush& brush) override;
  FontSpec SelectFont(const FontSpec& font) override;
  ColorRef SetTextColor(ColorRef color) override;
  ColorRef SetBkColor(ColorRef color) override;
  BkMode SetBkMode(BkMode mode) override;

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Rectangle(const Rect& rect) override;
  void FillRect(const Rect& rect, ColorRef color) override;
  void DrawFocusRect(const Rect& rect) override;

  void TextOut(int x, int y, std::string_view text) override;
  int DrawText(std::string_view text, Rect& rect, unsigned format) override;
  TextMetrics GetTextMetrics() override;
  Size GetTextExtent(std::string_view text) override;

  const Palette* SelectPalette(const Palette* palette, bool background) override;
  unsigned RealizePalette() override;
  int SetStretchBltMode(int mode) override;

  int StretchDIBits(const Rect& dest, const Rect& source, std::span<const std::uint8_t> packedDib,
                    std::uint32_t rasterOp) override;
  // Records the call and answers a bitmap of the picture's size (its pixels are not converted).
  std::unique_ptr<DeviceBitmap> CreateDIBitmap(std::span<const std::uint8_t> packedDib) override;
  void BitBlt(const Rect& dest, const DeviceBitmap& source, Point sourceOrigin,
              std::uint32_t rasterOp) override;

 private:
  void Record(std::string op, std::vector<long long> args, std::string text = {});

  Size size_;
  Size ppi_;
  std::vector<DrawCall> calls_;
  Pen pen_;
  Brush brush_;
  FontSpec font_;
  ColorRef textColor_ = kBlack;
  ColorRef bkColor_ = kWhite;
  BkMode bkMode_ = BkMode::Opaque;
  const Palette* palette_ = nullptr;
  int stretchMode_ = 1;
};
