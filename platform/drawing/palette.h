// A logical palette: the colours a photo asks the display for. The display is true colour, so
// a palette only carries its entries; making one can still fail like any allocation.
#pragma once

#include <cstdint>
#include <vector>

struct PaletteEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t flags = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

class Palette {
 public:
  explicit Palette(std::vector<PaletteEntry> entries) : entries_(std::move(entries)) {}
  const std::vector<PaletteEntry>& Entries() const { return entries_; }

 private:
  std::vector<PaletteEntry> entries_;
};
