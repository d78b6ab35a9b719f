/*
 * Builds PNG and WebP files in memory and supplies the reference against which a decoder's result
 * is measured. For a PNG, a function gives each sample, the rows are packed as the format stores
 * them, and libpng writes them through a callback into a string. WebP files are made from RGBA
 * bytes by the library's one-call encoders. The same bytes can then be decoded by Qt and blended
 * over grey, and the difference between two pictures is reduced to a single number.
 */
#include "tests/imaging/png_fixture.h"

#include <png.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdlib>

namespace {

// libpng calls this for each piece of output. The pointer is the string handed to
// png_set_write_fn, which must live until writing ends.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// Grey and palette pixels both fall to the default: a palette pixel is a single index, whatever
// its colour.
int ChannelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// One row packed as the file stores it: samples below 8 bits share bytes, 16-bit ones are
// big-endian.
std::vector<png_byte> PackRow(const PngShape& shape, int y,
                              const std::function<std::uint16_t(int, int, int)>& sample) {
  const int channels = ChannelsOf(shape.colourType);
  const std::size_t bits = std::size_t(shape.width) * channels * shape.bitDepth;
  // The row starts as zeros because samples below 16 bits are ORed into it. Its size is rounded
  // up: 23 pixels of 1 bit take 3 bytes.
  std::vector<png_byte> row((bits + 7) / 8);
  std::size_t bit = 0;
  for (int x = 0; x < shape.width; ++x) {
    for (int c = 0; c < channels; ++c, bit += shape.bitDepth) {
      const std::uint16_t v = sample(x, y, c);
      if (shape.bitDepth == 16) {
        row[bit / 8] = png_byte(v >> 8);
        row[bit / 8 + 1] = png_byte(v);
      } else {
        // The leftmost sample takes the highest bits. At depth 2 the second sample has bit = 2 and
        // is shifted by 8 - 2 - 2 = 4. A sample must be below 1 << bitDepth, or its upper bits
        // would spill into its neighbours.
        row[bit / 8] |= png_byte(v << (8 - shape.bitDepth - bit % 8));
      }
    }
  }
  return row;
}

}  // namespace

std::string EncodePng(const PngShape& shape,
                      const std::function<std::uint16_t(int x, int y, int channel)>& sample) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::vector<png_byte>> rows;
  std::vector<png_bytep> pointers;
  std::vector<png_color> palette;
  // An error inside libpng jumps back to this point, and the caller gets an empty string.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  png_set_IHDR(png, info, png_uint_32(shape.width), png_uint_32(shape.height), shape.bitDepth,
               shape.colourType, shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Palette entries are 0xRRGGBB: 0x102030 becomes red 16, green 32 and blue 48.
  for (const std::uint32_t c : shape.palette)
    palette.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  // The alpha list may be shorter than the palette; entries beyond its end are opaque.
  if (!shape.paletteAlpha.empty())
    png_set_tRNS(png, info, shape.paletteAlpha.data(), int(shape.paletteAlpha.size()), nullptr);
  for (int y = 0; y < shape.height; ++y) rows.push_back(PackRow(shape, y, sample));
  for (auto& row : rows) pointers.push_back(row.data());
  // libpng keeps only the pointers, so rows and pointers must both stay unchanged until
  // png_write_png has run.
  png_set_rows(png, info, pointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string EncodeWebp(int width, int height, const std::vector<std::uint8_t>& rgba,
                       WebpKind kind, bool alpha) {
  std::vector<std::uint8_t> rgb;
  if (!alpha) {
    // Copies three of every four bytes, dropping alpha, since the RGB encoders expect tightly
    // packed pixels.
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i] + 3);
  }
  std::uint8_t* output = nullptr;
  std::size_t size = 0;
  if (kind == WebpKind::kLossless) {
    size = alpha ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output)
                 : WebPEncodeLosslessRGB(rgb.data(), width, height, width * 3, &output);
  } else {
    size = alpha ? WebPEncodeRGBA(rgba.data(), width, height, width * 4, 80, &output)
                 : WebPEncodeRGB(rgb.data(), width, height, width * 3, 80, &output);
  }
  std::string bytes(reinterpret_cast<const char*>(output), size);
  // The encoder allocated the output, so it is released with the library's own function once its
  // bytes are copied.
  WebPFree(output);
  return bytes;
}

QImage QtPictureOverGrey(const std::string& bytes, const char* format) {
  const QImage decoded =
      QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), format)
          .convertToFormat(QImage::Format_ARGB32);
  QImage out(decoded.size(), QImage::Format_RGB32);
  // Blends over grey 192, with 127 added to round to the nearest value. Colour 0 at alpha 60 gives
  // (0 + 192 * 195 + 127) / 255 = 147; alpha 255 leaves the colour as it is and alpha 0 gives 192.
  const auto over = [](int c, int a) { return (c * a + 192 * (255 - a) + 127) / 255; };
  for (int y = 0; y < decoded.height(); ++y) {
    for (int x = 0; x < decoded.width(); ++x) {
      const QRgb p = decoded.pixel(x, y);
      const int a = qAlpha(p);
      out.setPixel(x, y, qRgb(over(qRed(p), a), over(qGreen(p), a), over(qBlue(p), a)));
    }
  }
  return out;
}

int LargestChannelDifference(const QImage& a, const QImage& b) {
  // -1 marks pictures that cannot be compared, being null or of different sizes. 0 means equal
  // red, green and blue everywhere; alpha is not compared.
  if (a.size() != b.size() || a.isNull()) return -1;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return largest;
}
