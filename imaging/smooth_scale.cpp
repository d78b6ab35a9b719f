/*
 * Resamples a region of a packed bitmap in two separate steps, first across and then down.
 * ScaleAcross turns each source row into a row of the target width, held as 8-bit samples;
 * SmoothScaledDib then blends those rows into the target's. Both steps take their source indices
 * and weights from Taps, which picks area averaging or bilinear blending for its own direction, so
 * a picture can shrink one way and grow the other.
 */
#include "imaging/smooth_scale.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "imaging/dib_image.h"
#include "imaging/photo.h"
#include "imaging/photo_limits.h"
#include "platform/drawing/packed_dib.h"
#include "platform/drawing/packed_dib_stretch.h"

namespace {

constexpr int kBandRows = 64;  // source rows converted to 32-bit pixels at a time

struct Tap {
  int index;
  float weight;
};

// For each of n destination pixels, the source pixels (of m) it is made of, and their weights.
class Taps {
 public:
  // The taps of all destination pixels lie end to end in taps_; first_[d] is where those of pixel
  // d start, and the extra last entry closes the final range.
  Taps(int m, int n) : first_(std::size_t(n) + 1) {
    const double scale = double(m) / n;
    for (int d = 0; d < n; ++d) {
      first_[std::size_t(d)] = taps_.size();
      if (m >= n) {
        // Area: the source interval [d * scale, (d + 1) * scale) in proportion to its overlap.
        const double from = d * scale;
        const double to = (d + 1) * scale;
        // With m = 5 and n = 2 the scale is 2.5: pixel 0 takes sources 0 and 1 at 0.4 each and
        // source 2 at 0.2, and pixel 1 takes the other half of source 2. The weights of a pixel
        // add up to 1, but for float rounding.
        for (int i = int(from); i < m && i < to; ++i) {
          const double overlap = std::min<double>(i + 1, to) - std::max<double>(i, from);
          if (overlap > 0) taps_.push_back({i, float(overlap / scale)});
        }
      } else {
        // Bilinear: between the two source pixels whose centres enclose this one's.
        const double at = std::clamp((d + 0.5) * scale - 0.5, 0.0, double(m - 1));
        const int i = int(at);
        const float fraction = float(at - i);
        taps_.push_back({i, 1.0f - fraction});
        if (i + 1 < m && fraction > 0) taps_.push_back({i + 1, fraction});
      }
    }
    first_[std::size_t(n)] = taps_.size();
  }
  // The span points into taps_, so it is valid only while this object lives.
  std::span<const Tap> Of(int d) const {
    return {taps_.data() + first_[std::size_t(d)], first_[std::size_t(d) + 1] - first_[std::size_t(d)]};
  }

 private:
  std::vector<Tap> taps_;
  std::vector<std::size_t> first_;
};

// Adding a half makes the truncating cast round to nearest; the clamp comes first because a float
// outside the byte's range must not be cast.
std::uint8_t ToSample(float value) { return std::uint8_t(std::clamp(value + 0.5f, 0.0f, 255.0f)); }

// Each source row resampled across into width blue, green, red samples.
std::vector<std::uint8_t> ScaleAcross(const PackedDib& view, const Rect& source, int width) {
  const int sw = source.Width();
  const int sh = source.Height();
  const Taps taps(sw, width);
  std::vector<std::uint8_t> across(std::size_t(sh) * std::size_t(width) * 3);
  std::vector<std::uint32_t> band(std::size_t(sw) * kBandRows);
  const Rect whole{0, 0, sw, sh};
  for (int y0 = 0; y0 < sh; y0 += kBandRows) {
    // The last band may be shorter: 150 rows go as 64, 64 and 22.
    const int rows = std::min(kBandRows, sh - y0);
    // A 1:1 stretch samples every pixel once, whatever the bitmap's layout.
    StretchPackedDib(view, whole, source, {band.data(), sw, Rect{0, y0, sw, y0 + rows}});
    for (int r = 0; r < rows; ++r) {
      const std::uint32_t* in = band.data() + std::size_t(r) * std::size_t(sw);
      std::uint8_t* out = across.data() + std::size_t(y0 + r) * std::size_t(width) * 3;
      for (int d = 0; d < width; ++d, out += 3) {
        float blue = 0, green = 0, red = 0;
        for (const Tap& tap : taps.Of(d)) {
          const std::uint32_t p = in[tap.index];
          blue += tap.weight * float(p & 0xFF);
          green += tap.weight * float((p >> 8) & 0xFF);
          red += tap.weight * float((p >> 16) & 0xFF);
        }
        out[0] = ToSample(blue);
        out[1] = ToSample(green);
        out[2] = ToSample(red);
      }
    }
  }
  return across;
}

}  // namespace

DibBlock SmoothScaledDib(std::span<const std::uint8_t> dib, const Rect& source, int width,
                         int height) {
  const auto view = PackedDib::Parse(dib);
  if (!view || width < 1 || height < 1 || source.IsEmpty() || source.left < 0 || source.top < 0 ||
      source.right > view->Width() || source.bottom > view->Height())
    return {};
  // The intermediate picture has the source's height but the target's width, so it can outgrow the
  // result and is checked separately.
  if (!PackedBitmapWithinLimits(width, height, 24, 0) ||
      !BitmapBytesWithinLimits(std::uint64_t(source.Height()) * std::uint64_t(width) * 3))
    return {};
  std::optional<DibImage> image = DibImage::Create(width, height, 0);
  if (!image) return {};
  try {
    const std::vector<std::uint8_t> across = ScaleAcross(*view, source, width);
    const Taps taps(source.Height(), height);
    const std::size_t rowSamples = std::size_t(width) * 3;
    std::vector<float> sum(rowSamples);
    for (int d = 0; d < height; ++d) {
      std::fill(sum.begin(), sum.end(), 0.0f);
      for (const Tap& tap : taps.Of(d)) {
        const std::uint8_t* in = across.data() + std::size_t(tap.index) * rowSamples;
        for (std::size_t i = 0; i < rowSamples; ++i) sum[i] += tap.weight * float(in[i]);
      }
      // Bitmap rows are stored bottom-up, so target row 0 goes into the last stored row.
      std::uint8_t* out = image->Bits() + image->Stride() * std::size_t(height - 1 - d);
      for (std::size_t i = 0; i < rowSamples; ++i) out[i] = ToSample(sum[i]);
    }
  } catch (const std::bad_alloc&) {
    return {};
  }
  return std::move(*image).TakeBlock();
}
