// PNG decoding through libpng, row by row into pixels a packed bitmap can hold: colour-map
// indices for palette files, grey levels, or blue, green, red samples; files with an alpha
// channel or a transparent colour as blue, green, red, alpha for the caller to compose.
#pragma once

#include <cstdint>
#include <cstdio>

#include "imaging/photo.h"

enum class PngPixels {
  kIndexed,  // one byte a pixel, an index into the colours given by SetColor
  kGrey,     // one byte a pixel, 0 black to 255 white
  kBgr,      // three bytes a pixel
  kBgra,     // four bytes a pixel, alpha not premultiplied
};

// The sink holds a packed bitmap of the pixels (8 bits a pixel with a 256-entry table for
// kIndexed and kGrey, else 24 bits) and, for kBgra, rows with alpha until they are composed:
// every row of an interlaced file, one row of any other.
class PngSink {
 public:
  virtual ~PngSink() = default;
  // The picture's size and the form its rows come in; false when the memory cannot be had.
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

// What the sink and libpng hold at once while a width x height picture in the given form is
// decoded; rowBytes is the larger of libpng's row sizes before and after its transformations.
std::uint64_t PngDecodeBytes(std::uint32_t width, std::uint32_t height, PngPixels pixels,
                             bool interlaced, std::uint64_t rowBytes);

// Decodes the PNG file open in file (of fileBytes bytes) into sink. kNone when every row was
// decoded; kIncomplete when the file ends or breaks off after some rows were (the sink keeps
// them, and the rows with alpha that were decoded in part are composed); else why nothing
// could be decoded: no PNG, damaged, too large for memory or for its file. Nothing is shown;
// the file stays open.
PhotoReason DecodePng(std::FILE* file, std::uint64_t fileBytes, PngSink& sink);
