/*
 * Expands a run-length stream in a single forward pass. The constructor gives each distinct wanted
 * row a slot in pixels_ and finds the last stream line needed; Decode then follows the stream and
 * stops once past that line. Unwanted lines before it are still parsed to find where the next one
 * starts, but their pixels are not stored.
 */
#include "platform/drawing/packed_dib_rle.h"

#include <algorithm>
#include <cstring>

RunLengthRows::RunLengthRows(const PackedDib& dib, std::span<const int> wanted)
    : width_(std::size_t(dib.Width())), slot_(std::size_t(dib.Height()), -1) {
  int count = 0;
  int lastLine = -1;
  for (const int y : wanted) {
    if (slot_[y] >= 0) continue;
    // Repeated rows share one slot. With height 10 stored bottom-up, wanted rows 2, 2, 7 get slots
    // 0, 0, 1 and lastLine becomes 7.
    slot_[y] = count++;
    // Lines of the stream run from the bottom row up, unless the picture is stored top-down.
    const int line = dib.TopDown() ? y : dib.Height() - 1 - y;
    lastLine = std::max(lastLine, line);
  }
  pixels_.assign(std::size_t(count) * width_, 0);
  Decode(dib, lastLine);
}

void RunLengthRows::Decode(const PackedDib& dib, int lastLine) {
  const std::span<const std::uint8_t> stream = dib.Bits();
  const bool fourBit = dib.Layout() == DibLayout::Rle4;
  const int width = int(width_);
  const int height = dib.Height();
  std::size_t at = 0;
  int x = 0;
  int line = 0;
  std::uint8_t* row = nullptr;

  const auto selectLine = [&] {
    row = nullptr;
    // Must precede the slot_ lookup: a move can take line beyond the picture, where y would be out
    // of range.
    if (line > lastLine) return;
    const int y = dib.TopDown() ? line : height - 1 - line;
    if (slot_[y] >= 0) row = pixels_.data() + std::size_t(slot_[y]) * width_;
  };
  // Writes count pixels; x never passes the right edge, so later pixels of the line drop out.
  const auto put = [&](int count, std::uint8_t first, std::uint8_t second) {
    const int n = std::min(count, width - x);
    if (row) {
      if (first == second) {
        std::memset(row + x, first, std::size_t(n));
      } else {
        for (int i = 0; i < n; ++i) row[x + i] = (i & 1) ? second : first;
      }
    }
    // Advances on unwanted lines too, because a later move counts from this x.
    x += n;
  };

  selectLine();
  while (line <= lastLine && at + 2 <= stream.size()) {
    const int count = stream[at];
    const std::uint8_t value = stream[at + 1];
    at += 2;
    if (count > 0) {
      if (fourBit) put(count, value >> 4, value & 0x0F);
      else put(count, value, value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++line;
      selectLine();
    } else if (value == 1) {  // end of bitmap
      return;
    } else if (value == 2) {  // move right and up
      if (at + 2 > stream.size()) return;
      x = std::min(width, x + stream[at]);
      line += stream[at + 1];
      at += 2;
      selectLine();
    } else {  // literal pixels, padded to a 16-bit boundary
      const int pixels = value;
      // Five 4-bit pixels take 3 bytes, and the padding brings the run to 4.
      const std::size_t bytes = fourBit ? std::size_t(pixels + 1) / 2 : std::size_t(pixels);
      const std::size_t available = std::min(bytes, stream.size() - at);
      for (int i = 0; i < pixels && x < width; ++i) {
        const std::size_t byte = fourBit ? std::size_t(i / 2) : std::size_t(i);
        if (byte >= available) break;
        std::uint8_t index = stream[at + byte];
        if (fourBit) index = (i & 1) ? (index & 0x0F) : (index >> 4);
        if (row) row[x] = index;
        ++x;
      }
      if (available < bytes) return;
      // Skips the whole run even when the right edge cut it short, so the next pair is read from
      // its proper place.
      at += bytes + (bytes & 1);
    }
  }
}
