#include "imaging/png_decode.h"

#include <csetjmp>

#include <png.h>

#include "imaging/decode_budget.h"
#include "imaging/photo_limits.h"

namespace {

constexpr int kSignatureBytes = 8;
// Every ancillary chunk libpng knows but transparency: names of four letters and a zero each.
constexpr png_byte kUnneededChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
    "tEXt\0tIME\0zTXt\0acTL\0fcTL\0fdAT";
// libpng keeps two rows (the row and the one before it, for the filters), a little padded.
constexpr std::uint64_t kLibpngRowPadding = 64;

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

std::int64_t Position(std::FILE* file) { return std::int64_t(std::ftell(file)); }

}  // namespace

std::uint64_t PngDecodeBytes(std::uint32_t width, std::uint32_t height, PngPixels pixels,
                             bool interlaced, std::uint64_t rowBytes) {
  const bool table = pixels == PngPixels::kIndexed || pixels == PngPixels::kGrey;
  std::uint64_t bytes = PackedBitmapBytes(width, height, table ? 8 : 24, table ? 256 : 0);
  if (pixels == PngPixels::kBgra) bytes += std::uint64_t(width) * 4 * (interlaced ? height : 1);
  return bytes + 2 * (rowBytes + kLibpngRowPadding);
}

// Runs under setjmp: it holds no object with a destructor, the read structures are destroyed
// on every way out, and what a longjmp must see is volatile.
PhotoReason DecodePng(std::FILE* file, std::uint64_t fileBytes, PngSink& sink) {
  png_byte signature[kSignatureBytes];
  if (std::fread(signature, 1, kSignatureBytes, file) != kSignatureBytes ||
      png_sig_cmp(signature, 0, kSignatureBytes) != 0)
    return {PhotoFailure::kNotAPhoto};

  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailDecoding, IgnoreWarning);
  if (!png) return {PhotoFailure::kTooLargeForMemory};
  png_infop info = png_create_info_struct(png);
  volatile bool begun = false;
  volatile int passesDone = 0;
  volatile png_uint_32 rowsDone = 0;
  volatile png_uint_32 height = 0;
  volatile bool interlaced = false;
  if (!info || setjmp(png_jmpbuf(png))) {
    const std::int64_t at = Position(file);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!begun || (passesDone == 0 && rowsDone == 0)) return {PhotoFailure::kDamaged, at};
    // The rows of an interlaced file hold what the passes so far put in them.
    if (interlaced) {
      for (png_uint_32 y = 0; y < height; ++y) sink.RowComplete(y);
    }
    return {PhotoFailure::kIncomplete, at};
  }
  png_set_user_limits(png, kMaxPhotoSide, kMaxPhotoSide);
  // libpng allocates a chunk's claimed length before it reads the bytes, and lets a length over
  // its limit pass with a warning: a text chunk claiming gigabytes would take them from a file of
  // a few hundred bytes. The chunks the picture does not need are passed over unread instead.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnneededChunks,
                              int(sizeof kUnneededChunks / 5));
  png_init_io(png, file);
  png_set_sig_bytes(png, kSignatureBytes);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  const std::uint64_t fileRowBytes = png_get_rowbytes(png, info);
  if (!FileCoversPicture(kPngCover, fileBytes, width, height)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {PhotoFailure::kTooLargeForFile};
  }
  const PngPixels pixels = ChooseOutput(png, info);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::uint64_t rowBytes = png_get_rowbytes(png, info);
  PhotoReason refused;
  if (rowBytes != std::uint64_t(width) * std::uint64_t(BytesPerPixel(pixels)))
    refused = {PhotoFailure::kUnsupported};
  else if (!DecodeFitsBudget(PngDecodeBytes(width, height, pixels, interlaced,
                                            rowBytes > fileRowBytes ? rowBytes : fileRowBytes)) ||
           !sink.Begin(width, height, pixels, interlaced))
    refused = {PhotoFailure::kTooLargeForMemory};
  if (refused.failure != PhotoFailure::kNone) {
    png_destroy_read_struct(&png, &info, nullptr);
    return refused;
  }
  begun = true;
  if (pixels == PngPixels::kIndexed) SendPalette(png, info, sink);

  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, sink.Row(y), nullptr);
      if (pass == passes - 1) {
        sink.RowComplete(y);
        rowsDone = y + 1;
      }
    }
    passesDone = pass + 1;
  }
  // What follows the pixels (text, time, the end mark) is not needed to show them.
  png_destroy_read_struct(&png, &info, nullptr);
  return {};
}
