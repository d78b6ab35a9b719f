// PNG and WebP files made in code with libpng's and libwebp's encoders, and the picture an
// independent decoder (Qt's image readers) shows of them over the window's light grey.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PngShape {
  int width = 1;
  int height = 1;
  int colourType = 2;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::uint32_t> palette;       // 0xRRGGBB per entry
  std::vector<std::uint8_t> paletteAlpha;  // tRNS entries, for palette files
};

// sample(x, y, channel) gives each sample at the file's bit depth (channels as the colour type
// has them: grey, grey+alpha, RGB, RGBA, or one palette index).
std::string EncodePng(const PngShape& shape,
                      const std::function<std::uint16_t(int x, int y, int channel)>& sample);

enum class WebpKind { kLossy, kLossless };
// A width x height WebP of rgba (4 bytes a pixel, top row first); with alpha false the alpha
// bytes are left out.
std::string EncodeWebp(int width, int height, const std::vector<std::uint8_t>& rgba,
                       WebpKind kind, bool alpha);

// Qt's decoding of the bytes, composed over RGB(192,192,192) as a 32-bit RGB image.
QImage QtPictureOverGrey(const std::string& bytes, const char* format);

// The largest difference of any channel of any pixel; -1 when the sizes differ.
int LargestChannelDifference(const QImage& a, const QImage& b);
