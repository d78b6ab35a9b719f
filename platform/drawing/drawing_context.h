// The drawing surface every part of the program paints through: the subset of the old GDI that
// the program uses, with its integer coordinates (right and bottom exclusive) and its
// select-returns-previous manner. Implemented over QPainter and by a recorder for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/drawing/geometry.h"

class DeviceBitmap;
class Palette;

// Solid lines are centred on the path they follow; an inside-frame pen keeps a rectangle's
// outline within the rectangle.
enum class PenStyle { Solid, Null, InsideFrame };

struct Pen {
  PenStyle style = PenStyle::Solid;
  int width = 1;
  ColorRef color = kBlack;
  friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
  bool hollow = false;  // a null brush: shapes are outlined only
  ColorRef color = kWhite;
  friend bool operator==(const Brush&, const Brush&) = default;
};

inline constexpr int kFwNormal = 400;
inline constexpr int kFwBold = 700;

struct FontSpec {
  std::string face = "MS Sans Serif";
  int height = 0;  // > 0: cell (line) height in pixels; < 0: character height; 0: default size
  int weight = kFwNormal;
  bool italic = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

struct TextMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int overhang = 0;  // how far a glyph's ink may reach beyond the text's extent (italics)
};

// DrawText format flags, with the values of the old API.
namespace dt {
inline constexpr unsigned kLeft = 0x0000;
inline constexpr unsigned kTop = 0x0000;
inline constexpr unsigned kCenter = 0x0001;
inline constexpr unsigned kRight = 0x0002;
inline constexpr unsigned kVCenter = 0x0004;
inline constexpr unsigned kBottom = 0x0008;
inline constexpr unsigned kWordBreak = 0x0010;
inline constexpr unsigned kSingleLine = 0x0020;
inline constexpr unsigned kExpandTabs = 0x0040;
inline constexpr unsigned kNoClip = 0x0100;
inline constexpr unsigned kCalcRect = 0x0400;
inline constexpr unsigned kNoPrefix = 0x0800;
}  // namespace dt

// Raster operations used by the program.
namespace rop {
inline constexpr std::uint32_t kSrcCopy = 0x00CC0020;
inline constexpr std::uint32_t kSrcAnd = 0x008800C6;
inline constexpr std::uint32_t kSrcPaint = 0x00EE0086;
}  // namespace rop

enum class BkMode { Transparent = 1, Opaque = 2 };

inline constexpr int kColorOnColor = 3;  // stretch mode: whole rows and columns dropped

class DrawingContext {
 public:
  virtual ~DrawingContext() = default;

  // Size of the drawing surface in device pixels.
  virtual Size DeviceSize() const = 0;
  // Pixels per inch of the device, horizontally and vertically.
  virtual Size DevicePixelsPerInch() const = 0;
  // How many of the screen's own pixels one unit of drawing spans (2 at 200%); 1 elsewhere.
  virtual double DevicePixelRatio() const { return 1.0; }

  virtual Pen SelectPen(const Pen& pen) = 0;
  virtual Brush SelectBrush(const Brush& brush) = 0;
  virtual FontSpec SelectFont(const FontSpec& font) = 0;
  virtual ColorRef SetTextColor(ColorRef color) = 0;
  virtual ColorRef SetBkColor(ColorRef color) = 0;
  virtual BkMode SetBkMode(BkMode mode) = 0;

  // Lines draw their start point and not their end point.
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  // Outlined with the pen and filled with the brush.
  virtual void Rectangle(const Rect& rect) = 0;
  virtual void FillRect(const Rect& rect, ColorRef color) = 0;
  virtual void DrawFocusRect(const Rect& rect) = 0;

  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // Returns the height of the text drawn; with dt::kCalcRect it only measures, setting
  // rect's right and bottom.
  virtual int DrawText(std::string_view text, Rect& rect, unsigned format) = 0;
  virtual TextMetrics GetTextMetrics() = 0;
  virtual Size GetTextExtent(std::string_view text) = 0;

  // Palettes: the display is true colour, so selecting and realising changes nothing there.
  virtual const Palette* SelectPalette(const Palette* palette, bool background) = 0;
  virtual unsigned RealizePalette() = 0;
  virtual int SetStretchBltMode(int mode) = 0;

  // Packed device-independent bitmaps (40-byte header, colour table, rows bottom-up). The
  // source rectangle is in picture coordinates, row 0 at the top.
  virtual int StretchDIBits(const Rect& dest, const Rect& source,
                            std::span<const std::uint8_t> packedDib, std::uint32_t rasterOp) = 0;
  // The bitmap 1:1 copies are drawn from, or null when the packed bitmap cannot be drawn. It
  // views the packed bitmap, which must outlive it.
  virtual std::unique_ptr<DeviceBitmap> CreateDIBitmap(std::span<const std::uint8_t> packedDib) = 0;
  virtual void BitBlt(const Rect& dest, const DeviceBitmap& source, Point sourceOrigin,
                      std::uint32_t rasterOp) = 0;
};
