// Windows bitmap files made in code for tests: any header size, bit depth, compression,
// colour table, masks, gap before the rows and row order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BmpFixture {
  std::uint32_t headerSize = 40;
  std::int32_t width = 4;
  std::int32_t height = 4;  // negative: rows stored top-down
  std::uint16_t bitCount = 8;
  std::uint32_t compression = 0;
  std::uint32_t clrUsed = 0;
  // Colour-table entries as 0x00RRGGBB, written as blue, green, red, 0.
  std::vector<std::uint32_t> colors{};
  // Bit-field masks: inside a header of 52 bytes or more, else right after the header.
  std::vector<std::uint32_t> masks{};
  std::size_t gap = 0;  // unused bytes between the colour table and the rows
  // The pixel bytes as stored; when empty, Stride() * |height| bytes of a counting pattern.
  std::string rows{};
  // bfOffBits; when 0, the true offset of the rows.
  std::uint32_t offBits = 0;

  std::size_t Stride() const;
  // The whole file, from "BM" on.
  std::string File() const;
  // The file without its 14-byte file header: the packed bitmap as stored.
  std::string Block() const;
};

// Rows of the counting pattern a fixture uses when it is given none.
std::string PatternRows(std::size_t bytes);
