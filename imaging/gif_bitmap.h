// The packed 8-bit bitmap a GIF image becomes: 40-byte header, 256-entry colour table, rows
// bottom-up, each padded with zeros to a multiple of 4 bytes.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/dib_block.h"

// The image row that the index-th row of interlaced data belongs to: the data holds every 8th
// row from row 0, then every 8th from row 4, every 4th from row 2 and every 2nd from row 1.
std::uint32_t InterlacedImageRow(std::uint32_t index, std::uint32_t height);

// Builds the bitmap from width x height pixels in data order (interlaced or top row first)
// and 256 colours given as red, green, blue. Empty if the memory cannot be had.
DibBlock BuildGifBitmap(std::uint32_t width, std::uint32_t height, bool interlaced,
                        std::span<const std::uint8_t, 768> rgb,
                        std::span<const std::uint8_t> pixels);
