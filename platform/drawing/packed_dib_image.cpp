/*
 * Builds the image along one of two paths. Indexed pictures have their indices unpacked to one
 * byte per pixel, from stored rows or from rows decoded by RunLengthRows, and keep their colour
 * table. Other layouts go through StretchPackedDib with equal source and destination sizes, which
 * converts colours without scaling.
 */
#include "platform/drawing/packed_dib_image.h"

#include <cstring>
#include <numeric>
#include <optional>
#include <vector>

#include "platform/drawing/packed_dib_rle.h"
#include "platform/drawing/packed_dib_stretch.h"

namespace {

QImage IndexedImage(const PackedDib& dib, const Rect& region) {
  QImage image(region.Width(), region.Height(), QImage::Format_Indexed8);
  if (image.isNull()) return image;
  // All 256 entries, so that indices beyond the bitmap's table show black as on the screen.
  const auto& colors = dib.Colors();
  image.setColorTable(QList<QRgb>(colors.begin(), colors.end()));

  std::optional<RunLengthRows> decoded;
  if (dib.IsRunLength()) {
    std::vector<int> rows(std::size_t(region.Height()));
    std::iota(rows.begin(), rows.end(), region.top);
    decoded.emplace(dib, rows);
  }
  for (int y = region.top; y < region.bottom; ++y) {
    std::uint8_t* out = image.scanLine(y - region.top);
    if (decoded) {
      // Decoded rows span the full picture width, hence the offset by region.left.
      std::memcpy(out, decoded->Row(y) + region.left, std::size_t(region.Width()));
      continue;
    }
    const std::uint8_t* row = dib.Row(y);
    for (int x = region.left; x < region.right; ++x) {
      switch (dib.Layout()) {
        // The leftmost pixel sits in the highest bits: x = 10 reads bit 5 of byte 1.
        case DibLayout::Index1: *out++ = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
        case DibLayout::Index4: *out++ = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F; break;
        default: *out++ = row[x]; break;
      }
    }
  }
  return image;
}

}  // namespace

QImage PackedDibImage(const PackedDib& dib, const Rect& region) {
  if (region.IsEmpty()) return {};
  if (dib.IsIndexed()) return IndexedImage(dib, region);
  QImage image(region.Width(), region.Height(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  const Rect whole{0, 0, region.Width(), region.Height()};
  // With n equal to m, StretchSample returns start + u, so no pixel is repeated or dropped. The
  // stride is in pixels, not bytes.
  StretchPackedDib(dib, whole, region,
                   {reinterpret_cast<std::uint32_t*>(image.bits()),
                    std::ptrdiff_t(image.bytesPerLine() / 4), whole});
  return image;
}
