// PNG decoding through libpng, row by row into pixels a packed bitmap can hold: colour-map
// indices for palette files, grey levels, or blue, green, red samples; files with an alpha
// channel or a transparent colour as blue, green, red, alpha for the caller to compose.
#pragma once

#include <cstdint>
#include <cstdio>

enum class PngPixels {
  kIndexed,  // one byte a pixel, an index into the colours given by SetColor
  kGrey,     // one byte a pixel, 0 black to 255 white
  kBgr,      // three bytes a pixel
  kBgra,     // four bytes a pixel, alpha not premultiplied
};

class PngSink {
 public:
  virtual ~PngSink() = default;
  // The picture's size and the form its rows come in; false refuses the file.
  virtual bool Begin(std::uint32_t width, std::uint32_t height, PngPixels pixels,
                     bool interlaced) = 0;
  // Palette entry index with its opacity (255 opaque), before any row (kIndexed only).
  virtual void SetColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                        std::uint8_t alpha) = 0;
  // Where row y (0 at the top) is decoded. An interlaced file is decoded in seven passes, each
  // completing the same rows, so the row must keep what earlier passes wrote.
  virtual std::uint8_t* Row(std::uint32_t y) = 0;
  // Row y holds its final pixels.
  virtual void RowComplete(std::uint32_t y) = 0;
};

// Decodes the PNG file open in file into sink; 1 on success, 0 when the file is no PNG, is
// damaged or cut short, or the sink refuses it. Nothing is shown; the file stays open.
int DecodePng(std::FILE* file, PngSink& sink);
