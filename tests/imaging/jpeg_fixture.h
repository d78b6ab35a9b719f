// JPEG files made in code with libjpeg's compressor, and libjpeg's own quantised decoding of a
// file with the reader's parameters: the oracle the JPEG reader is compared with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Encodes width x height pixels of components samples each (1 grey, 3 RGB, 4 CMYK);
// sample(x, y, c) gives each sample.
std::string EncodeJpeg(int width, int height, int components,
                       const std::function<std::uint8_t(int x, int y, int c)>& sample,
                       int quality = 90, bool progressive = false);

// The same with whole rows: fillRow(y, row) writes row y's width * components samples.
std::string EncodeJpegRows(int width, int height, int components,
                           const std::function<void(int y, std::uint8_t* row)>& fillRow,
                           int quality = 90, bool progressive = false);

// A progressive grey picture of one flat colour whose smallest scan is repeated extraScans
// times before the end: each copy costs the decoder a pass over the picture.
std::string JpegWithRepeatedScans(int width, int height, int extraScans);

// A smooth, colourful test picture.
std::string EncodeTestJpeg(int width, int height, int components = 3);

struct QuantisedJpeg {
  enum Result { kError, kTooLarge, kOk };
  Result result = kError;
  int width = 0;
  int height = 0;
  int mapComponents = 0;
  bool adobe = false;
  // colorMap[c][i]: component c of colour i.
  std::vector<std::vector<std::uint8_t>> colorMap;
  std::vector<std::uint8_t> indices;  // width * height, top row first
};

// libjpeg's output for the bytes with quantize_colors set, decoded at 1 / reduction, and every
// other parameter left as the library chose it; kTooLarge, without decoding, for a side above
// maxSide.
QuantisedJpeg DecodeWithLibjpeg(const std::string& bytes, int maxSide = 32767, int reduction = 1);
