// JPEG decompression through libjpeg, row by row. By default with colour quantisation: the
// library's defaults once quantize_colors is set (at most 256 colours, two passes for
// three-component output, Floyd-Steinberg dithering), rows of colour-map indices. In full colour
// the rows are blue, green, red samples, as a 24-bit bitmap stores them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "imaging/photo.h"

struct JpegOutput {
  bool fullColour = false;       // 24-bit rows instead of colour-map indices
  bool readOrientation = false;  // tell the sink the EXIF orientation (else it is always 1)
  // The smallest picture (as shown upright) the output must still cover; the library then
  // decodes at 1/2, 1/4 or 1/8 where that does, and quantises the reduced picture. 0 x 0: the
  // full size.
  std::uint32_t coverWidth = 0;
  std::uint32_t coverHeight = 0;
  // Any M/8 (M 1 to 8) that covers may be chosen, not only 1/2, 1/4 and 1/8.
  bool inEighths = false;
  // Colour pictures decoded in full colour and reduced to 256 colours by our own quantiser
  // (palette_quantiser.h) instead of the library's; grey and four-component pictures, and
  // pictures whose full-colour copy would not fit the memory budget, keep the library's. With a
  // cover, ours are decoded at the reduction (1/2, 1/4, 1/8) that covers it and shrunk while they
  // are decoded to the size they are drawn at (FittedBitmapSize of the cover, keeping proportions
  // or not) before they are quantised, so that the dithering is done at the pixels shown;
  // smoothly (each pixel the average of those it stands for) or taking the nearest pixel.
  bool ownQuantiser = false;
  bool keepProportions = false;
  bool smooth = false;
};

// The largest reduction (8, 4, 2, else 1) at which libjpeg's output of a width x height picture,
// each side rounded up, is still at least coverWidth x coverHeight; 1 when either is 0.
int JpegReductionFor(std::uint32_t width, std::uint32_t height, std::uint32_t coverWidth,
                     std::uint32_t coverHeight);

// The smallest M (1 to 8) at which libjpeg's output of a width x height picture scaled by M/8,
// each side rounded up, is still at least coverWidth x coverHeight; 8 when either is 0 or no
// smaller M covers.
int JpegEighthsFor(std::uint32_t width, std::uint32_t height, std::uint32_t coverWidth,
                   std::uint32_t coverHeight);

// Takes what the decompressor produces and builds the picture from it.
class JpegSink {
 public:
  virtual ~JpegSink() = default;
  // The size of the picture as decoded (the file's, or reduced by reduction, which is rounded
  // up for an M/8 scale that is not 1/2, 1/4 or 1/8), and its EXIF orientation (1 to 8), before
  // anything is decompressed; false refuses the file.
  virtual bool Begin(std::uint32_t width, std::uint32_t height, int orientation,
                     int reduction) = 0;
  // The file's own picture size, as stored, told just before Begin.
  virtual void FileSize(std::uint32_t width, std::uint32_t height) {}
  // Colour-map entry index as red, green, blue (quantised output only).
  virtual void SetColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) = 0;
  // Picture row row (0 at the top) as stored in the file: width colour-map indices, or width
  // blue, green, red triples in full colour.
  virtual void PutRow(std::uint32_t row, const std::uint8_t* samples, std::uint32_t width) = 0;
};

// Decompresses the JPEG file open in file into sink. kNone when the whole picture was decoded;
// kIncomplete, with the offset where it was met, when the file ends early or its data breaks
// off (the library fills in the rest, and the sink has every row); otherwise why nothing could
// be decoded: a fatal error of the library (not a JPEG, unsupported, damaged), more than 1000
// scans or more scanning than jpeg_budget.h allows (damaged), a file too short for its
// picture, a decoding beyond the memory budget, or a sink that refuses (too large for
// memory). A picture whose full-colour copy would not fit the memory budget is quantised in one
// pass instead of two. Warnings are never shown. The decompression object is destroyed on every
// path; the file stays open.
PhotoReason DecompressJpeg(std::FILE* file, JpegSink& sink, const JpegOutput& output = {});

struct RgbColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const RgbColor&, const RgbColor&) = default;
};

// A CMYK colour-map entry as red, green, blue. Adobe's files store the inks inverted (255 is no
// ink), as their APP14 marker tells.
RgbColor CmykToRgb(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k, bool inverted);
