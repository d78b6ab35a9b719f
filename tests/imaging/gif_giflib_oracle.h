// The first image of a GIF as giflib decodes it, record by record and row by row, for
// comparing our decoder against.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct GiflibImage {
  bool found = false;  // an image descriptor was read
  int width = 0;
  int height = 0;
  bool interlaced = false;
  int rowsDecoded = 0;  // rows in data order that giflib delivered before any failure
  bool complete = false;
  std::vector<std::uint8_t> indices;  // width x height, top row first; undelivered rows 0
  std::vector<bool> delivered;        // by image row: whether giflib delivered it
  std::vector<std::uint8_t> rgb;      // the colour map in force, 3 bytes an entry; may be empty
  std::string error;
};

GiflibImage DecodeWithGiflib(std::span<const std::uint8_t> file);
