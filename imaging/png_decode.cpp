#include "imaging/png_decode.h"

#include <csetjmp>

#include <png.h>

#include "imaging/photo_limits.h"

namespace {

void FailDecoding(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// Sets the transformations that give the rows in the form returned.
PngPixels ChooseOutput(png_structp png, png_infop info) {
  const int colourType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (depth == 16) png_set_scale_16(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    if (depth < 8) png_set_packing(png);
    return PngPixels::kIndexed;
  }
  const bool transparent = (colourType & PNG_COLOR_MASK_ALPHA) != 0 ||
                           png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (!transparent && colourType == PNG_COLOR_TYPE_GRAY) {
    if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    return PngPixels::kGrey;
  }
  png_set_expand(png);  // grey below 8 bits, and a transparent colour as an alpha channel
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  return transparent ? PngPixels::kBgra : PngPixels::kBgr;
}

int BytesPerPixel(PngPixels pixels) {
  switch (pixels) {
    case PngPixels::kBgr: return 3;
    case PngPixels::kBgra: return 4;
    default: return 1;
  }
}

void SendPalette(png_structp png, png_infop info, PngSink& sink) {
  png_colorp palette = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &palette, &count);
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
  for (int i = 0; i < count; ++i) {
    sink.SetColor(i, palette[i].red, palette[i].green, palette[i].blue,
                  i < alphaCount ? alpha[i] : 255);
  }
}

}  // namespace

// Runs under setjmp: it holds no object with a destructor, and the read structures are destroyed
// on both ways out.
int DecodePng(std::FILE* file, PngSink& sink) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailDecoding, IgnoreWarning);
  if (!png) return 0;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return 0;
  }
  png_set_user_limits(png, kMaxPhotoSide, kMaxPhotoSide);
  png_init_io(png, file);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  const PngPixels pixels = ChooseOutput(png, info);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != png_size_t(width) * png_size_t(BytesPerPixel(pixels)) ||
      !sink.Begin(width, height, pixels, interlaced)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return 0;
  }
  if (pixels == PngPixels::kIndexed) SendPalette(png, info, sink);

  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, sink.Row(y), nullptr);
      if (pass == passes - 1) sink.RowComplete(y);
    }
  }
  // What follows the pixels (text, time, the end mark) is not needed to show them.
  png_destroy_read_struct(&png, &info, nullptr);
  return 1;
}
