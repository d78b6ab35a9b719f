// Shrinking a full-colour picture while it is decoded, row by row from the top, so that only the
// smaller picture is ever held. Each target pixel is the source pixel nearest its centre, or,
// smoothly, the average of the source pixels in its share: the source's columns and rows are
// shared out among the target's in whole pixels, each source pixel counted once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class RgbShrinker {
 public:
  // Rows of red, green, blue samples; the target is written at target, stride bytes a row. The
  // target's sides are 1 to the source's.
  RgbShrinker(std::uint32_t fromWidth, std::uint32_t fromHeight, std::uint32_t toWidth,
              std::uint32_t toHeight, bool smooth, std::uint8_t* target, std::size_t stride);

  // Source row y, the rows taken in order from 0: writes the target rows it completes.
  void TakeRow(std::uint32_t y, const std::uint8_t* samples);

 private:
  // The first source column or row of target column or row i, of count, out of a source of from.
  static std::uint32_t ShareStart(std::uint32_t i, std::uint32_t from, std::uint32_t count);
  std::uint32_t NearestRow(std::uint32_t row) const;

  std::uint32_t fromWidth_, fromHeight_, toWidth_, toHeight_;
  bool smooth_;
  std::uint8_t* target_;
  std::size_t stride_;
  std::uint32_t nextRow_ = 0;  // the target row to be written next
  // Nearest: each target column's source sample offset. Smooth: each target column's first
  // source column (one more entry for the end), and the sums of the row being gathered.
  std::vector<std::uint32_t> columns_;
  std::vector<std::uint64_t> sums_;
};
