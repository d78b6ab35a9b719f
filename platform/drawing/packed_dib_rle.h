// Decoding of run-length packed bitmaps (4 and 8 bits per pixel) into rows of 8-bit colour
// indices. Only the rows asked for are kept, so a shrunken drawing of a large picture needs
// memory for the rows it shows, not for the whole picture.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/drawing/packed_dib.h"

class RunLengthRows {
 public:
  // Decodes the rows of dib named by wanted (picture rows, 0 at the top, each below Height()).
  // Pixels the stream does not set, and rows after a stream that ends early, are index 0;
  // runs past the right edge are cut there and rows past the picture are never written.
  RunLengthRows(const PackedDib& dib, std::span<const int> wanted);

  // One of the wanted rows: Width() indices.
  const std::uint8_t* Row(int y) const { return pixels_.data() + std::size_t(slot_[y]) * width_; }

 private:
  void Decode(const PackedDib& dib, int lastLine);

  std::size_t width_ = 0;
  std::vector<int> slot_;  // per picture row: its place in pixels_, or -1 when not wanted
  std::vector<std::uint8_t> pixels_;
};
