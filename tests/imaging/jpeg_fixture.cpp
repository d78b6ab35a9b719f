/*
 * Writes test JPEGs into strings and decodes them back with libjpeg itself, as a reference to hold
 * the photo reader's bitmaps against. Every encoder ends in EncodeJpegRows, which alone drives the
 * compressor; the others supply samples or rearrange finished bytes. Decoding is split in two:
 * Decode talks to the library and leaves raw malloc buffers, which DecodeWithLibjpeg copies into
 * vectors and frees.
 */
#include "tests/imaging/jpeg_fixture.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>  // after <cstddef> and <cstdio>, which it needs

namespace {

// The library sees only the standard part, which must stay the first member so that Jump can cast
// cinfo->err back to the whole struct.
struct Jumping {
  jpeg_error_mgr standard;
  std::jmp_buf jump;
};

// error_exit must not return to the library, and the standard one would end the test process, so
// this jumps back into Decode.
void Jump(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Jumping*>(cinfo->err)->jump, 1); }
void Quiet(j_common_ptr, int) {}

// Runs under setjmp, so it keeps everything in plain storage and copies out afterwards.
QuantisedJpeg::Result Decode(const std::string& bytes, int maxSide, int reduction,
                             QuantisedJpeg* out, unsigned char** map, int* mapSize,
                             unsigned char** pixels) {
  jpeg_decompress_struct cinfo{};
  Jumping error{};
  cinfo.err = jpeg_std_error(&error.standard);
  error.standard.error_exit = Jump;
  error.standard.emit_message = Quiet;
  // Armed before the first library call that can fail. Buffers already allocated are left to the
  // caller, which still holds their pointers.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return QuantisedJpeg::kError;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width > JDIMENSION(maxSide) || cinfo.image_height > JDIMENSION(maxSide)) {
    jpeg_destroy_decompress(&cinfo);
    return QuantisedJpeg::kTooLarge;
  }
  // Set after jpeg_read_header, which resets these fields to their defaults; each output pixel is
  // then one byte, an index into the colour map.
  cinfo.quantize_colors = TRUE;
  cinfo.scale_num = 1;
  cinfo.scale_denom = unsigned(reduction);
  jpeg_start_decompress(&cinfo);
  out->width = int(cinfo.output_width);
  out->height = int(cinfo.output_height);
  out->mapComponents = cinfo.out_color_components;
  out->adobe = cinfo.saw_Adobe_marker;
  *mapSize = cinfo.actual_number_of_colors;
  *map = static_cast<unsigned char*>(std::malloc(std::size_t(*mapSize) * 4 + 1));
  // The map is stored one component after another: with 256 colours, component 2 starts at byte
  // 512.
  for (int c = 0; c < out->mapComponents; ++c)
    for (int i = 0; i < *mapSize; ++i) (*map)[c * *mapSize + i] = cinfo.colormap[c][i];
  *pixels = static_cast<unsigned char*>(
      std::malloc(std::size_t(cinfo.output_width) * cinfo.output_height + 1));
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = *pixels + std::size_t(cinfo.output_scanline) * cinfo.output_width;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return QuantisedJpeg::kOk;
}

}  // namespace

QuantisedJpeg DecodeWithLibjpeg(const std::string& bytes, int maxSide, int reduction) {
  QuantisedJpeg result;
  unsigned char* map = nullptr;
  unsigned char* pixels = nullptr;
  int mapSize = 0;
  result.result = Decode(bytes, maxSide, reduction, &result, &map, &mapSize, &pixels);
  if (result.result == QuantisedJpeg::kOk) {
    result.colorMap.resize(std::size_t(result.mapComponents));
    for (int c = 0; c < result.mapComponents; ++c)
      result.colorMap[c].assign(map + c * mapSize, map + (c + 1) * mapSize);
    result.indices.assign(pixels, pixels + std::size_t(result.width) * result.height);
  }
  std::free(map);
  std::free(pixels);
  return result;
}

std::string EncodeJpeg(int width, int height, int components,
                       const std::function<std::uint8_t(int x, int y, int c)>& sample, int quality,
                       bool progressive) {
  return EncodeJpegRows(
      width, height, components,
      [&](int y, std::uint8_t* row) {
        for (int x = 0; x < width; ++x)
          for (int c = 0; c < components; ++c) *row++ = sample(x, y, c);
      },
      quality, progressive);
}

std::string EncodeJpegRows(int width, int height, int components,
                           const std::function<void(int y, std::uint8_t* row)>& fillRow,
                           int quality, bool progressive) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The library allocates this buffer and may replace it as it grows, so buffer and size are final
  // only after jpeg_finish_compress, and freeing it is left to this function.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  // Needs in_color_space set and overwrites the quality and scan settings, so it has to stand
  // between them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row(std::size_t(width) * components);
  for (int y = 0; y < height; ++y) {
    // One row buffer serves the whole picture, so fillRow must write all width * components bytes
    // or the previous row shows through.
    fillRow(y, row.data());
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

std::string EncodeTestJpeg(int width, int height, int components) {
  return EncodeJpeg(width, height, components, [&](int x, int y, int c) {
    // The ramps reach 255 at the last column and row; max keeps a side of one pixel from dividing
    // by zero. The third component wraps: x + y = 86 gives 258, kept as 2.
    const int v = c == 0   ? x * 255 / std::max(1, width - 1)
                  : c == 1 ? y * 255 / std::max(1, height - 1)
                  : c == 2 ? ((x + y) * 3) & 0xFF
                           : (x * y) & 0x7F;
    return std::uint8_t(v);
  });
}

std::string JpegWithRepeatedScans(int width, int height, int extraScans) {
  const std::string file = EncodeJpeg(
      width, height, 1, [](int, int, int) { return 128; }, 90, true);
  // Each scan runs from its SOS marker to the next marker that is not a stuffed 0xFF00.
  std::string smallest;
  std::size_t lastEnd = 0;
  for (std::size_t at = file.find("\xFF\xDA"); at != std::string::npos;
       at = file.find("\xFF\xDA", at + 2)) {
    // The big-endian length counts its own two bytes but not the marker: a one-component header
    // says 8, so its data starts at at + 10.
    const std::size_t header = (std::uint8_t(file[at + 2]) << 8 | std::uint8_t(file[at + 3]));
    std::size_t end = at + 2 + header;
    while (!(file[end] == '\xFF' && file[end + 1] != '\0')) ++end;
    if (smallest.empty() || end - at < smallest.size()) smallest = file.substr(at, end - at);
    lastEnd = end;
  }
  std::string repeated;
  for (int i = 0; i < extraScans; ++i) repeated += smallest;
  // The copies go in before the end marker, since a decoder stops reading there.
  return file.substr(0, lastEnd) + repeated + file.substr(lastEnd);
}
