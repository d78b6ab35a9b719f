#include "platform/drawing/packed_dib_stretch.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/drawing/packed_dib_rle.h"

namespace {

// First destination offset in [0, n) whose sample is at least bound (n if none).
std::int64_t FirstSampleAtLeast(std::int64_t bound, std::int64_t n, std::int64_t m,
                                std::int64_t start) {
  std::int64_t lo = 0;
  std::int64_t hi = n;
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (StretchSample(mid, n, m, start) >= bound) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// Destination offsets [first, last) whose samples lie in [0, limit).
std::pair<std::int64_t, std::int64_t> CoveredRun(std::int64_t n, std::int64_t m,
                                                 std::int64_t start, std::int64_t limit) {
  return {FirstSampleAtLeast(0, n, m, start), FirstSampleAtLeast(limit, n, m, start)};
}

std::int64_t Extent(int from, int to) { return std::int64_t(to) - std::int64_t(from); }

std::uint8_t ExpandTable(int bits, int value) {
  // Repeat the channel's bits downwards, so that all ones become 255 and zero stays 0.
  int result = 0;
  int filled = 0;
  while (filled < 8) {
    result = (result << bits) | value;
    filled += bits;
  }
  return std::uint8_t(result >> (filled - 8));
}

// Widens the masked channels of 16- and 32-bit pixels to 8 bits each.
class MaskExpander {
 public:
  explicit MaskExpander(const std::array<ChannelMask, 3>& masks) : masks_(masks) {
    for (int c = 0; c < 3; ++c) {
      const int bits = masks_[c].bits;
      if (bits == 0 || bits > 8) continue;
      tables_[c].resize(std::size_t(1) << bits);
      for (int v = 0; v < (1 << bits); ++v) tables_[c][v] = ExpandTable(bits, v);
    }
  }

  std::uint32_t operator()(std::uint32_t pixel) const {
    return 0xFF000000u | (Channel(0, pixel) << 16) | (Channel(1, pixel) << 8) | Channel(2, pixel);
  }

 private:
  std::uint32_t Channel(int c, std::uint32_t pixel) const {
    const ChannelMask& m = masks_[c];
    if (m.bits == 0) return 0;
    const std::uint32_t value = (pixel & m.mask) >> m.shift;
    if (m.bits > 8) return value >> (m.bits - 8);
    return tables_[c][value];
  }

  std::array<ChannelMask, 3> masks_;
  std::array<std::vector<std::uint8_t>, 3> tables_;
};

// Converts count samples with convert(column). While it works on one row it asks the memory
// for the samples of the next row (when given): shrinking a large picture reads every row from
// afar, and waiting for each row in turn would leave the memory idle.
template <typename Convert>
void ConvertSamples(const std::uint8_t* next, const std::int32_t* columns, int count,
                    std::uint32_t* out, Convert convert) {
  int i = 0;
  if (next) {
    for (; i + 8 <= count; i += 8) {
      __builtin_prefetch(next + columns[i]);
      __builtin_prefetch(next + columns[i + 4]);
      for (int j = i; j < i + 8; ++j) out[j] = convert(columns[j]);
    }
  }
  for (; i < count; ++i) out[i] = convert(columns[i]);
}

// Converts the sampled columns of one picture row. columns holds, per output pixel, the
// byte offset (for 1- and 4-bit pixels the pixel index) of its sample in the row; next is the
// row converted after this one, or null.
void ConvertRow(DibLayout layout, const std::uint8_t* row, const std::uint8_t* next,
                const std::int32_t* columns, int count, const std::uint32_t* colors,
                const MaskExpander* masks, std::uint32_t* out) {
  switch (layout) {
    case DibLayout::Index1:
      ConvertSamples(nullptr, columns, count, out, [&](std::int32_t x) {
        return colors[(row[x >> 3] >> (7 - (x & 7))) & 1];
      });
      break;
    case DibLayout::Index4:
      ConvertSamples(nullptr, columns, count, out, [&](std::int32_t x) {
        return colors[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
      });
      break;
    case DibLayout::Index8:
    case DibLayout::Rle4:
    case DibLayout::Rle8:
      ConvertSamples(next, columns, count, out, [&](std::int32_t x) { return colors[row[x]]; });
      break;
    case DibLayout::Bgr24:
      ConvertSamples(next, columns, count, out, [&](std::int32_t x) {
        const std::uint8_t* p = row + x;
        return 0xFF000000u | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
      });
      break;
    case DibLayout::Bgrx32:
      ConvertSamples(next, columns, count, out, [&](std::int32_t x) {
        std::uint32_t v;
        std::memcpy(&v, row + x, 4);
        return 0xFF000000u | v;
      });
      break;
    case DibLayout::Masks16:
      ConvertSamples(next, columns, count, out, [&](std::int32_t x) {
        const std::uint8_t* p = row + x;
        return (*masks)(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8));
      });
      break;
    case DibLayout::Masks32:
      ConvertSamples(next, columns, count, out, [&](std::int32_t x) {
        const std::uint8_t* p = row + x;
        return (*masks)(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                        (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24));
      });
      break;
  }
}

// Bytes per sample in a row; 1- and 4-bit columns stay pixel indices.
int ColumnScale(DibLayout layout) {
  switch (layout) {
    case DibLayout::Masks16: return 2;
    case DibLayout::Bgr24: return 3;
    case DibLayout::Bgrx32:
    case DibLayout::Masks32: return 4;
    default: return 1;
  }
}

}  // namespace

Rect IntersectRects(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.IsEmpty()) return {};
  return r;
}

Rect StretchedArea(const PackedDib& dib, const Rect& dest, const Rect& source) {
  if (dest.IsEmpty() || source.IsEmpty()) return {};
  const std::int64_t dw = Extent(dest.left, dest.right);
  const std::int64_t dh = Extent(dest.top, dest.bottom);
  const auto [x0, x1] = CoveredRun(dw, Extent(source.left, source.right), source.left, dib.Width());
  const auto [y0, y1] = CoveredRun(dh, Extent(source.top, source.bottom), source.top, dib.Height());
  if (x0 >= x1 || y0 >= y1) return {};
  return {int(dest.left + x0), int(dest.top + y0), int(dest.left + x1), int(dest.top + y1)};
}

Rect StretchPackedDib(const PackedDib& dib, const Rect& dest, const Rect& source,
                      const PixelBuffer& target) {
  const Rect area = IntersectRects(StretchedArea(dib, dest, source), target.area);
  if (area.IsEmpty()) return {};
  const std::int64_t dw = Extent(dest.left, dest.right);
  const std::int64_t dh = Extent(dest.top, dest.bottom);
  const std::int64_t sw = Extent(source.left, source.right);
  const std::int64_t sh = Extent(source.top, source.bottom);

  const int scale = ColumnScale(dib.Layout());
  std::vector<std::int32_t> columns(std::size_t(area.Width()));
  for (int x = area.left; x < area.right; ++x)
    columns[x - area.left] = std::int32_t(StretchSample(x - dest.left, dw, sw, source.left)) * scale;

  std::vector<int> rows(std::size_t(area.Height()));
  for (int y = area.top; y < area.bottom; ++y)
    rows[y - area.top] = int(StretchSample(y - dest.top, dh, sh, source.top));

  std::optional<RunLengthRows> decoded;
  if (dib.IsRunLength()) decoded.emplace(dib, rows);
  std::optional<MaskExpander> masks;
  if (dib.Layout() == DibLayout::Masks16 || dib.Layout() == DibLayout::Masks32)
    masks.emplace(dib.Masks());

  const int count = area.Width();
  const std::uint32_t* previous = nullptr;
  int previousRow = -1;
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* out = target.pixels + (y - target.area.top) * target.stride +
                         (area.left - target.area.left);
    const int sy = rows[y - area.top];
    if (sy == previousRow) {
      // Rows repeated by an enlargement are copies of the row above.
      std::memcpy(out, previous, std::size_t(count) * sizeof(std::uint32_t));
      continue;
    }
    const std::uint8_t* row = decoded ? decoded->Row(sy) : dib.Row(sy);
    // Decoded run-length rows are few and near; stored rows of a large picture are not.
    const bool nextDiffers = y + 1 < area.bottom && rows[y + 1 - area.top] != sy;
    const std::uint8_t* next = !decoded && nextDiffers ? dib.Row(rows[y + 1 - area.top]) : nullptr;
    ConvertRow(dib.Layout(), row, next, columns.data(), count, dib.Colors().data(),
               masks ? &*masks : nullptr, out);
    previous = out;
    previousRow = sy;
  }
  return area;
}
