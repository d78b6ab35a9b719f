// DrawingContext over a QPainter: a widget, a QImage or a printer page.
#pragma once

#include <QFont>
#include <QPainter>

#include "platform/drawing/drawing_context.h"

// Turns DrawingContext calls into work on a borrowed QPainter, which has to outlive this object.
// The bitmap calls meet in StretchDIBits: BitBlt cuts its region to the bitmap and passes the
// packed bytes on at scale 1, and StretchDIBits either computes device pixels itself or leaves the
// scaling to the paint engine. A print job builds a new context over the same painter for each
// page, so the pen, font and position kept here do not carry over between pages.
class PainterContext : public DrawingContext {
 public:
  // Draws through painter, which must be active; the device size is the painter's device's
  // unless given (a printer's paint rectangle, for instance).
  explicit PainterContext(QPainter& painter);
  PainterContext(QPainter& painter, Size deviceSize);

  QPainter& Painter() { return painter_; }

  Size DeviceSize() const override { return size_; }
  Size DevicePixelsPerInch() const override;
  double DevicePixelRatio() const override;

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
  unsigned RealizePalette() override { return 0; }
  int SetStretchBltMode(int mode) override;

  // Returns the source rows that lie on the picture, or 0 on failure: rows 10 to 50 of a 40-row
  // picture give 30, even when clipping hides them all.
  int StretchDIBits(const Rect& dest, const Rect& source, std::span<const std::uint8_t> packedDib,
                    std::uint32_t rasterOp) override;
  // Null when the bytes do not parse; no pixels are converted until BitBlt.
  std::unique_ptr<DeviceBitmap> CreateDIBitmap(std::span<const std::uint8_t> packedDib) override;
  void BitBlt(const Rect& dest, const DeviceBitmap& source, Point sourceOrigin,
              std::uint32_t rasterOp) override;

 private:
  void ApplyPen();
  const QFont& CurrentQFont();

  QPainter& painter_;
  Size size_;
  Pen pen_;
  Brush brush_;
  FontSpec font_;
  QFont qfont_;
  bool fontReady_ = false;
  ColorRef textColor_ = kBlack;
  ColorRef bkColor_ = kWhite;
  BkMode bkMode_ = BkMode::Opaque;
  Point position_;
  const Palette* palette_ = nullptr;
  int stretchMode_ = 1;
};

QColor ToQColor(ColorRef color);
